#pragma once
// Puts a window's frame, title bar included, at a point of the screen. A window already on
// screen whose window manager has not framed it yet cannot be placed by its frame: Qt knows
// no frame then and takes the point for the window's own, and the frame comes a title bar
// above it. Such a window is placed there as well as can be, and its frame is put at the
// point once the frame is known (the window moved, resized or exposed inside it), once.

#include <QObject>
#include <QPoint>
#include <QPointer>

class QWidget;
class QWindow;

class TFramePlacement : public QObject {
  Q_OBJECT
 public:
  // Places Window's frame at At, now or once its frame is known; a placement still waiting
  // for the frame gives way to this one.
  static void Place(QWidget* Window, const QPoint& At);

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  TFramePlacement(QWidget* Window, const QPoint& At);
  // The window manager's frame is around the window.
  bool FrameKnown() const;

  QWidget* window_;
  QPointer<QWindow> shownOn_;
  QPoint at_;
};
