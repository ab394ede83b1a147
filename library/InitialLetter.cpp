#include "library/InitialLetter.h"

namespace initial_letter {

namespace {

// Whether canonical decomposition leaves the text as it is: no character of it decomposes
// or has a combining class (so none is reordered), and none lies outside the basic plane.
bool DecomposesToItself(const QString& Text) {
  for (const QChar C : Text) {
    if (C.unicode() < 0x80) continue;
    if (C.isSurrogate() || C.decompositionTag() == QChar::Canonical || C.combiningClass() != 0) return false;
  }
  return true;
}

}  // namespace

QString Folded(const QString& Text) {
  // Canonical decomposition splits an accented letter into its letter and its marks.
  QString Bare = DecomposesToItself(Text) ? Text : Text.normalized(QString::NormalizationForm_D);
  // The marks go; the rest moves up in place.
  qsizetype Kept = 0;
  for (qsizetype I = 0; I < Bare.size(); ++I) {
    const QChar C = Bare.at(I);
    if (C.category() == QChar::Mark_NonSpacing) continue;
    if (Kept != I) Bare[Kept] = C;
    ++Kept;
  }
  Bare.truncate(Kept);
  return std::move(Bare).toCaseFolded();
}

int Compare(const QString& FoldedA, const QString& A, const QString& FoldedB, const QString& B) {
  if (const int Order = FoldedA.compare(FoldedB); Order != 0) return Order;
  if (const int Order = A.compare(B, Qt::CaseInsensitive); Order != 0) return Order;
  return A.compare(B);
}

int CompareTexts(const QString& A, const QString& B) {
  // Folding maps each character on its own, but for the marks that follow a letter (which
  // decomposition may reorder, and which go). An ASCII character has no marks of its own
  // and takes none from before it, so where both texts go on with one (or end) after the
  // start they share, that start folds alike in both and decides nothing, as it decides
  // nothing case-blind or as stored.
  const qsizetype Common = std::min(A.size(), B.size());
  qsizetype Shared = 0;
  while (Shared < Common && A.at(Shared) == B.at(Shared)) ++Shared;
  const auto GoesOnPlainly = [Shared](const QString& Text) {
    return Shared == Text.size() || Text.at(Shared).unicode() < 0x80;
  };
  if (!GoesOnPlainly(A) || !GoesOnPlainly(B)) return Compare(Folded(A), A, Folded(B), B);
  const QString RestA = A.mid(Shared), RestB = B.mid(Shared);
  return Compare(Folded(RestA), RestA, Folded(RestB), RestB);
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
