#pragma once
// Keeps a window whole on its screen: its frame, title bar included, inside the screen's
// available area (the screen less the desktop's panels). A window larger than that area is
// made as large as the area, one reaching past an edge comes back inside it. Where the
// window's content needs more room than the area has, the content's scroll area
// (TFitScrollArea) gets the room there is and scrolls, so that every button around it
// stays in reach.
//
// The window is fitted when it is shown, when it is resized past the area, and once more
// when the window manager's frame arrives after the first show (its size is known only
// then, and may change while the window manager decorates the window), whether the frame
// moves the window or is put around it where it stands. A window that
// nobody placed is only sized when it is shown: the system places it then (a dialog over
// its owner, inside the screen). The user may still move the window partly off the screen.
//
// A fit that leaves the window past the area is tried again once the event that called for
// it is through: a window's own layout grows it to a new minimum in the middle of laying
// itself out, where a fit sees that minimum half made and cannot take the window back.

#include <QObject>
#include <QPointer>
#include <QSize>

class QWidget;
class QWindow;
class TFitScrollArea;

class TScreenFit : public QObject {
  Q_OBJECT
 public:
  // Keeps Window on its screen from now on; Content, when given, is its part that scrolls.
  // The fit is a child of the window.
  static TScreenFit* Install(QWidget* Window, TFitScrollArea* Content = nullptr);

  // Fits the window now (a maximised, full-screen or minimised one is left to the system).
  // Without Place its size alone: where it goes is left to the system.
  void Fit(bool Place = true);

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  TScreenFit(QWidget* Window, TFitScrollArea* Content);
  // The size the frame adds to the window.
  QSize FrameExtra() const;
  // Whether the window reaches past its screen's available area.
  bool OutsideArea() const;
  // A fit once the current event is through; several calls before it runs make one.
  void FitSoon();

  QWidget* window_;
  QPointer<TFitScrollArea> content_;
  // The window's native surface, watched for its coming on screen.
  QPointer<QWindow> shownOn_;
  QSize fittedExtra_{-1, -1};
  bool fitting_ = false;
  bool fitPending_ = false;
};
