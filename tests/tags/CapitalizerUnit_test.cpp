/*
 * Runs texts through TCapitalizerObject and compares the results with fixed expectations. Most
 * checks build the object through one helper, which loads settings and word lists, and then call
 * Capitalize; one calls ConvertCase directly to see the case step alone. The fixture sets Qt's
 * default locale around each test, so results do not vary with the machine's locale.
 */
#include <QLocale>
#include <gtest/gtest.h>

#include "tags/CapitalizerUnit.h"

namespace {

// Words and replacements pair up by index. Settings not given here keep their defaults.
TCapitalizerObject makeCapitalizer(int mode, const QString& separators, bool insensitive,
                                   const QStringList& words = {}, const QStringList& replacements = {}) {
  TCapitalizerObject c;
  TCapitalizerSettings s;
  s.Mode = mode;
  s.CharList = separators;
  s.Insensitive = insensitive;
  c.LoadSettings(words, replacements, s);
  return c;
}

class Capitalizer : public ::testing::Test {
 protected:
  void SetUp() override { QLocale::setDefault(QLocale::c()); }
  // The default locale is process-wide, so without this the C locale would stay set for later
  // tests.
  void TearDown() override { QLocale::setDefault(QLocale::system()); }
};

TEST_F(Capitalizer, ModesAndExceptionWords) {
  struct Case {
    int mode;
    const char* separators;
    bool insensitive;
    QStringList words, replacements;
    const char* text;
    const char* want;
  };
  // In mode 2 the "(" is not in the separator list, so it counts as the first character of
  // "(best)" and the b stays small. In mode 1 "dj" is already "DJ" when the words are compared:
  // "Dj" misses it case-sensitively and matches only when insensitive. With two pairs, "Vs"
  // becomes "vs." by the first and "Vs." by the second.
  const Case cases[] = {
      // The case step by mode.
      {2, " -):/.", false, {}, {}, "hello-world", "Hello-World"},
      {3, " -):/.", false, {}, {}, "hello-world", "Hello-world"},
      {0, " -):/.", false, {}, {}, "Hello WORLD", "hello world"},
      {1, " -):/.", false, {}, {}, "Hello world", "HELLO WORLD"},
      {2, " -):/.", false, {}, {}, "THE (best) of/mix.v2", "The (best) Of/Mix.V2"},
      {3, " -):/.", false, {}, {}, "tHE bEST", "The best"},
      {7, " -):/.", false, {}, {}, "mIxEd CaSe", "mIxEd CaSe"},
      // A blank always separates, even when the list lacks it.
      {2, "-", false, {}, {}, "rock and-roll", "Rock And-Roll"},
      {2, "", false, {}, {}, "rock and-roll", "Rock And-roll"},
      // Blanks: a run inside the text stays, leading ones stay, trailing ones go.
      {2, " -):/.", false, {}, {}, "a  b", "A  B"},
      {2, " -):/.", false, {}, {}, "a b ", "A B"},
      {0, " -):/.", false, {}, {}, "  x", "  x"},
      {2, " -):/.", false, {}, {}, "", ""},
      // Exception words are compared after the case step.
      {2, " -):/.", false, {"Dj"}, {"DJ"}, "dj shadow", "DJ Shadow"},
      {1, " -):/.", false, {"Dj"}, {"DJ"}, "dj shadow", "DJ SHADOW"},
      {1, " -):/.", false, {"Dj"}, {"dj"}, "dj shadow", "DJ SHADOW"},
      {1, " -):/.", true, {"Dj"}, {"dj"}, "dj shadow", "dj SHADOW"},
      {2, " -):/.", true, {"FEAT."}, {"feat."}, "a feat. b", "A feat. B"},
      // Only whole words match; a later exception word sees the replaced word.
      {2, " -):/.", false, {"Dj"}, {"DJ"}, "djs", "Djs"},
      {2, " -):/.", false, {"Vs", "vs."}, {"vs.", "Vs."}, "a vs b", "A Vs. B"},
      {2, " -):/.", false, {"Vs"}, {"vs."}, "a  vs  b", "A  vs.  B"},
      // Insensitive folds only ASCII letters.
      {3, " -):/.", true, {"ÉTÉ"}, {"X"}, "été", "Été"},
      // An unpaired or empty exception word never matches.
      {2, " -):/.", false, {"A", "B"}, {"x"}, "a b", "x B"},
      {2, " -):/.", false, {""}, {"gap"}, "a  b", "A  B"},
  };
  for (const Case& c : cases) {
    TCapitalizerObject cap = makeCapitalizer(c.mode, QString::fromUtf8(c.separators), c.insensitive, c.words,
                                             c.replacements);
    EXPECT_EQ(cap.Capitalize(QString::fromUtf8(c.text), true), QString::fromUtf8(c.want))
        << "mode " << c.mode << ", text \"" << c.text << "\"";
  }
}

// Enabled, these settings would replace the word and drop the trailing blank, so both would show a
// flag that is ignored.
TEST_F(Capitalizer, DisabledReturnsTheTextUntouched) {
  TCapitalizerObject cap = makeCapitalizer(2, " -):/.", true, {"dj"}, {"DJ"});
  EXPECT_EQ(cap.Capitalize("dj  shadow ", false), "dj  shadow ");
}

TEST_F(Capitalizer, StyleFourOnlyRaisesTheFirstCharacter) {
  TCapitalizerObject cap;
  cap.Style = TCapitalizerObject::StyleFirstUpper;
  // The capitals after the first character stay, where mode 3 would lower them.
  EXPECT_EQ(cap.ConvertCase("éTUDE nO. 1"), "ÉTUDE nO. 1");
  EXPECT_EQ(cap.ConvertCase(""), "");
}

TEST_F(Capitalizer, LoadSettingsReplacesTheWordLists) {
  TCapitalizerObject cap = makeCapitalizer(2, " ", false, {"Old"}, {"new"});
  TCapitalizerSettings s;
  cap.LoadSettings({"Fresh"}, {"FRESH"}, s);
  // A pair left from the first load would give "new FRESH".
  EXPECT_EQ(cap.Capitalize("old fresh", true), "Old FRESH");
}

}  // namespace
