/*
 * Stacks two repeating arrow buttons in one widget and turns their clicks into OnUpClick and
 * OnDownClick. Mouse presses are watched through an event filter, which picks the focused arrow
 * and moves the keyboard focus, while the buttons still do their own clicking. Keys end in the
 * same click calls, so both ways of input reach the same signals. focusedButton_ is set in the
 * constructor and used without a null test by the key and focus handlers, so it must never become
 * null.
 */
#include "controls/KZRSpinButton.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>

#include "controls/KZRTimerSpeedButton.h"

namespace {

// Draws rows 1 to 4 of the image, centred on column 4. For the up arrow, row 0 has half 0 and
// fills only x = 4, and row 3 has half 3 and fills x = 1 to 7; the down arrow runs the other way.
// A white margin of one pixel is left on every side.
QImage triangle(bool up) {
  QImage image(9, 6, QImage::Format_RGB32);
  image.fill(Qt::white);
  for (int row = 0; row < 4; ++row) {
    const int half = up ? row : 3 - row;  // 0..3: widths 1, 3, 5, 7
    for (int x = 4 - half; x <= 4 + half; ++x) image.setPixel(x, 1 + row, qRgb(0, 0, 0));
  }
  return image;
}

// Also false for a null widget and for one that already has the focus, so a caller does not set
// the focus twice.
bool canTakeFocus(QWidget* w) {
  return w && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisible() && !w->hasFocus();
}

}  // namespace

TKZRSpinButton::TKZRSpinButton(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::NoFocus);
  upButton_ = CreateArrow("UpButton", DefaultUpGlyph());
  downButton_ = CreateArrow("DownButton", DefaultDownGlyph());
  connect(upButton_, &QAbstractButton::clicked, this, &TKZRSpinButton::OnUpClick);
  connect(downButton_, &QAbstractButton::clicked, this, &TKZRSpinButton::OnDownClick);
  focusedButton_ = upButton_;
  SetBounds(0, 0, kMinWidth, kHeight);
}

TKZRTimerSpeedButton* TKZRSpinButton::CreateArrow(const char* name, const QImage& glyph) {
  auto* button = new TKZRTimerSpeedButton(this);
  button->setObjectName(name);
  button->SetRepeating(true);
  button->SetGlyph(glyph);
  // Lets eventFilter see a press before the button handles it.
  button->installEventFilter(this);
  return button;
}

QImage TKZRSpinButton::DefaultUpGlyph() {
  return triangle(true);
}

QImage TKZRSpinButton::DefaultDownGlyph() {
  return triangle(false);
}

void TKZRSpinButton::SetBounds(int left, int top, int width, int) {
  setGeometry(left + 1, top, std::max(width, kMinWidth), kHeight);
}

void TKZRSpinButton::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // The two arrows of kArrowHeight, 9 each, fill the kHeight of 18 exactly; a change to one
  // constant needs the other changed too.
  upButton_->setGeometry(0, 0, width(), kArrowHeight);
  downButton_->setGeometry(0, kArrowHeight, width(), kArrowHeight);
}

QImage TKZRSpinButton::UpGlyph() const {
  return upButton_->Glyph();
}

void TKZRSpinButton::SetUpGlyph(const QImage& value) {
  upButton_->SetGlyph(value.isNull() ? DefaultUpGlyph() : value);
}

QImage TKZRSpinButton::DownGlyph() const {
  return downButton_->Glyph();
}

void TKZRSpinButton::SetDownGlyph(const QImage& value) {
  downButton_->SetGlyph(value.isNull() ? DefaultDownGlyph() : value);
}

int TKZRSpinButton::UpNumGlyphs() const {
  return upButton_->NumGlyphs();
}

void TKZRSpinButton::SetUpNumGlyphs(int value) {
  upButton_->SetNumGlyphs(value);
}

int TKZRSpinButton::DownNumGlyphs() const {
  return downButton_->NumGlyphs();
}

void TKZRSpinButton::SetDownNumGlyphs(int value) {
  downButton_->SetNumGlyphs(value);
}

void TKZRSpinButton::SetFocusedButton(TKZRTimerSpeedButton* button) {
  if (button == focusedButton_) return;
  // The focus mark moves only while the pair has the keyboard focus; otherwise focusInEvent sets
  // it later on whichever arrow is then current.
  if (hasFocus()) {
    focusedButton_->SetFocused(false);
    button->SetFocused(true);
  }
  focusedButton_ = button;
}

void TKZRSpinButton::ArrowPressed(TKZRTimerSpeedButton* button) {
  SetFocusedButton(button);
  // If the control already has the focus, the pair is tried next, but it declines under the
  // NoFocus policy set in the constructor, so the focus stays with the control.
  if (canTakeFocus(focusControl_)) focusControl_->setFocus(Qt::MouseFocusReason);
  else if (canTakeFocus(this)) setFocus(Qt::MouseFocusReason);
}

bool TKZRSpinButton::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
    if (watched == upButton_) ArrowPressed(upButton_);
    else if (watched == downButton_) ArrowPressed(downButton_);
  }
  // The press is only observed here; passing on the base result lets the button go on to handle
  // it.
  return QWidget::eventFilter(watched, e);
}

void TKZRSpinButton::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_Space:
      // Space repeats the arrow last pressed or chosen by key, at first the up arrow.
      focusedButton_->click();
      break;
    case Qt::Key_Up:
      SetFocusedButton(upButton_);
      upButton_->click();
      break;
    case Qt::Key_Down:
      SetFocusedButton(downButton_);
      downButton_->click();
      break;
    default:
      QWidget::keyPressEvent(e);
  }
}

void TKZRSpinButton::focusInEvent(QFocusEvent* e) {
  QWidget::focusInEvent(e);
  focusedButton_->SetFocused(true);
}

void TKZRSpinButton::focusOutEvent(QFocusEvent* e) {
  QWidget::focusOutEvent(e);
  focusedButton_->SetFocused(false);
}
