#pragma once
// TTrayIconController: the main window's tray icon with its menu, and what "Systray Mode"
// makes of minimizing and restoring:
//
//   mode 0: no tray icon; the window minimizes as any window does
//   mode 1: tray icon; minimizing hides the window, which only the tray brings back
//   mode 2: tray icon; the window minimizes as any window does
//   other: nothing changes
//
// Without a system tray the window is never hidden: mode 1 works as mode 0 and mode 2
// shows no icon.
//
// How the main window wires it: creates it with itself as the window and the object under
// which the player actions live (found by name: actPreviousTrack, actStepBackward, actPlay,
// actPause, actStop, actStepForward, actNextTrack; a missing one is left out of the menu);
// calls SetupTrayIcon(RegVantor->GetSystrayMode()) at its first activation and after the
// preferences dialog. The controller watches the window's own minimizing.

#include <QObject>
#include <QPointer>
#include <QSystemTrayIcon>

#include <functional>

class QAction;
class QMenu;
class QWidget;

class TTrayIconController : public QObject {
  Q_OBJECT

 public:
  // TrayAvailable answers whether the desktop has a system tray; unset: Qt's answer.
  TTrayIconController(QWidget* Window, QObject* ActionRoot, std::function<bool()> TrayAvailable = {});
  ~TTrayIconController() override;

  QSystemTrayIcon* TrayIcon;
  QMenu* TrayPopupMenu;
  QAction* miTrayMinimizeRestore;
  QAction* miTrayExit;

  static QString MinimizeHint();  // "Vantor2 (Double click to minimize)"
  static QString RestoreHint();   // "Vantor2 (Double click to restore)"

  void SetupTrayIcon(int SystrayMode);
  // The mode in effect: the one set up, with mode 1 taken as 0 when there is no tray.
  int GetMode() const { return Mode; }
  bool IsMinimizedToTray() const { return MinimizedToTray; }
  // The tray's menu item and double click: restore when minimized, else minimize.
  void MinimizeRestore();
  void Minimize();
  void Restore();
  void BringToFront();

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  void TrayIconActivated(QSystemTrayIcon::ActivationReason Reason);
  void Minimized();
  void Restored();
  bool HidesWhenMinimized() const { return Mode == 1; }

  QPointer<QWidget> Window;
  std::function<bool()> TrayAvailable;
  int Mode = 0;
  bool MinimizedToTray = false;
};
