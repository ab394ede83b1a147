/*
 * Runs and paints a radio button by hand on a bare QWidget. Mouse release, focus arrival and the
 * caption's shortcut all end in SetChecked, which first clears the direct siblings of the same
 * group and then emits OnClick. Hovering is tracked for one button at a time in the static
 * `tracked_`; a timer shared by every instance polls the cursor and lets the button go once the
 * mouse is elsewhere. The property setters store their value and ask for a repaint, and paintEvent
 * works from the stored fields and CircleRect.
 */
#include "controls/KZRFlatRadioButton.h"

#include <QApplication>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcutEvent>
#include <QTimer>
#include <algorithm>

#include "controls/KZRFlatUnit.h"

namespace {

// The circle's least diameter, and its share of the font's line height above that.
constexpr qreal kCircleSize = 10;
// With a line height of 20 the circle takes 14 pixels; with 14 the share would be 9.8, so the
// least size of 10 wins.
constexpr qreal kCircleShare = 0.7;
// Room between the circle and the caption.
constexpr int kCaptionGap = 7;

}  // namespace

// Counts the living buttons: the first one creates the shared timer and the last one deletes it.
int TKZRFlatRadioButton::instances_ = 0;
QTimer* TKZRFlatRadioButton::hotTrackTimer_ = nullptr;
QPointer<TKZRFlatRadioButton> TKZRFlatRadioButton::tracked_;

TKZRFlatRadioButton::TKZRFlatRadioButton(QWidget* parent)
    : QWidget(parent),
      color_(0xEB, 0xEA, 0xE1),
      colorFocused_(0xFF, 0xFF, 0xFF),
      colorDown_(0xD9, 0xD6, 0xC5),
      colorDot_(Qt::black),
      colorBorder_(0xA0, 0x96, 0x83) {
  // The timer has no parent, because it belongs to all buttons together; the destructor frees it
  // when the count is back at zero.
  if (instances_++ == 0) {
    hotTrackTimer_ = new QTimer;
    hotTrackTimer_->setInterval(100);
    QObject::connect(hotTrackTimer_, &QTimer::timeout, &TKZRFlatRadioButton::HotTrackTick);
  }
  setGeometry(0, 0, 121, 17);
  // An unchecked button takes focus by click but not by Tab; SetTabStop widens this when it
  // becomes checked.
  setFocusPolicy(Qt::ClickFocus);
  // Without mouse tracking, move events come only while a mouse button is held, and hovering would
  // never begin.
  setMouseTracking(true);
}

TKZRFlatRadioButton::~TKZRFlatRadioButton() {
  // This button is still counted in `instances_`, so the timer is sure to exist here. Stopping it
  // ends the polling for a button that is going away.
  if (tracked_ == this) {
    tracked_ = nullptr;
    hotTrackTimer_->stop();
  }
  if (--instances_ == 0) {
    delete hotTrackTimer_;
    hotTrackTimer_ = nullptr;
  }
}

QTimer* TKZRFlatRadioButton::HotTrackTimer() {
  return hotTrackTimer_;
}

// Setting the value it already has only repaints: no group change and no OnClick. Clearing a
// sibling calls this method with false, which skips the group loop and the click, so the recursion
// is one level deep.
void TKZRFlatRadioButton::SetChecked(bool value) {
  if (value != checked_) {
    SetTabStop(value);
    // Stored before the siblings are cleared and before Click, so a handler of OnClick finds this
    // button checked and the rest of its group already unchecked.
    checked_ = value;
    if (value) {
      if (QWidget* p = parentWidget()) {
        // Only direct children of the same parent form a group; buttons inside a nested container
        // are not reached, even with an equal group index.
        const auto siblings = p->findChildren<TKZRFlatRadioButton*>(Qt::FindDirectChildrenOnly);
        for (TKZRFlatRadioButton* other : siblings)
          if (other != this && other->groupIndex_ == groupIndex_) other->SetChecked(false);
      }
      Click();
    }
  }
  update();
}

void TKZRFlatRadioButton::Click() {
  emit OnClick();
}

// StrongFocus adds Tab to click focus. SetChecked passes the checked state here, so Tab stops at a
// group's checked button and passes over the others.
void TKZRFlatRadioButton::SetTabStop(bool value) {
  setFocusPolicy(value ? Qt::StrongFocus : Qt::ClickFocus);
}

void TKZRFlatRadioButton::SetLayout(TRadioButtonLayout value) {
  layout_ = value;
  update();
}

void TKZRFlatRadioButton::SetTransparent(bool value) {
  transparent_ = value;
  update();
}

void TKZRFlatRadioButton::SetCaption(const QString& value) {
  caption_ = value;
  // The old shortcut goes first, otherwise the key of the former caption would still trigger this
  // button.
  if (shortcutId_) releaseShortcut(shortcutId_);
  shortcutId_ = 0;
  // A caption such as "&Yes" gives Alt+Y; one without a mnemonic gives an empty sequence, and
  // `shortcutId_` stays 0.
  const QKeySequence key = QKeySequence::mnemonic(caption_);
  if (!key.isEmpty()) shortcutId_ = grabShortcut(key);
  update();
}

void TKZRFlatRadioButton::SetColor(const QColor& value) {
  color_ = value;
  // BackgroundColor prefers the parent's colour while this flag is on, so the new colour would not
  // show without clearing it.
  parentColor_ = false;
  update();
}

void TKZRFlatRadioButton::SetParentColor(bool value) {
  parentColor_ = value;
  update();
}

void TKZRFlatRadioButton::SetColorFocused(const QColor& value) {
  colorFocused_ = value;
  update();
}

void TKZRFlatRadioButton::SetColorDown(const QColor& value) {
  colorDown_ = value;
  update();
}

void TKZRFlatRadioButton::SetColorDot(const QColor& value) {
  colorDot_ = value;
  update();
}

void TKZRFlatRadioButton::SetColorBorder(const QColor& value) {
  colorBorder_ = value;
  update();
}

void TKZRFlatRadioButton::SetAdvColorFocused(int value) {
  advColorFocused_ = std::clamp(value, 0, 255);
  RecomputeAdvColors();
  update();
}

void TKZRFlatRadioButton::SetAdvColorDown(int value) {
  advColorDown_ = std::clamp(value, 0, 255);
  RecomputeAdvColors();
  update();
}

void TKZRFlatRadioButton::SetAdvColorBorder(int value) {
  advColorBorder_ = std::clamp(value, 0, 255);
  RecomputeAdvColors();
  update();
}

void TKZRFlatRadioButton::SetUseAdvColors(bool value) {
  // The early return matters: repeating the same value must not run another shading pass over the
  // colours.
  if (value == useAdvColors_) return;
  useAdvColors_ = value;
  parentColor_ = value;
  RecomputeAdvColors();
  update();
}

void TKZRFlatRadioButton::RecomputeAdvColors() {
  if (!useAdvColors_) return;
  // Each pass starts from the previous result: the shades deepen every time.
  colorFocused_ = LightenColor(colorFocused_, advColorFocused_);
  // By the rule given in KZRFlatUnit.h, a first pass with the default amount 10 turns (217, 214,
  // 197) into (207, 206, 187).
  colorDown_ = DarkenColor(colorDown_, advColorDown_);
  colorBorder_ = DarkenColor(colorBorder_, advColorBorder_);
}

void TKZRFlatRadioButton::SetPaintEnabled(bool value) {
  paintEnabled_ = value;
  update();
}

QColor TKZRFlatRadioButton::BackgroundColor() const {
  if (parentColor_ && parentWidget()) return parentWidget()->palette().color(parentWidget()->backgroundRole());
  return color_;
}

// A line height of 17 gives a size of 11.9 and a top of 1 + 2.55 = 3.55. On the left the outline
// then starts at (1.5, 4.05) with a side of 10.9. paintEvent and sizeHint both take their measures
// from here, so circle and caption stay in step.
QRectF TKZRFlatRadioButton::CircleRect() const {
  const qreal line = QFontMetricsF(font()).height();
  const qreal size = qMax(kCircleSize, line * kCircleShare);
  // Centred on the caption's first line; the outline's half pixel stays inside the widget.
  const qreal top = qMax<qreal>(1, 1 + (line - size) / 2);
  const qreal x = layout_ == radioLeft ? 1 : width() - 1 - size;
  return QRectF(x + 0.5, top + 0.5, size - 1, size - 1);
}

QSize TKZRFlatRadioButton::sizeHint() const {
  QString shown = caption_;
  // Doubled ampersands are parked as a placeholder while the single ones are removed: "Save &&
  // &Quit" is measured as "Save & Quit", the way it is drawn.
  shown.replace("&&", QChar(0x1)).remove('&').replace(QChar(0x1), "&");
  const QFontMetrics metrics(font());
  const int indent = qRound(CircleRect().width()) + kCaptionGap;
  // The 2 extra pixels cover the margin that paintEvent keeps at the edge opposite the circle, so
  // a caption of this width does not wrap.
  return QSize(indent + metrics.horizontalAdvance(shown) + 2, qMax(17, metrics.height() + 2));
}

void TKZRFlatRadioButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (transparent_) DrawParentBackground(this, p);
  else p.fillRect(rect(), BackgroundColor());

  const QRect client = rect();
  const bool left = layout_ == radioLeft;
  const QRectF circle = CircleRect();
  // Only the circle depends on this flag; background and caption are drawn regardless.
  if (paintEnabled_) {
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(colorBorder_, 1.0));
    p.setBrush(Qt::white);
    p.drawEllipse(circle);
    if (checked_) {
      const QColor dot = isEnabled() ? colorDot_ : palette().color(QPalette::Dark);
      // A circle 10.9 wide gets a dot of about 4.9, centred on the same point.
      const qreal d = circle.width() * 0.45;
      p.setPen(Qt::NoPen);
      p.setBrush(dot);
      p.drawEllipse(QRectF(circle.center().x() - d / 2, circle.center().y() - d / 2, d, d));
    }
    p.setRenderHint(QPainter::Antialiasing, false);
  }

  p.setFont(font());
  p.setBrush(Qt::NoBrush);
  const int indent = qRound(circle.width()) + kCaptionGap;
  const QRect text = left ? QRect(QPoint(client.left() + indent, client.top() + 1),
                                  QPoint(client.right() - 1, client.bottom() - 1))
                          : QRect(QPoint(client.left() + 1, client.top() + 1),
                                  QPoint(client.right() - indent, client.bottom() - 1));
  // No vertical flag means the text starts at the top, so the circle stays beside the first line
  // when the caption wraps.
  const int flags = Qt::TextWordWrap | Qt::TextShowMnemonic | (left ? Qt::AlignLeft : Qt::AlignRight);
  if (isEnabled()) {
    p.setPen(palette().color(QPalette::WindowText));
  } else {
    // A disabled caption is drawn twice, light and one pixel down and right, then dark on top,
    // which makes it look engraved.
    p.setPen(palette().color(QPalette::Light));
    p.drawText(text.translated(1, 1), flags, caption_);
    p.setPen(palette().color(QPalette::Dark));
  }
  p.drawText(text, flags, caption_);
}

void TKZRFlatRadioButton::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton || !isEnabled()) return;
  setFocus(Qt::MouseFocusReason);
  // Set after setFocus, so a focusInEvent raised by that call does not yet see this press, and
  // checking is left to mouseReleaseEvent.
  mousePressed_ = true;
  update();
}

void TKZRFlatRadioButton::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton || !isEnabled()) return;
  mousePressed_ = false;
  const QPoint pos = e->position().toPoint();
  // The release reaches the widget where the press began even if the pointer has left it, so
  // dragging away before letting go cancels the click.
  const bool inside = pos.x() >= 0 && pos.x() <= width() && pos.y() >= 0 && pos.y() <= height();
  if (inside && !checked_) SetChecked(true);
  update();
}

// Ends hovering for a button; null is accepted, because callers pass `tracked_` as it is. While
// the mouse button is held, `mouseInside_` is kept.
void TKZRFlatRadioButton::Release(TKZRFlatRadioButton* button) {
  if (!button) return;
  if (!button->mousePressed_) button->mouseInside_ = false;
  button->update();
  if (tracked_ == button) tracked_ = nullptr;
}

void TKZRFlatRadioButton::mouseMoveEvent(QMouseEvent* e) {
  QWidget::mouseMoveEvent(e);
  if (tracked_ == this) return;
  // The previous button is let go before this one takes over, since there is a single `tracked_`
  // for all.
  Release(tracked_);
  // Hovering does not begin while none of the application's windows is active.
  if (!QApplication::activeWindow()) return;
  hotTrackTimer_->start();
  tracked_ = this;
  mouseInside_ = true;
  update();
}

void TKZRFlatRadioButton::HotTrackTick() {
  // While the cursor is still over the tracked button the timer keeps running; otherwise the
  // button is released and the polling stops until the next mouseMoveEvent.
  if (tracked_ && QApplication::widgetAt(QCursor::pos()) == tracked_) return;
  Release(tracked_);
  if (hotTrackTimer_) hotTrackTimer_->stop();
}

void TKZRFlatRadioButton::focusInEvent(QFocusEvent* e) {
  QWidget::focusInEvent(e);
  focused_ = true;
  if (mousePressed_ && mouseInside_) SetChecked(true);
  update();
}

void TKZRFlatRadioButton::focusOutEvent(QFocusEvent* e) {
  QWidget::focusOutEvent(e);
  focused_ = false;
  mouseInside_ = false;
  update();
}

void TKZRFlatRadioButton::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  switch (e->type()) {
    case QEvent::EnabledChange:
      if (!isEnabled()) {
        // A disabled widget gets no mouse release, so a press left open must be forgotten here.
        // Clearing it first also lets Release drop the hover state.
        mouseInside_ = mousePressed_ = focused_ = false;
        if (tracked_ == this) Release(this);
      }
      update();
      break;
    case QEvent::PaletteChange:
      if (useAdvColors_) {
        parentColor_ = true;
        RecomputeAdvColors();
      }
      update();
      break;
    case QEvent::LayoutDirectionChange:
      // A right-to-left layout direction puts the circle on the right of the caption.
      SetLayout(layoutDirection() == Qt::RightToLeft ? radioRight : radioLeft);
      break;
    default:
      break;
  }
}

void TKZRFlatRadioButton::moveEvent(QMoveEvent* e) {
  QWidget::moveEvent(e);
  // The painted copy of the parent's background depends on the position, so a transparent button
  // has to be drawn anew after a move.
  if (transparent_) update();
}

void TKZRFlatRadioButton::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  if (transparent_) update();
}

bool TKZRFlatRadioButton::event(QEvent* e) {
  if (e->type() == QEvent::Shortcut && static_cast<QShortcutEvent*>(e)->shortcutId() == shortcutId_) {
    if (isEnabled() && isVisible()) {
      SetChecked(true);
      if (focusPolicy() != Qt::NoFocus) setFocus(Qt::ShortcutFocusReason);
    }
    // The shortcut counts as handled even when the button is disabled or hidden, so it does not go
    // on to the base class.
    return true;
  }
  return QWidget::event(e);
}
