#include "controls/FitScrollArea.h"

#include <QEvent>
#include <QScrollBar>
#include <QWidgetItem>
#include <algorithm>

namespace {

// What a layout would give the content at least and by preference, as if it stood in the
// layout itself.
QSize SmartMinimum(QWidget* Content) { return QWidgetItem(Content).minimumSize(); }
QSize SmartHint(QWidget* Content) { return QWidgetItem(Content).sizeHint(); }

}  // namespace

TFitScrollArea::TFitScrollArea(QWidget* Content, QWidget* Parent) : QScrollArea(Parent) {
  setFrameShape(QFrame::NoFrame);
  setWidgetResizable(true);
  // Scrolled, the content keeps its own colours: the view shows the window's background.
  viewport()->setAutoFillBackground(false);
  setWidget(Content);
  Content->setAutoFillBackground(false);
  setSizePolicy(Content->sizePolicy());
}

void TFitScrollArea::SetRoom(const QSize& Room) {
  const QSize Bounded = Room.expandedTo(QSize(0, 0));
  if (Bounded == room_) return;
  room_ = Bounded;
  updateGeometry();
}

QSize TFitScrollArea::sizeHint() const {
  const int Frame = 2 * frameWidth();
  return widget() ? SmartHint(widget()) + QSize(Frame, Frame) : QScrollArea::sizeHint();
}

QSize TFitScrollArea::minimumSizeHint() const {
  const int Frame = 2 * frameWidth();
  if (!widget()) return QScrollArea::minimumSizeHint();
  QSize Needed = SmartMinimum(widget());
  // A content that scrolls one way takes the other way's bar besides itself.
  const bool Taller = Needed.height() > room_.height() - Frame;
  const bool Wider = Needed.width() > room_.width() - Frame;
  if (Taller) Needed.rwidth() += verticalScrollBar()->sizeHint().width();
  if (Wider) Needed.rheight() += horizontalScrollBar()->sizeHint().height();
  return (Needed + QSize(Frame, Frame)).boundedTo(room_);
}

bool TFitScrollArea::hasHeightForWidth() const { return widget() && widget()->hasHeightForWidth(); }

int TFitScrollArea::heightForWidth(int Width) const {
  if (!hasHeightForWidth()) return -1;
  const int Frame = 2 * frameWidth();
  return std::min(widget()->heightForWidth(Width - Frame) + Frame, room_.height());
}

bool TFitScrollArea::viewportEvent(QEvent* Event) {
  if (Event->type() == QEvent::LayoutRequest) {
    // The content's minimum or hint changed: the window's layout asks again, and the bars
    // follow the new minimum.
    updateGeometry();
    QEvent Request(QEvent::LayoutRequest);
    QScrollArea::event(&Request);
  }
  return QScrollArea::viewportEvent(Event);
}
