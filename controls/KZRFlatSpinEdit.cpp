/*
 * An integer field whose text is the only store of its value: Value parses it and SetValue writes
 * it back through CheckValue. The arrow pair and the Up and Down keys meet in StepUp and StepDown,
 * which share Step. Typed characters are filtered by AcceptsChar, while the bounds are applied to
 * typed text only when the focus leaves.
 */
#include "controls/KZRFlatSpinEdit.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <algorithm>
#include <memory>

#include "controls/KZRSpinButton.h"

namespace {

constexpr int kBorderHeight = 1;
// Room between the arrow pair and the right edge of the field.
constexpr int kArrowRightGap = 5;
constexpr int kTextGap = 2;

}  // namespace

TKZRFlatSpinEdit::TKZRFlatSpinEdit(QWidget* parent) : QLineEdit(parent) {
  setFrame(false);
  setText("0");
  button_ = new TKZRSpinButton(this);
  button_->setObjectName("SpinButton");
  button_->SetFocusControl(this);
  // StepUp and StepDown are virtual, so an override in a derived class also serves the arrows.
  connect(button_, &TKZRSpinButton::OnUpClick, this, &TKZRFlatSpinEdit::StepUp);
  connect(button_, &TKZRSpinButton::OnDownClick, this, &TKZRFlatSpinEdit::StepDown);
  // Keeps the text clear of the arrows.
  setTextMargins(0, 0, button_->width() + kTextGap, 0);
  setMinimumHeight(MinHeight());
}

// Empty text or a lone "-" does not parse and reads as `minValue_`.
int TKZRFlatSpinEdit::Value() const {
  bool ok = false;
  const int value = text().toInt(&ok);
  return ok ? value : minValue_;
}

void TKZRFlatSpinEdit::SetValue(int value) {
  setText(QString::number(CheckValue(value)));
}

int TKZRFlatSpinEdit::CheckValue(int value) const {
  // Equal bounds switch the limits off. Bounds in reverse order still work: 10 and 1 limit the
  // value to 1..10, which std::clamp needs in ascending order.
  if (minValue_ == maxValue_) return value;
  return std::clamp(value, std::min(minValue_, maxValue_), std::max(minValue_, maxValue_));
}

void TKZRFlatSpinEdit::Step(int delta) {
  if (isReadOnly()) {
    QApplication::beep();
    return;
  }
  // Saturates instead of wrapping round at the ends of the integer range.
  const qint64 next = qint64(Value()) + delta;
  // With bounds 0..100, a value of 98 and a step of 5, `next` is 103 and SetValue shows 100.
  SetValue(int(std::clamp<qint64>(next, INT_MIN, INT_MAX)));
}

void TKZRFlatSpinEdit::StepUp() {
  Step(increment_);
}

void TKZRFlatSpinEdit::StepDown() {
  Step(-increment_);
}

bool TKZRFlatSpinEdit::AcceptsChar(QChar key) const {
  const ushort code = key.unicode();
  // Control characters pass, so that Backspace and the like reach the line edit; the carriage
  // return is the exception.
  bool accepted = key == QLatin1Char('+') || key == QLatin1Char('-') || (code >= '0' && code <= '9') ||
                  QString(key) == QLocale().decimalPoint() || (code < 32 && code != '\r');
  if (!editorEnabled_ && (code == '\b' || code >= 32)) accepted = false;
  return accepted;
}

void TKZRFlatSpinEdit::keyPressEvent(QKeyEvent* e) {
  // The arrow keys step and then run on to the base class; they carry no text, so the filter below
  // does not stop them.
  if (e->key() == Qt::Key_Up) StepUp();
  else if (e->key() == Qt::Key_Down) StepDown();

  // Handled ahead of the character filter, and swallowed silently when editing is not allowed.
  if (e->matches(QKeySequence::Paste) || e->matches(QKeySequence::Cut)) {
    if (EditingAllowed()) QLineEdit::keyPressEvent(e);
    return;
  }
  // Enter belongs to the dialog's default button, as in any single-line field.
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    QLineEdit::keyPressEvent(e);
    return;
  }
  if (e->key() == Qt::Key_Delete && !editorEnabled_) return;
  // A single refused character drops the whole key event; keys without text, such as Home, pass.
  for (const QChar c : e->text()) {
    if (!AcceptsChar(c)) {
      QApplication::beep();
      return;
    }
  }
  QLineEdit::keyPressEvent(e);
}

void TKZRFlatSpinEdit::contextMenuEvent(QContextMenuEvent* e) {
  std::unique_ptr<QMenu> menu(createStandardContextMenu());
  // The entries are found by object name, which does not change with the interface language.
  if (!EditingAllowed()) {
    for (QAction* action : menu->actions())
      if (action->objectName() == QLatin1String("edit-paste") || action->objectName() == QLatin1String("edit-cut") ||
          action->objectName() == QLatin1String("edit-delete"))
        action->setEnabled(false);
  }
  menu->exec(e->globalPos());
}

void TKZRFlatSpinEdit::dropEvent(QDropEvent* e) {
  // A dropped text is a paste by other means.
  if (EditingAllowed()) QLineEdit::dropEvent(e);
  else e->ignore();
}

void TKZRFlatSpinEdit::focusInEvent(QFocusEvent* e) {
  QLineEdit::focusInEvent(e);
  // Focus gained by a click selects nothing, so the click can place the cursor.
  if (autoSelect_ && !(QApplication::mouseButtons() & Qt::LeftButton)) selectAll();
}

void TKZRFlatSpinEdit::focusOutEvent(QFocusEvent* e) {
  QLineEdit::focusOutEvent(e);
  const int value = Value();
  // The text is rewritten only if out of bounds: with 1..99, a typed 150 becomes 99.
  if (CheckValue(value) != value) SetValue(value);
}

// With both font heights at 16 this gives 16 + 4 + 4 + 2 = 26.
int TKZRFlatSpinEdit::MinHeight() const {
  const int own = fontMetrics().height();
  const int system = QFontMetrics(QApplication::font()).height();
  return own + std::min(system, own) / 4 + 4 * kBorderHeight + 2;
}

void TKZRFlatSpinEdit::resizeEvent(QResizeEvent* e) {
  QLineEdit::resizeEvent(e);
  // The field asks for the height its text needs; a form that holds it lower still gets
  // the arrows at the right edge, after every resize.
  button_->SetBounds(width() - button_->width() - kArrowRightGap, 0, button_->width(), height() - 5);
}

void TKZRFlatSpinEdit::changeEvent(QEvent* e) {
  QLineEdit::changeEvent(e);
  // The height depends on the font, so the minimum set in the constructor must be worked out
  // again.
  if (e->type() == QEvent::FontChange) setMinimumHeight(MinHeight());
}
