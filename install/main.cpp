// vt2-install-settings [tree file]: gives the current user the settings tree Vantor2
// needs, without changing any value the user already has. Without an argument it installs
// the tree shipped beside the program.
#include <QCoreApplication>
#include <QTextStream>

#include "core/SettingsInstaller.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  const QString file = args.size() > 1 ? args[1] : app.applicationDirPath() + QStringLiteral("/vantor2-settings.reg");
  QString error;
  if (!InstallSettingsTree(file, &error)) {
    QTextStream(stderr) << "vt2-install-settings: " << error << '\n';
    return 1;
  }
  return 0;
}
