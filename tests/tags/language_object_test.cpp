/*
 * Checks the language table behind TLANObject: its code and name lists run in parallel, and
 * lookups in both directions must agree with them.
 */
#include <gtest/gtest.h>

#include "tags/language_object.h"

namespace {

TEST(LanguageList, HoldsAllEntriesInCodeOrderWithDuplicates) {
  TLANObject lan;
  ASSERT_EQ(lan.LanguageCodes().size(), 427);
  ASSERT_EQ(lan.LanguageNames().size(), 427);
  // Filled beforehand so that a FillStrings that appends would leave 428 entries, not 427.
  QStringList filled{"left over"};
  lan.FillStrings(filled);
  EXPECT_EQ(filled.size(), 427);
  EXPECT_EQ(filled, lan.LanguageNames());
  EXPECT_EQ(filled.count("Albanian"), 2);
  EXPECT_EQ(lan.LanguageCodes().first(), "aar");
  EXPECT_EQ(lan.LanguageCodes().last(), "zun");
  // Less-or-equal, since equal neighbouring codes are allowed.
  for (qsizetype i = 1; i < lan.LanguageCodes().size(); ++i)
    EXPECT_LE(lan.LanguageCodes().at(i - 1), lan.LanguageCodes().at(i)) << i;
}

TEST(LanguageList, LooksUpBothWaysCaseBlindTakingTheFirstMatch) {
  TLANObject lan;
  struct Case {
    const char* code;
    QString name;
  };
  // Unknown and empty codes give an empty name, not an error.
  const Case codeToName[] = {
      {"eng", "English"}, {"ENG", "English"}, {"xxx", ""}, {"", ""},
      {"ine", "Indo-European (Other)"}, {"mak", "Macedonian"}, {"ssw", "Siswant"},
      {"vol", QString::fromUtf8("Volap\xc3\xbck")},
  };
  for (const Case& c : codeToName) EXPECT_EQ(lan.CodeToName(c.code), c.name) << c.code;

  // "Albanian" stands in the list twice; the entry first in code order, "alb", must win.
  const Case nameToCode[] = {
      {"sve", "Swedish"}, {"eng", "english"}, {"alb", "Albanian"}, {"deu", "German"},
      {"fra", "French"},  {"", "Klingon"},    {"", ""},
  };
  for (const Case& c : nameToCode) EXPECT_EQ(lan.NameToCode(c.name), c.code) << qPrintable(c.name);
}

}  // namespace
