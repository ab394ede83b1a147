/*
 * Turns a held press into a series of clicks and paints the arrow by hand. A left press starts the
 * timer, TimerExpired emits the repeated clicks, and the release stops the timer before the base
 * class emits its usual click. Held for about 650 ms on the arrow, the button clicks near 400, 500
 * and 600 ms and once more on release.
 */
#include "controls/KZRTimerSpeedButton.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <algorithm>

namespace {

const QColor kFrameGrey(0x80, 0x80, 0x80);

}  // namespace

TKZRTimerSpeedButton::TKZRTimerSpeedButton(QWidget* parent) : QAbstractButton(parent) {
  setFocusPolicy(Qt::NoFocus);
}

void TKZRTimerSpeedButton::SetFocused(bool value) {
  focused_ = value;
  update();
}

void TKZRTimerSpeedButton::SetGlyph(const QImage& value) {
  glyph_ = value;
  update();
}

void TKZRTimerSpeedButton::SetNumGlyphs(int value) {
  numGlyphs_ = std::clamp(value, 1, 4);
  update();
}

void TKZRTimerSpeedButton::mousePressEvent(QMouseEvent* e) {
  QAbstractButton::mousePressEvent(e);
  // The base class has to handle the press first, because it sets the down state tested here.
  if (!repeating_ || e->button() != Qt::LeftButton || !isDown()) return;
  if (!repeatTimer_) {
    repeatTimer_ = new QTimer(this);
    repeatTimer_->setObjectName("RepeatTimer");
    connect(repeatTimer_, &QTimer::timeout, this, &TKZRTimerSpeedButton::TimerExpired);
  }
  repeatTimer_->start(kFirstDelay);
}

void TKZRTimerSpeedButton::mouseReleaseEvent(QMouseEvent* e) {
  if (repeatTimer_) repeatTimer_->stop();
  QAbstractButton::mouseReleaseEvent(e);
}

void TKZRTimerSpeedButton::TimerExpired() {
  // Setting the interval restarts a running timer, so it is done once, at the first expiry. The
  // timer runs on while the pointer is off the arrow, and clicking resumes when it returns.
  if (repeatTimer_ && repeatTimer_->interval() != kRepeatInterval) repeatTimer_->setInterval(kRepeatInterval);
  // Dragged off the arrow, the button is no longer drawn pressed and stops stepping.
  if (!isDown()) return;
  // A slot that throws ends the repeat; otherwise the next tick would call it again.
  try {
    emit clicked(false);
  } catch (...) {
    if (repeatTimer_) repeatTimer_->stop();
    throw;
  }
}

void TKZRTimerSpeedButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QColor face = palette().color(QPalette::Button);
  const QColor ink = palette().color(QPalette::WindowText);
  p.fillRect(rect(), face);
  p.setPen(kFrameGrey);
  const int r = width() - 1;
  const int b = height() - 1;
  // The object name picks the direction, and the edge facing the other arrow is left undrawn.
  const bool up = objectName() == QLatin1String("UpButton");
  if (up) {
    p.drawLine(0, 0, r, 0);
    p.drawLine(0, 0, 0, b);
    p.drawLine(r, 0, r, b);
  } else {
    p.drawLine(0, 0, 0, b);
    p.drawLine(0, b, r, b);
    p.drawLine(r, 0, r, b);
  }
  if (glyph_.isNull()) return;
  // The up arrow skips the glyph's last row, the down arrow its first, so the two
  // triangles sit close to the line between the arrows.
  const int firstRow = up ? 0 : 1;
  // With a glyph 5 rows high, up paints rows 0 to 3 and down rows 1 to 4, both at y 2 to 5.
  const int lastRow = up ? glyph_.height() - 2 : glyph_.height() - 1;
  const int top = up ? 2 : 1;
  for (int y = firstRow; y <= lastRow; ++y)
    for (int x = 0; x < glyph_.width(); ++x) {
      const bool black = (glyph_.pixel(x, y) & 0xFFFFFF) == 0 && qAlpha(glyph_.pixel(x, y)) != 0;
      p.fillRect(3 + x, top + y, 1, 1, black ? ink : face);
    }
}
