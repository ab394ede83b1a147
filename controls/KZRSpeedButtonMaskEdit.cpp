#include "controls/KZRSpeedButtonMaskEdit.h"

#include <QLineEdit>

TKZRSpeedButtonMaskEdit::TKZRSpeedButtonMaskEdit(QWidget* parent) : TKZRSpeedButtonEdit(parent) {}

TKZRSpeedButtonMaskEdit::~TKZRSpeedButtonMaskEdit() = default;

void TKZRSpeedButtonMaskEdit::SetEditMask(const QString& value) {
  editMask_ = value;
  Edit()->setInputMask(InputMask(value));
}

QString TKZRSpeedButtonMaskEdit::InputMask(const QString& editMask) {
  const QStringList fields = editMask.split(';');
  const QString mask = fields.value(0);
  if (mask.isEmpty()) return {};
  // Characters with a meaning of their own to the line edit, to be escaped as literals.
  static const QString lineEditMeta = QStringLiteral("AaNnXx90Dd#HhBb><!\\[]{}");
  QString out;
  for (int i = 0; i < mask.size(); ++i) {
    const QChar c = mask[i];
    switch (c.unicode()) {
      case '0': out += '9'; break;
      case '9': out += '0'; break;
      case '#': out += '#'; break;
      case 'L': out += 'A'; break;
      case 'l': out += 'a'; break;
      case 'A': out += 'N'; break;
      case 'a': out += 'n'; break;
      case 'C': out += 'X'; break;
      case 'c': out += 'x'; break;
      case '>': out += '>'; break;
      case '!': break;  // where blanks go when the text is short: no such notion here
      case '<':
        // "<>" switches case conversion off.
        if (i + 1 < mask.size() && mask[i + 1] == '>') {
          out += '!';
          ++i;
        } else {
          out += '<';
        }
        break;
      case '\\':
        if (++i < mask.size()) out += QString("\\") + mask[i];
        break;
      default:
        if (lineEditMeta.contains(c)) out += '\\';
        out += c;
    }
  }
  // A blank that could also be typed would be dropped from what the user typed.
  const QString blank = fields.value(2).left(1);
  if (!blank.isEmpty() && !blank[0].isLetterOrNumber()) out += ';' + blank;
  return out;
}
