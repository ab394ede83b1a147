// vt2launcher: the set-up launcher that lies beside the installers.
#include <QApplication>

#include "core/QtDialogs.h"
#include "launcher/LauncherRun.h"
#include "launcher/MainFormUnit.h"

int main(int argc, char** argv) {
  QApplication App(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("Vantor2 - Setup Launcher"));
  QtDialogs Dialogs;
  platform::setDialogs(&Dialogs);
  int Result = 0;
  {
    // The inner block destroys the window before the dialogs are unset and before Dialogs and App
    // go, so its destruction can still use all three.
    TMainFormForm MainForm;
    Result = RunLauncherWindow(MainForm);
  }
  platform::setDialogs(nullptr);
  return Result;
}
