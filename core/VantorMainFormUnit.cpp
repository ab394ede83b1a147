/*
 * Builds the main window at its default size, starts the startup log according to the LOG_STARTUP
 * switch, and comes to the front whenever another start of the program asks for it.
 */
#include "core/VantorMainFormUnit.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include "core/CommandLineSwitch.h"
#include "core/LogClassUnit.h"
#include "core/MultInst.h"

QString TVantorMainForm::MainCaption() { return QStringLiteral("Vantor2 v1.21"); }

TVantorMainForm::TVantorMainForm(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("VantorMainForm"));
  resize(kDefaultWidth, kDefaultHeight);
  FormCreate();
}

// The handler captures this window, so it is withdrawn here; a later request would otherwise call
// into a destroyed object.
TVantorMainForm::~TVantorMainForm() { MultInst::SetActivationHandler(nullptr); }

void TVantorMainForm::FormCreate() {
  StartupLog = std::make_unique<TLogClass>(
      FindCmdLineSwitch(QCoreApplication::arguments(), QStringLiteral("LOG_STARTUP")));
  setWindowTitle(MainCaption());
  QGuiApplication::setApplicationDisplayName(MainCaption());
  // A request of another start that came while the splash was up is answered now.
  MultInst::SetActivationHandler([this] { BringToFront(); });
  StartupLog->Log(QStringLiteral("Startup"), QStringLiteral("Exit point"));
}

void TVantorMainForm::BringToFront() {
  if (isMinimized()) showNormal();
  raise();
  activateWindow();
}
