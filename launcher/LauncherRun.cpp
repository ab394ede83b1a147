#include "launcher/LauncherRun.h"

#include <QApplication>

#include "launcher/MainFormUnit.h"

int RunLauncherWindow(TMainFormForm& Window) {
  // Closing a message box must not end the program, whatever else is open.
  QApplication::setQuitOnLastWindowClosed(false);
  QObject::connect(&Window, &QDialog::finished, qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
  Window.show();
  return QApplication::exec();
}
