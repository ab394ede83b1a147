#pragma once
// The initial-letter order of the explorer's views written down plainly, for tests to hold
// the program's quicker ways against.
#include <QString>

namespace initial_letter_reference {

// Canonical decomposition, the non-spacing marks dropped, then case folding.
inline QString Folded(const QString& Text) {
  const QString Decomposed = Text.normalized(QString::NormalizationForm_D);
  QString Bare;
  for (const QChar C : Decomposed)
    if (C.category() != QChar::Mark_NonSpacing) Bare += C;
  return Bare.toCaseFolded();
}

// Whether A comes before B: by folded text, then case-blind, then as stored.
inline bool Before(const QString& A, const QString& B) {
  if (const int Order = Folded(A).compare(Folded(B)); Order != 0) return Order < 0;
  if (const int Order = A.compare(B, Qt::CaseInsensitive); Order != 0) return Order < 0;
  return A.compare(B) < 0;
}

}  // namespace initial_letter_reference
