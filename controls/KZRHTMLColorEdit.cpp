/*
 * Keeps three things in step: the visible text, the last non-empty text and the colour of an
 * attached panel. A change of the text arrives at TextChanged, which stores it and repaints the
 * panel through GetRGBColor. Key presses are filtered first, and an accepted digit or backspace
 * rewrites one place of the six. Integer colours have red in the low byte while the text starts
 * with red, so both conversions swap the byte order.
 */
#include "controls/KZRHTMLColorEdit.h"

#include <QKeyEvent>
#include <QPalette>

namespace {

constexpr quint32 kSystemColorFlag = 0xFF000000u;

// Lowercase letters count 0 here, which is why TypeDigit stores its digit in upper case.
int hexValue(QChar c) {
  const ushort u = c.unicode();
  if (u >= '0' && u <= '9') return u - '0';
  if (u >= 'A' && u <= 'F') return u - 'A' + 10;
  return 0;
}

bool isHexDigit(QChar c) {
  const ushort u = c.unicode();
  return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'F') || (u >= 'a' && u <= 'f');
}

// The palette entry that stands for a system colour index.
QPalette::ColorRole systemColorRole(int index) {
  switch (index) {
    case 5: return QPalette::Base;             // window
    case 6: case 21: return QPalette::Shadow;  // window frame, dark 3D shadow
    case 7: case 8: return QPalette::WindowText;
    case 13: return QPalette::Highlight;
    case 14: return QPalette::HighlightedText;
    case 15: return QPalette::Button;
    case 16: return QPalette::Dark;
    case 17: return QPalette::PlaceholderText;
    case 18: return QPalette::ButtonText;
    case 20: return QPalette::Light;
    case 22: return QPalette::Midlight;
    case 23: return QPalette::ToolTipText;
    case 24: return QPalette::ToolTipBase;
    default: return QPalette::Window;
  }
}

}  // namespace

TKZRHTMLColorEdit::TKZRHTMLColorEdit(QWidget* parent) : QLineEdit(parent) {
  setFrame(false);
  setMaxLength(kDigits);
  stored_ = QString(kDigits, QLatin1Char('0'));
  setText(stored_);
  // setText clears the modified flag, so this has to come after it. The connection is made last,
  // which is why `stored_` is filled by hand above.
  setModified(true);
  connect(this, &QLineEdit::textChanged, this, &TKZRHTMLColorEdit::TextChanged);
}

void TKZRHTMLColorEdit::SetHTMLColor(const QString& value) {
  QString colour = value;
  colour.remove(QLatin1Char('#'));
  setText(colour.left(kDigits));
  // setText emits textChanged only when the text differs; the direct call refreshes the stored
  // text and the panel in the other case too.
  TextChanged();
}

void TKZRHTMLColorEdit::TextChanged() {
  if (!text().isEmpty()) stored_ = text();
  UpdatePanel();
}

// "FF8000" gives 255 + 128 * 256 + 0 = 33023. A shortened "80" is read as "000080", which is blue:
// 128 * 65536 = 8388608. The padding also guarantees that `pair` finds six characters to index.
int TKZRHTMLColorEdit::GetRGBColor() const {
  const QString s = (text().isEmpty() ? stored_ : text()).rightJustified(kDigits, QLatin1Char('0'));
  auto pair = [&](int at) { return hexValue(s[at]) * 16 + hexValue(s[at + 1]); };
  return pair(0) + pair(2) * 256 + pair(4) * 65536;
}

void TKZRHTMLColorEdit::SetRGBColor(int value) {
  quint32 rgb = quint32(value);
  if (rgb & kSystemColorFlag) {
    // The system colour is resolved against the palette of this moment; the field then holds plain
    // digits, which do not follow a later palette change.
    const QColor c = palette().color(systemColorRole(int(rgb & 0xFF)));
    rgb = quint32(c.red()) | quint32(c.green()) << 8 | quint32(c.blue()) << 16;
  }
  const QString bgr = QString::number(rgb & 0xFFFFFF, 16).toUpper().rightJustified(kDigits, QLatin1Char('0'));
  // Turns blue-green-red into red-green-blue: 33023 is 0080FF in hexadecimal, and its pairs taken
  // from the end give "FF8000".
  setText(bgr.mid(4, 2) + bgr.mid(2, 2) + bgr.mid(0, 2));
}

void TKZRHTMLColorEdit::SetColorPanel(QWidget* value) {
  colorPanel_ = value;
  UpdatePanel();
}

void TKZRHTMLColorEdit::UpdatePanel() {
  // The QPointer becomes null when the panel is destroyed, so this also covers a panel that dies
  // before the field.
  if (!colorPanel_) return;
  if (text().isEmpty()) {
    // No colour: the panel takes its surroundings' look again.
    colorPanel_->setPalette(QPalette());
    colorPanel_->setAutoFillBackground(false);
    return;
  }
  const int rgb = GetRGBColor();
  QPalette pal = colorPanel_->palette();
  pal.setColor(QPalette::Window, QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF));
  colorPanel_->setPalette(pal);
  // Without this a plain widget would not paint its Window colour, and the palette change would
  // stay invisible.
  colorPanel_->setAutoFillBackground(true);
}

void TKZRHTMLColorEdit::TypeDigit(QChar digit, bool backspace) {
  QString s = text();
  int caret = hasSelectedText() ? selectionStart() : cursorPosition();
  if (s.isEmpty()) {
    s = QString(kDigits, QLatin1Char('0'));
    caret = 0;
  } else if (s.size() < kDigits) {
    // A shortened text reads as padded on the left; typing goes on from that reading.
    caret += kDigits - int(s.size());
    // With "12" and the caret between its digits, the caret moves from 1 to 5 and the text becomes
    // "000012"; typing "a" then gives "00001A".
    s = s.rightJustified(kDigits, QLatin1Char('0'));
  }
  if (backspace) {
    // Writes "0" instead of removing the character, so the other digits keep their places:
    // "ABCDEF" with the caret at 3 becomes "AB0DEF" with the caret at 2.
    if (caret >= 1) s[--caret] = QLatin1Char('0');
  } else if (caret < kDigits) {
    s[caret++] = digit.toUpper();
  }
  setText(s);
  // setText puts the cursor at the end, so the caret has to be restored after it.
  setCursorPosition(caret);
}

void TKZRHTMLColorEdit::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    // Left to the field and the dialog: moving, the system's delete, Enter, Escape, Tab.
    case Qt::Key_Left: case Qt::Key_Right: case Qt::Key_Home: case Qt::Key_End: case Qt::Key_Delete:
    case Qt::Key_Return: case Qt::Key_Enter: case Qt::Key_Escape: case Qt::Key_Tab: case Qt::Key_Backtab:
      QLineEdit::keyPressEvent(e);
      return;
    case Qt::Key_Backspace:
      TypeDigit(QChar(), true);
      return;
    default:
      break;
  }
  if (e->matches(QKeySequence::Copy) || e->matches(QKeySequence::SelectAll)) {
    QLineEdit::keyPressEvent(e);
    return;
  }
  const QString t = e->text();
  // The Control test keeps a shortcut such as Ctrl+B from typing its letter.
  if (t.size() == 1 && isHexDigit(t[0]) && !(e->modifiers() & Qt::ControlModifier)) {
    TypeDigit(t[0], false);
    return;
  }
  if (t.isEmpty()) QLineEdit::keyPressEvent(e);  // keys that type nothing
  // Every other character is swallowed: the field holds hexadecimal digits only.
}
