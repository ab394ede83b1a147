/*
 * Recognises a request for help in a plain argument list and builds the answer as a string.
 * Neither function uses an application object, which lets main call both before creating one.
 */
#include "app/ProgramUsage.h"

#include "core/CommandLineSwitch.h"
#include "core/ProgramVersion.h"

bool AsksForUsage(const QStringList& arguments) {
  // mid(1) leaves out the program name. The comparison is exact and case-sensitive, so "--HELP"
  // does not match here.
  if (arguments.mid(1).contains(QStringLiteral("--help"))) return true;
  for (const char* name : {"help", "h", "?"})
    if (FindCmdLineSwitch(arguments, QString::fromLatin1(name))) return true;
  return false;
}

QString ProgramUsage() {
  // Only %1 is filled in, with the program version; the ${XDG_STATE_HOME:-...} part is printed
  // literally.
  return QStringLiteral(
             "Usage: Vantor2 [-LOG_STARTUP]\n"
             "Vantor2 %1: music library manager and audio-file tag editor.\n"
             "\n"
             "Switches (introduced by \"-\" or \"/\", any letter case):\n"
             "  -LOG_STARTUP  write the start-up trace to ${XDG_STATE_HOME:-~/.local/state}/Vantor2/vt2log.txt\n"
             "  --help, -h    print this text and end\n"
             "\n"
             "Variables:\n"
             "  VANTOR2_UNATTENDED=1  no message boxes: messages go to standard error and\n"
             "                        questions are answered negatively\n"
             "\n"
             "The program needs a graphical display (X11 or Wayland) and the settings tree that\n"
             "vt2-install-settings gives the user. A second start brings the running instance to\n"
             "the front and ends.\n"
             "\n"
             "Exit codes: 0 a normal end (also a start handed over to the running instance),\n"
             "1 a start-up check failed.\n")
      .arg(ProgramVersion());
}
