// The initial-letter order of the database explorer's views: the folded text skips the
// decomposition of text that has nothing to decompose, and the sort leaves lists that are
// in order already as they are; both answer as the plain definitions do.
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <algorithm>
#include <random>
#include <vector>

#include "library/InitialLetter.h"
#include "initial_letter_reference.h"
#include "support/qstring_print.h"

namespace {

using initial_letter_reference::Folded;

// The views' order as defined: a stable sort of the texts.
QStringList PlainSorted(QStringList Texts) {
  std::stable_sort(Texts.begin(), Texts.end(), initial_letter_reference::Before);
  return Texts;
}

QString Of(char32_t C) { return QString::fromUcs4(&C, 1); }

}  // namespace

// Every character, alone, before a letter and followed by marks, folds as the definition
// folds it: accented letters, Hangul syllables, characters outside the basic plane, marks
// with and without a combining class.
TEST(InitialLetter, FoldedAnswersAsTheDefinitionForEveryCharacter) {
  int differs = 0;
  for (char32_t c = 1; c <= 0x10FFFF; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    if (c > 0x2FFFF && c % 17 != 0) continue;  // the higher planes sampled
    for (const QString& text : {Of(c), Of(c) + u'a', QStringLiteral("e") + Of(c) + QStringLiteral("\u0301\u0327"),
                                Of(c) + QStringLiteral("\u0308\u0301")}) {
      const QString folded = initial_letter::Folded(text);
      if (folded != Folded(text) && ++differs < 10) ADD_FAILURE() << "U+" << std::hex << unsigned(c);
    }
  }
  EXPECT_EQ(differs, 0);
  EXPECT_EQ(initial_letter::Folded(QStringLiteral("Émile")), QStringLiteral("emile"));
  EXPECT_EQ(initial_letter::Folded(QStringLiteral("アルバム")), QStringLiteral("アルハム"));
}

// Lists in order, nearly in order and shuffled, with equal texts that must keep their order,
// come out as the definition's stable sort gives them.
TEST(InitialLetter, SortGivesTheDefinitionsOrderAndKeepsEqualTextsInPlace) {
  const QStringList pool{"Émile", "emile", "EMILE", "Ärger", "ärger", "Arger", "Zebra", "zebra", "アルバム 1", "アルハム 1",
                         "バ", "한국", "Ω", "ω", "", "%1 hits", "Best %1", "1", "@", "ſ", "s", "Straße", "STRASSE"};
  std::mt19937 random(7);
  for (int round = 0; round < 200; ++round) {
    // Each text with its place, so that equal texts can be told apart.
    QStringList texts;
    for (int i = 0; i < 40; ++i) texts << pool[qsizetype(random() % pool.size())];
    if (round % 3 == 0) texts = PlainSorted(texts);
    if (round % 3 == 1) {
      texts = PlainSorted(texts);
      std::swap(texts[qsizetype(random() % 40)], texts[qsizetype(random() % 40)]);
    }
    std::vector<int> places(size_t(texts.size()));
    for (size_t i = 0; i < places.size(); ++i) places[i] = int(i);
    initial_letter::Sort(places, [&texts](int I) { return texts[I]; });
    QStringList sorted;
    for (const int i : places) sorted << texts[i];
    ASSERT_EQ(sorted, PlainSorted(texts)) << round;
    // Equal texts stay in the order they came in.
    for (size_t i = 1; i < places.size(); ++i) {
      if (texts[places[i]] == texts[places[i - 1]]) {
        ASSERT_LT(places[i - 1], places[i]) << round;
      }
    }
  }
}

// Two texts compared from where they differ answer as the definition, whatever the start
// they share holds: accents and marks before or after the difference, letters that decompose,
// characters outside the basic plane, case, a text that is the start of the other.
TEST(InitialLetter, CompareTextsAnswersAsTheDefinition) {
  const QStringList starts{"", "アルバム ", "Émile ", "e\u0301", "a\u0308\u0301", "\U0001D165x", "ǅ", "ß"};
  const QStringList ends{"", "1", "2", "a", "A", "b", "É", "e\u0301", "\u0301", "\u0327\u0301", "バ", "ハ", "s", "ſ",
                         "\U0001D15E", "Ω", "ω", "%", " z"};
  int differing = 0;
  for (const QString& start : starts)
    for (const QString& a : ends)
      for (const QString& b : ends) {
        const QString A = start + a, B = start + b;
        const int order = initial_letter::CompareTexts(A, B);
        const int expected = initial_letter_reference::Before(A, B) ? -1 : initial_letter_reference::Before(B, A) ? 1 : 0;
        ASSERT_EQ((order > 0) - (order < 0), expected) << A.toStdString() << " " << B.toStdString();
        differing += expected != 0;
      }
  EXPECT_GT(differing, 1000);
}
