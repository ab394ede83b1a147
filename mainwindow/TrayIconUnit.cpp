/*
 * Keeps a window, its tray icon and the icon's menu in step. MinimizedToTray is the shared state:
 * Minimized and Restored change it together with the menu text and the tool tip, but leave the
 * window itself alone. Requests from the tray arrive through MinimizeRestore, the window's own
 * buttons through eventFilter, and the flag stops one change from being handled twice. It is set
 * in modes 0 and 2 as well, where the window stays on the task bar. The icon stays unseen until
 * SetupTrayIcon has chosen a mode.
 */
#include "mainwindow/TrayIconUnit.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QStyle>
#include <QWidget>

TTrayIconController::TTrayIconController(QWidget* MainWindow, QObject* ActionRoot,
                                         std::function<bool()> Available)
    : QObject(MainWindow), Window(MainWindow), TrayAvailable(std::move(Available)) {
  setObjectName(QStringLiteral("TrayIconController"));
  TrayIcon = new QSystemTrayIcon(this);
  TrayIcon->setObjectName(QStringLiteral("TrayIcon"));
  QIcon Icon = MainWindow->windowIcon();
  if (Icon.isNull()) Icon = MainWindow->style()->standardIcon(QStyle::SP_MediaPlay);
  TrayIcon->setIcon(Icon);

  // The menu is a window of its own; the controller frees it.
  TrayPopupMenu = new QMenu;
  TrayPopupMenu->setObjectName(QStringLiteral("TrayPopupMenu"));
  miTrayMinimizeRestore = TrayPopupMenu->addAction(QString());
  miTrayMinimizeRestore->setObjectName(QStringLiteral("miTrayMinimizeRestore"));
  connect(miTrayMinimizeRestore, &QAction::triggered, this, &TTrayIconController::MinimizeRestore);
  TrayPopupMenu->addSeparator();
  // The menu shows the player's own action objects, so their enabled state shows here too. Adding
  // them passes no ownership, and deleting the menu leaves them alive.
  for (const char* Name : {"actPreviousTrack", "actStepBackward", "actPlay", "actPause", "actStop", "actStepForward",
                           "actNextTrack"})
    if (auto* Action = ActionRoot ? ActionRoot->findChild<QAction*>(QLatin1String(Name)) : nullptr)
      TrayPopupMenu->addAction(Action);
  TrayPopupMenu->addSeparator();
  miTrayExit = TrayPopupMenu->addAction(QStringLiteral("Exit"));
  miTrayExit->setObjectName(QStringLiteral("miTrayExit"));
  connect(miTrayExit, &QAction::triggered, this, [this] {
    if (Window) Window->close();
  });
  TrayIcon->setContextMenu(TrayPopupMenu);
  connect(TrayIcon, &QSystemTrayIcon::activated, this, &TTrayIconController::TrayIconActivated);

  // Gives the still empty menu item its first text, so the icon and the item must exist by now.
  // The filter follows last, when all it touches is built.
  Restored();
  MainWindow->installEventFilter(this);
}

TTrayIconController::~TTrayIconController() {
  if (Window) Window->removeEventFilter(this);
  // The icon is a child object and outlives this destructor's body, so it must let go of the menu
  // before the menu is deleted.
  TrayIcon->setContextMenu(nullptr);
  delete TrayPopupMenu;
}

QString TTrayIconController::MinimizeHint() { return QStringLiteral("Vantor2 (Double click to minimize)"); }

QString TTrayIconController::RestoreHint() { return QStringLiteral("Vantor2 (Double click to restore)"); }

void TTrayIconController::SetupTrayIcon(int SystrayMode) {
  if (SystrayMode < 0 || SystrayMode > 2) return;
  const bool Tray = TrayAvailable ? TrayAvailable() : QSystemTrayIcon::isSystemTrayAvailable();
  // Mode is settled first because HidesWhenMinimized reads it below. Going from 1 to 2 with the
  // window hidden, it returns as a minimized window, and the flag stays true so that the menu
  // still offers to restore it.
  Mode = (SystrayMode == 1 && !Tray) ? 0 : SystrayMode;
  TrayIcon->setVisible(Tray && Mode != 0);
  // A window hidden in the tray under the old mode must stay reachable under the new one.
  if (MinimizedToTray && !HidesWhenMinimized() && Window && !Window->isVisible()) Window->showMinimized();
  if (!MinimizedToTray) BringToFront();
}

void TTrayIconController::MinimizeRestore() {
  if (MinimizedToTray)
    Restore();
  else
    Minimize();
}

void TTrayIconController::Minimize() {
  if (!Window) return;
  if (HidesWhenMinimized()) {
    // Hiding is not a change to the minimized state, so eventFilter would not mark it; it is
    // marked here.
    Minimized();
    Window->hide();
  } else {
    Window->showMinimized();  // the window's state change marks it
    // The state change may not have been delivered yet; marking it here makes the menu text right
    // on return either way.
    if (!MinimizedToTray) Minimized();
  }
}

void TTrayIconController::Restore() {
  if (!Window) return;
  // Clears just the minimized bit, so a maximized window comes back maximized.
  Window->setWindowState(Window->windowState() & ~Qt::WindowMinimized);
  Window->show();
  Restored();
  BringToFront();
}

void TTrayIconController::BringToFront() {
  if (!Window || !Window->isVisible()) return;
  Window->raise();
  Window->activateWindow();
}

void TTrayIconController::Minimized() {
  MinimizedToTray = true;
  miTrayMinimizeRestore->setText(QStringLiteral("&Restore"));
  TrayIcon->setToolTip(RestoreHint());
}

void TTrayIconController::Restored() {
  MinimizedToTray = false;
  miTrayMinimizeRestore->setText(QStringLiteral("&Minimize"));
  TrayIcon->setToolTip(MinimizeHint());
}

bool TTrayIconController::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == Window && Event->type() == QEvent::WindowStateChange) {
    // Minimizing and restoring through the window's own buttons or the task bar.
    if (Window->isMinimized() && !MinimizedToTray) {
      Minimized();
      // Queued, so the window finishes handling its state change before it is hidden.
      if (HidesWhenMinimized()) QMetaObject::invokeMethod(Window, &QWidget::hide, Qt::QueuedConnection);
    } else if (!Window->isMinimized() && MinimizedToTray && Window->isVisible()) {
      // The visibility test above leaves a hidden window to Restore, which clears the minimized
      // bit before showing it and then calls Restored itself.
      Restored();
    }
  }
  return QObject::eventFilter(Watched, Event);
}

void TTrayIconController::TrayIconActivated(QSystemTrayIcon::ActivationReason Reason) {
  if (Reason == QSystemTrayIcon::DoubleClick)
    MinimizeRestore();
  else if (Reason == QSystemTrayIcon::Trigger)
    BringToFront();
}
