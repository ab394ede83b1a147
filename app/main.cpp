// The main routine of Vantor2: the single-instance guard, the start-up trace, the checks of
// the settings tree and of the libraries the program runs on, the splash, the main window
// and the event loop, in that order. Every step writes a line to the start-up trace, so a
// trace shows how far a failed start came.
//
// Exit codes: 0 for a normal end and for a start that handed over to the running instance,
// 1 for a start that a failed check ended (no display among them).
//
// "--help" prints the usage and ends before anything else, display or not.
//
// With the environment variable VANTOR2_UNATTENDED=1 no message box is shown: messages go
// to the standard error stream and questions are answered negatively. Scripted runs and the
// start-up tests use it, as a box would wait for a user who is not there.
#include <QApplication>
#include <cstdio>
#include <exception>
#include <memory>

#include "app/CommandApplication.h"
#include "app/DataAccessDetect.h"
#include "app/DisplayCheck.h"
#include "app/ProgramUsage.h"
#include "app/RequiredLibraries.h"
#include "app/StartupClock.h"
#include "app/TerminationSignals.h"
#include "core/CommandLineSwitch.h"
#include "core/FileHelpers.h"
#include "core/LogClassUnit.h"
#include "core/MultInst.h"
#include "core/ProgramEnd.h"
#include "core/ProgramVersion.h"
#include "core/QtDialogs.h"
#include "core/RegVantor.h"
#include "core/SettingsWaitSign.h"
#include "core/StandardDatabaseDataModuleUnit.h"
#include "mainwindow/SplashForm.h"
#include "mainwindow/VantorMainFormUnit.h"
#include "platform/dialogs.h"
#include "platform/held_cd_image.h"
#include "platform/registry.h"
#include "platform/save_copies.h"

namespace {

constexpr int kFatalStart = 1;

// Releases the instance name when the routine ends, however it ends.
struct InstanceGuardRelease {
  ~InstanceGuardRelease() { MultInst::StopSingleInstanceGuard(); }
};

// Installs the Qt dialogs for the life of the routine, unless the run is unattended.
class DialogsInstallation {
 public:
  DialogsInstallation() {
    if (qEnvironmentVariable("VANTOR2_UNATTENDED") != u"1") platform::setDialogs(&dialogs_);
  }
  ~DialogsInstallation() { platform::setDialogs(nullptr); }

 private:
  QtDialogs dialogs_;
};

// The command line as the application object will give it, for the checks made before it exists.
QStringList commandLine(int argc, char** argv) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  return arguments;
}

}  // namespace

int main(int argc, char** argv) {
  if (AsksForUsage(commandLine(argc, argv))) {
    std::fputs(qPrintable(ProgramUsage()), stdout);
    return 0;
  }
  if (!DisplayAvailable()) {
    std::fputs(qPrintable(NoDisplayMessage()), stderr);
    return kFatalStart;
  }
  auto displayGuard = std::make_unique<DisplayConnectionGuard>();
  TCommandApplication app(argc, argv);
  displayGuard.reset();
  ApplyProgramVersion();
  TerminationSignals termination;

  // Another instance runs: it was asked to come to the front, and this start ends before it
  // touches any setting, database or window.
  if (MultInst::StartSingleInstanceGuard() == MultInst::StartResult::HandedOver) return 0;
  InstanceGuardRelease releaseGuard;
  DialogsInstallation dialogs;
  // A wait for another program writing the settings file shows and keeps the window answering.
  TSettingsWaitSign settingsWaits;

  TLogClass StartupLog(FindCmdLineSwitch(QApplication::arguments(), QStringLiteral("LOG_STARTUP")));
  StartupLog.Start();
  if (!MultInst::UnguardedReason().isEmpty()) StartupLog.Log(QStringLiteral("MultInst"), MultInst::UnguardedReason());

  if (!TRegVantor::CheckRegistryKeys()) return kFatalStart;
  // The check read the whole settings file; a request to end that came meanwhile ends the
  // start here, before anything is written.
  if (termination.Requested()) return 0;

  // Saves of an earlier run that were cut short (the program killed, the machine down) may
  // have left their temporary copies beside the songs: they go now.
  platform::removeStaleSaveCopiesOfEarlierRuns();
  // So may the private folders through which a killed run read CD images.
  platform::removeLeftoverDiscImageFolders();

  const QString LibraryCheckResult = CheckRequiredLibraries();
  if (!LibraryCheckResult.isEmpty()) {
    platform::dialogs().MessageDlg(RequiredLibraryMessage(LibraryCheckResult), platform::MsgType::Error,
                                   platform::MsgButton::OK);
    StartupLog.Log(QStringLiteral("DLLCheck"), LibraryCheckResult);
    return kFatalStart;
  }

  QString DataAccessCheckMessage;
  if (CheckDataAccessComponents(DataAccessCheckMessage)) {
    StartupLog.Log(QStringLiteral("SQLiteCheck"), DataAccessCheckMessage);
    return kFatalStart;
  }
  StartupLog.Log(QStringLiteral("SQLite"), SQLiteVersionText);

  StartupLog.Log(QStringLiteral("Application"), QStringLiteral("Initialize"));
  // Tool tips are on for the whole application in Qt; nothing to switch.
  StartupLog.Log(QStringLiteral("Application"), QStringLiteral("ShowHint"));

  // Everything after this needs the data folder; its message has been shown.
  const std::optional<QString> DataFolder = GetDataFolder();
  if (!DataFolder) {
    StartupLog.Log(QStringLiteral("DataFolder"), QStringLiteral("Missing or unusable"));
    return kFatalStart;
  }
  auto splash = std::make_unique<TSplashForm>(*DataFolder);
  StartupLog.Log(QStringLiteral("Application"), QStringLiteral("Created splash"));
  splash->show();
  StartupLog.Log(QStringLiteral("Splash"), QStringLiteral("Show"));
  QApplication::processEvents();
  WaitForClockSecondsToChangeTwice([&termination] { return termination.Requested(); });

  // The application's title is its name. It is not made the display name, which the
  // window system would append to the caption of every window.
  QCoreApplication::setApplicationName(QStringLiteral("Vantor2"));
  StartupLog.Log(QStringLiteral("General"), QStringLiteral("InitInstance"));

  std::unique_ptr<TVantorMainForm> mainForm;
  if (!termination.Requested()) {
    try {
      // The window's parts read their settings and fill in every missing default: the
      // window writes the settings file once for all of them, after its first activation.
      mainForm = std::make_unique<TVantorMainForm>();
      StartupLog.Log(QStringLiteral("Application"), QStringLiteral("Create main form"));
    } catch (const TStandardDatabaseFatalError& e) {
      // Its message has been shown already: the start ends with exit code 1.
      StartupLog.Log(QStringLiteral("Application"), QString::fromUtf8(e.what()));
    } catch (const std::exception& e) {
      const QString message = QString::fromUtf8(e.what());
      platform::dialogs().MessageDlg(message, platform::MsgType::Information, platform::MsgButton::OK);
      StartupLog.Log(QStringLiteral("Application"), message);
    }
  }

  splash.reset();
  StartupLog.Log(QStringLiteral("Splash"), QStringLiteral("Free"));

  int exitCode = 0;
  if (mainForm) {
    mainForm->show();
    // A request to end that came during start-up is kept in the flag: quit() does nothing
    // before the loop runs.
    if (!termination.Requested()) {
      termination.EventLoopRunning();
      exitCode = QApplication::exec();
    }
  } else if (!termination.Requested()) {
    exitCode = kFatalStart;
  }
  StartupLog.Log(QStringLiteral("Application"), QStringLiteral("Run"));
  // The window's last settings are written by now. What another program rewriting the
  // settings file meanwhile still writes into the file a save replaced is taken in before the
  // program ends (the wait shows), or the user is told that values may be lost.
  mainForm.reset();
  if (const QString unsure = platform::settleSettingsAtEnd(); !unsure.isEmpty())
    platform::dialogs().MessageDlg(unsure, platform::MsgType::Warning, platform::MsgButton::OK);
  // An end on a request kept what it had to tell until its writes were done: told now.
  ProgramEnd::TellKept();
  return exitCode;
}
