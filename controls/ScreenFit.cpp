#include "controls/ScreenFit.h"

#include <QEvent>
#include <QLayout>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>

#include "controls/FitScrollArea.h"

TScreenFit* TScreenFit::Install(QWidget* Window, TFitScrollArea* Content) {
  auto* Fit = new TScreenFit(Window, Content);
  Window->installEventFilter(Fit);
  return Fit;
}

TScreenFit::TScreenFit(QWidget* Window, TFitScrollArea* Content)
    : QObject(Window), window_(Window), content_(Content) {
  setObjectName(QStringLiteral("ScreenFit"));
}

QSize TScreenFit::FrameExtra() const { return window_->frameGeometry().size() - window_->size(); }

bool TScreenFit::OutsideArea() const {
  const QScreen* Screen = window_->screen();
  return Screen && !Screen->availableGeometry().contains(window_->frameGeometry());
}

void TScreenFit::Fit(bool Place) {
  QWidget* Window = window_;
  // A form embedded in another window (a page of preferences) is that window's part.
  if (fitting_ || !Window->isWindow() ||
      Window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))
    return;
  const QScreen* Screen = Window->screen();
  if (!Screen) return;
  fitting_ = true;
  const QRect Area = Screen->availableGeometry();
  QLayout* Layout = Window->layout();
  // The window's minimum as its layout makes it now: a layout that grew the window in the
  // middle of laying itself out may have left the minimum it had half made.
  if (Layout) Layout->invalidate();
  // The room of the content and the window's size depend on each other where the parts
  // around the content wrap (a narrower window may need another row of tool bars): a few
  // rounds settle them.
  for (int Round = 0; Round < 3; ++Round) {
    if (Layout) Layout->activate();
    const QSize Room = Area.size() - FrameExtra();
    if (content_) {
      // All but the content keeps its size: what is left of the room is the content's.
      content_->SetRoom(Room - (Window->size() - content_->size()));
      if (Layout) Layout->activate();
    }
    const QSize Size = Window->size().boundedTo(Room).expandedTo(Window->minimumSize());
    if (Size == Window->size()) break;
    Window->resize(Size);
  }
  if (Place) {
    // The frame's top left is the window's position.
    const QRect Frame = Window->frameGeometry();
    const QPoint At(std::max(Area.left(), std::min(Frame.left(), Area.right() + 1 - Frame.width())),
                    std::max(Area.top(), std::min(Frame.top(), Area.bottom() + 1 - Frame.height())));
    if (At != Frame.topLeft()) Window->move(At);
  }
  fittedExtra_ = FrameExtra();
  fitting_ = false;
}

void TScreenFit::FitSoon() {
  if (fitPending_) return;
  fitPending_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        fitPending_ = false;
        if (window_->isVisible()) Fit();
      },
      Qt::QueuedConnection);
}

bool TScreenFit::eventFilter(QObject* Watched, QEvent* Event) {
  // The window manager may frame the window where it stands, its inside not moved nor
  // resized: then the first sign of the frame is the window coming on screen (exposed),
  // which it does only once framed. A window fitted before its frame was known is fitted
  // again then, or the frame would stay past the area's edge.
  if (Watched == shownOn_ && Event->type() == QEvent::Expose) {
    if (window_->isVisible() && !fitting_ && FrameExtra() != fittedExtra_) FitSoon();
    return QObject::eventFilter(Watched, Event);
  }
  if (Watched == window_) {
    switch (Event->type()) {
      case QEvent::Show:
        if (QWindow* Shown = window_->windowHandle(); Shown && Shown != shownOn_) {
          shownOn_ = Shown;
          Shown->installEventFilter(this);
        }
        Fit(window_->testAttribute(Qt::WA_Moved));
        break;
      case QEvent::Resize:
      case QEvent::Move:
        // A frame that arrived or changed after the show, or a size past the area, is fitted
        // again; a window the user moves stays where it was put, and the fit's own moves
        // call for no other.
        if (window_->isVisible() && !fitting_ &&
            (FrameExtra() != fittedExtra_ || (Event->type() == QEvent::Resize && OutsideArea()))) {
          Fit();
          // A window its own layout is growing to a new minimum cannot be taken back in the
          // middle of that (the minimum is half made): once the layout is through, it can.
          if (OutsideArea()) FitSoon();
        }
        break;
      default:
        break;
    }
  }
  return QObject::eventFilter(Watched, Event);
}
