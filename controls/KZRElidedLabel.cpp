#include "controls/KZRElidedLabel.h"

#include <QPainter>
#include <QResizeEvent>

TKZRElidedLabel::TKZRElidedLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

void TKZRElidedLabel::SetText(const QString& Text) {
  setText(Text);
  UpdateToolTip();
  update();
}

QSize TKZRElidedLabel::minimumSizeHint() const { return {0, QLabel::minimumSizeHint().height()}; }

QSize TKZRElidedLabel::sizeHint() const { return {0, QLabel::sizeHint().height()}; }

void TKZRElidedLabel::paintEvent(QPaintEvent* event) {
  Q_UNUSED(event);
  // A text set through QLabel::setText gets its tool tip here, when it is shown.
  UpdateToolTip();
  QPainter Painter(this);
  const QRect Room = contentsRect();
  Painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
  Painter.drawText(Room, int(alignment()) | Qt::TextSingleLine,
                   fontMetrics().elidedText(text(), Qt::ElideMiddle, Room.width()));
}

void TKZRElidedLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  UpdateToolTip();
}

void TKZRElidedLabel::UpdateToolTip() {
  // Set only when it changes: a new tool tip is an event of its own, and paints are many.
  const QString tip = fontMetrics().horizontalAdvance(text()) > contentsRect().width() ? text() : QString();
  if (tip != toolTip()) setToolTip(tip);
}
