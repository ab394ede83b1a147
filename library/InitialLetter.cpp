#include "library/InitialLetter.h"

namespace initial_letter {

QString Folded(const QString& Text) {
  // Canonical decomposition splits an accented letter into its letter and its marks.
  const QString Decomposed = Text.normalized(QString::NormalizationForm_D);
  QString Bare;
  Bare.reserve(Decomposed.size());
  for (const QChar C : Decomposed)
    if (C.category() != QChar::Mark_NonSpacing) Bare += C;
  return Bare.toCaseFolded();
}

int KeyOf(const QString& Text) {
  const QString Bare = Folded(Text.left(4));  // a letter and a few of its marks
  if (Bare.isEmpty()) return KeyOther;
  const char16_t C = Bare.at(0).unicode();
  if (C >= u'a' && C <= u'z') return C - u'a' + 'A';
  if (C >= u'0' && C <= u'9') return C - u'0' + 100;
  return KeyOther;
}

bool Matches(int Key, const QString& Text) {
  const bool Known = (Key >= 'A' && Key <= 'Z') || (Key >= 100 && Key <= 109) || Key == KeyOther;
  return !Known || KeyOf(Text) == Key;
}

}  // namespace initial_letter
