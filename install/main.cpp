// vt2-install-settings [tree file]: gives the current user the settings tree Vantor2
// needs, without changing any value the user already has. Without an argument it installs
// the tree shipped beside the program. It says what it installed, and where.
#include <QCoreApplication>
#include <QTextStream>

#include "core/ProgramVersion.h"
#include "core/SettingsInstaller.h"
#include "core/SettingsWaitSign.h"
#include "platform/dialogs.h"
#include "platform/registry.h"
#include "tags/LibraryHelpers.h"

namespace {

QString usage(const QString& shippedTree) {
  return QStringLiteral(
             "Usage: vt2-install-settings [tree file]\n"
             "Gives the current user the settings tree Vantor2 %1 needs: every key and value of the\n"
             "tree file that the user does not have yet. A value the user already has is never\n"
             "changed, so running it again is harmless. Without a tree file it installs\n"
             "%2\n"
             "\n"
             "The settings go to ${XDG_CONFIG_HOME:-~/.config}/Quorvel Design/HKEY_CURRENT_USER.reg;\n"
             "the data folder the tree names is created.\n"
             "\n"
             "Exit codes: 0 installed (or nothing was missing), 1 the tree could not be installed,\n"
             "2 installed, but another program may have been rewriting the settings file meanwhile on a\n"
             "file system where that cannot be told (a FUSE or network mount, another user's file), and\n"
             "what it writes after this program has ended may be lost (the message names the file).\n")
      .arg(ProgramVersion(), shippedTree);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ApplyProgramVersion();
  const QStringList args = app.arguments();
  const QString shippedTree = app.applicationDirPath() + QStringLiteral("/vantor2-settings.reg");
  QTextStream out(stdout);
  if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
    out << usage(shippedTree);
    return 0;
  }
  const QString file = args.size() > 1 ? args[1] : shippedTree;
  // Another program writing the settings file (an editor saving it) is waited for, saying so.
  TSettingsWaitNotice waitNotice(QStringLiteral("vt2-install-settings"));
  QString error;
  SettingsInstallReport report;
  const bool installed = InstallSettingsTree(file, &error, &report);
  // What another program rewriting the file meanwhile still writes is taken in before the end,
  // or the end says it may be lost.
  const QString unsure = platform::settleSettingsAtEnd();
  if (!unsure.isEmpty()) QTextStream(stderr) << "vt2-install-settings: " << platform::withLineFeeds(unsure) << '\n';
  if (!installed) {
    QTextStream(stderr) << "vt2-install-settings: " << platform::withLineFeeds(error) << '\n';
    return 1;
  }
  out << QStringLiteral("vt2-install-settings: installed the settings tree %1\n").arg(file)
      << QStringLiteral("  into %1: %2 added, %3 kept as they were\n")
             .arg(report.settingsFile, CountText(report.addedValues, QStringLiteral("value")))
             .arg(report.keptValues)
      << QStringLiteral("  data folder: %1\n").arg(report.dataFolder);
  return unsure.isEmpty() ? 0 : 2;
}
