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
// The views' order of two texts with their folded forms: by the folded texts, then
// case-blind, then as stored. Negative when A comes first, 0 for equal texts.
int Compare(const QString& FoldedA, const QString& A, const QString& FoldedB, const QString& B);
// The same order of two texts, folding only what follows the start they share where it can.
int CompareTexts(const QString& A, const QString& B);

// Sorts Items into the views' order of the texts TextOf gives; equal texts keep their
// order. Each text is folded once. Items that are in that order already (as the
// database's case-blind order mostly gives them) are only looked through, each next to
// the one before it, folding little more than where the two differ.
template <class List, class TextOfItem>
void Sort(List& Items, TextOfItem TextOf) {
  {
    QString Previous;
    bool Ordered = true, First = true;
    for (const auto& Item : Items) {
      QString Text = TextOf(Item);
      if (!First && CompareTexts(Previous, Text) > 0) {
        Ordered = false;
        break;
      }
      Previous = std::move(Text);
      First = false;
    }
    if (Ordered) return;
  }
  struct Key {
    QString Folded, Text;
  };
  std::vector<Key> Keys;
  Keys.reserve(std::size_t(Items.size()));
  for (const auto& Item : Items) {
    QString Text = TextOf(Item);
    QString Bare = initial_letter::Folded(Text);
    Keys.push_back({std::move(Bare), std::move(Text)});
  }
  // A total order (the position breaks ties), so the unstable sort keeps equal texts in order.
  std::vector<std::size_t> Order(Keys.size());
  for (std::size_t I = 0; I < Order.size(); ++I) Order[I] = I;
  std::sort(Order.begin(), Order.end(), [&Keys](std::size_t A, std::size_t B) {
    const int Texts = Compare(Keys[A].Folded, Keys[A].Text, Keys[B].Folded, Keys[B].Text);
    return Texts != 0 ? Texts < 0 : A < B;
  });
  List Sorted;
  Sorted.reserve(Items.size());
  for (const std::size_t I : Order) Sorted.push_back(std::move(*(Items.begin() + std::ptrdiff_t(I))));
  Items = std::move(Sorted);
}

}  // namespace initial_letter
