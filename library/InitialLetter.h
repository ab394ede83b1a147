#pragma once
// The database explorer's initial-letter grouping: which of the filter keys ("A" to "Z",
// "0" to "9", "@" for the rest, "*" for all) a text is listed under, and the order of the
// texts within the views that group by it. A letter counts without its accent and case:
// "Émile" is under "E", "Ånna" under "A", "Čeněk" under "C", and they sort among those
// letters, not after "Z". Letters that are no accented Latin letter ("Æ", "Ø", "Ω") and
// texts that begin with a blank, a punctuation mark or nothing at all are under "@".

#include <QString>
#include <algorithm>
#include <cstddef>
#include <vector>

namespace initial_letter {

// The filter keys, as the views' filter buttons number them.
inline constexpr int KeyAll = 91;     // "*"
inline constexpr int KeyOther = 110;  // "@"
// 65..90 the letters A..Z, 100..109 the digits 0..9.

// The text without accents and case: what grouping and order compare.
QString Folded(const QString& Text);
// The key a text is listed under: 'A'..'Z', 100..109 for a digit, else KeyOther.
int KeyOf(const QString& Text);
// Whether a text is listed under Key; every text is under KeyAll (and under an unknown key).
bool Matches(int Key, const QString& Text);
// Sorts Items into the views' order of the texts TextOf gives: by the folded texts, then
// case-blind, then as stored; equal texts keep their order. Each text is folded once.
template <class List, class TextOfItem>
void Sort(List& Items, TextOfItem TextOf) {
  struct Key {
    QString Folded, Text;
    std::ptrdiff_t Index;
  };
  std::vector<Key> Keys;
  Keys.reserve(std::size_t(Items.size()));
  std::ptrdiff_t Index = 0;
  for (const auto& Item : Items) {
    const QString Text = TextOf(Item);
    Keys.push_back({initial_letter::Folded(Text), Text, Index++});
  }
  std::stable_sort(Keys.begin(), Keys.end(), [](const Key& A, const Key& B) {
    if (const int Order = A.Folded.compare(B.Folded); Order != 0) return Order < 0;
    if (const int Order = A.Text.compare(B.Text, Qt::CaseInsensitive); Order != 0) return Order < 0;
    return A.Text < B.Text;
  });
  List Sorted;
  Sorted.reserve(Items.size());
  for (const Key& K : Keys) Sorted.push_back(std::move(*(Items.begin() + K.Index)));
  Items = std::move(Sorted);
}

}  // namespace initial_letter
