// The pattern engine: templates on real file names, the clean-up of names, match modes.

#include "templates/FilenameToTagSubUnit.h"

#include <gtest/gtest.h>

#include "fn2t_fixture.h"
#include "support/case_name.h"

namespace {

struct ApplyCase {
  const char* Name;      // what SetFileName gets
  const char* Template;  // UTF-8
  quint8 Mode;
  const char* Expected;  // Fields() after the match; nullptr when the template must not match
};

const ApplyCase kApplyCases[] = {
    // The usual shapes, several separators.
    {"01 - Artist Name - Song Title (Club Mix).mp3", "%ctr - %art - %tit (%rmx)", 0,
     "art=Artist Name|tit=Song Title|rmx=Club Mix|ctr=01"},
    {"01_-_Artist_-_Title.mp3", "%ctr_-_%art_-_%tit", 0, "art=Artist|tit=Title|ctr=01"},
    {"07. Artist - Title [Live].ogg", "%ctr. %art - %tit [%sti]", 0, "art=Artist|tit=Title|sti=Live|ctr=07"},
    {"(Artist)-Title  Extended.mp3", "(%art)-%tit  %rmx", 0, "art=Artist|tit=Title|rmx=Extended"},
    {"03-Artist feat Guest-Title (Mix 128bpm).mp3", "%ctr-%art feat %far-%tit (%rmx %bpmbpm)", 0,
     "art=Artist|far=Guest|tit=Title|rmx=Mix|ctr=03|bpm=128"},
    {"Artist - Album - 05 - Title.mp3", "%art - %alb - %ctr - %tit", 0, "art=Artist|tit=Title|alb=Album|ctr=05"},
    {"01 -  Artist  - Title .mp3", "%ctr -%art-%tit", 0, "art=Artist|tit=Title|ctr=01"},  // captures are trimmed
    // Letters of every script, precomposed or with combining marks; case-blind literals.
    {"Björk - Jóga (Remix Ñandú).mp3", "%art - %tit (%rmx)", 0, "art=Björk|tit=Jóga|rmx=Remix Ñandú"},
    {"Мумий Тролль - Утекай.mp3", "%art - %tit", 0, "art=Мумий Тролль|tit=Утекай"},
    {"Beyonce\xcc\x81 - Halo.mp3", "%art - %tit", 0, "art=Beyonce\xcc\x81|tit=Halo"},
    {"01 - Ärtist FEAT. Guest - Song.mp3", "%ctr - %art feat. %far - %tit", 0, "art=Ärtist|far=Guest|tit=Song|ctr=01"},
    {"Sigur Rós - Starálfur.ogg", "%art - %tit", 0, "art=Sigur Rós|tit=Starálfur"},
    {"BJÖRK - x.mp3", "björk - %tit", 0, "tit=x"},
    // Track numbers with a disc in front, years of exactly four digits.
    {"103 - Song.mp3", "%ctr - %tit", 0, "tit=Song|ctr=03|ccd=01"},
    {"003 - Song.mp3", "%ctr - %tit", 0, "tit=Song|ctr=03"},
    {"1203 - Song.mp3", "%ctr - %tit", 0, "tit=Song|ctr=203|ccd=01"},
    {"Song 1999.mp3", "%tit %rcy", 0, "tit=Song|rcy=1999"},
    {"Song 99.mp3", "%tit %rcy", 0, nullptr},
    {"Song (2001) 1999", "%tit (%rly) %rcy", 0, "tit=Song|rly=2001|rcy=1999"},
    {"04 of 12 - Song", "%ctr of %ttr - %tit", 0, "tit=Song|ctr=04|ttr=12"},
    {"Album CD2 of 3 - Song", "%alb CD%ccd of %tcd - %tit", 0, "tit=Song|alb=Album|ccd=2|tcd=3"},
    // Whole paths: "/" separates folders and no capture crosses it.
    {"/home/user/Music/Album/01 - Song.mp3", "%alb/%ctr - %tit", 0, "tit=Song|alb=Album|ctr=01"},
    {"/x/A - B.mp3", "%art - %tit", 0, "art=A|tit=B"},
    {"/mnt/Música/Sigur Rós - Ágætis byrjun/03 - Starálfur.ogg", "%art - %alb/%ctr - %tit", 0,
     "art=Sigur Rós|tit=Starálfur|alb=Ágætis byrjun|ctr=03"},
    {"C:\\Music\\A - B.mp3", "%art - %tit", 0, "art=A|tit=B"},
    // Greedy captures: the first one takes all it can.
    {"Artist - Title - Extra.mp3", "%art - %tit", 0, "art=Artist - Title|tit=Extra"},
    // Two captures of one code run together; %del throws its part away.
    {"A - B.mp3", "%art - %art", 0, "art=AB"},
    {"01 - www.junk.com - Song.mp3", "%ctr - %del - %tit", 0, "tit=Song|ctr=01|del=www.junk.com"},
    // Anchored (mode 1) the match starts at the first character; mode 0 finds it anywhere.
    {"xx 01 - Song.mp3", "%ctr - %tit", 1, nullptr},
    {"xx 01 - Song.mp3", "%ctr - %tit", 0, "tit=Song|ctr=01"},
    {"01 - Song.mp3", "%ctr - %tit", 1, "tit=Song|ctr=01"},
    // Codes are case-sensitive: "%ART" stays literal text (matched without regard to case)
    // and the captures after it still reach their own fields.
    {"100%art - Song.mp3", "100%ART - %tit", 0, "tit=Song"},
    {"10% - Song.mp3", "%ctr% - %tit", 0, "tit=Song|ctr=10"},
    // Expressions that do not compile fail quietly.
    {"Song.mp3", "*%tit", 0, nullptr},
    {"Song.mp3", "%tit{2,1}", 0, nullptr},
    {"", "%tit", 0, nullptr},
};

void PrintTo(const ApplyCase& c, std::ostream* os) {
  *os << '"' << c.Name << "\" with \"" << c.Template << "\", mode " << int(c.Mode);
}

class ApplyTemplateTable : public FilenameToTagTest, public ::testing::WithParamInterface<ApplyCase> {};

TEST_P(ApplyTemplateTable, FillsTheFieldsOfItsCodes) {
  const ApplyCase& c = GetParam();
  auto engine = Engine();
  engine->SetMatchMode(c.Mode);
  engine->SetFileName(QString::fromUtf8(c.Name));
  const bool matched = engine->ApplyTemplate(QString::fromUtf8(c.Template));
  EXPECT_EQ(matched, c.Expected != nullptr) << c.Name << " / " << c.Template;
  EXPECT_EQ(Fields(*engine), QString::fromUtf8(c.Expected ? c.Expected : "")) << c.Name << " / " << c.Template;
}

INSTANTIATE_TEST_SUITE_P(Names, ApplyTemplateTable, ::testing::ValuesIn(kApplyCases),
                         [](const auto& info) { return testnames::caseName(info.index, info.param.Name); });

TEST_F(FilenameToTagTest, AnEmptyTemplateKeepsTheLastFieldsAndAFailedOneClearsThem) {
  auto engine = Engine();
  engine->SetFileName(QStringLiteral("01 - Song.mp3"));
  ASSERT_TRUE(engine->ApplyTemplate(QStringLiteral("%ctr - %tit")));
  EXPECT_FALSE(engine->ApplyTemplate(QString()));
  EXPECT_EQ(Fields(*engine), "tit=Song|ctr=01");
  EXPECT_FALSE(engine->ApplyTemplate(QStringLiteral("%tit %rcy")));
  EXPECT_EQ(Fields(*engine), "");
}

TEST_F(FilenameToTagTest, OnlyThreeLetterExtensionsAreDropped) {
  const std::pair<const char*, const char*> cases[] = {
      {"song.mp3", "song"},     {"song.ogg", "song"}, {"song.flac", "song.flac"}, {"a.b.mp3", "a.b"},
      {".mp3", ""},             {"abc", "abc"},       {"/m/x.y/01 - Song.mp+", "/m/x.y/01 - Song"},
      {"Track 1.5", "Track 1.5"},
  };
  auto engine = Engine();
  for (const auto& [name, expected] : cases) {
    engine->SetFileName(QString::fromUtf8(name));
    EXPECT_EQ(engine->NameWithoutExtension, QString::fromUtf8(expected)) << name;
    EXPECT_EQ(engine->StrippedName, QString::fromUtf8(expected)) << name;
  }
}

TEST_F(FilenameToTagTest, TheNameIsCleanedByRemoveRemoveLastAndReplaceInThatOrder) {
  struct Case {
    QStringList Remove, RemoveLast, Replace, Replacement;
    const char* Name;
    const char* Stripped;
  };
  const Case cases[] = {
      {{"[www.site.com]"}, {}, {}, {}, "01 - Song [www.site.com]", "01 - Song "},
      {{"x"}, {}, {}, {}, "xXx", "X"},  // remove words compare letter case
      {{}, {"live"}, {}, {}, "Song Live", "Song "},
      {{}, {"live"}, {}, {}, "Live Song Live", "Live Song Live"},  // first occurrence is not at the end
      {{}, {"LIVE"}, {}, {}, "Song live", "Song "},
      {{}, {"ä"}, {}, {}, "Song Ä", "Song Ä"},  // only ASCII letters ignore case
      {{}, {""}, {}, {}, "Song", "Song"},
      {{}, {}, {"_"}, {" "}, "01_Song_Title", "01 Song Title"},
      {{"(Bonus)"}, {}, {"(B"}, {"(Bonus)"}, "A (B", "A (Bonus)"},  // a replacement may create a remove word
      {{}, {"mix"}, {"-"}, {" mix"}, "Song-", "Song mix"},            // remove-last runs before replace
      {{}, {}, {"_", "+"}, {" "}, "a_b+c", "a b+c"},                  // a word without a replacement stays
      {{""}, {}, {""}, {"x"}, "abc", "abc"},
  };
  auto engine = Engine();
  for (const Case& c : cases) {
    engine->RemoveWords = c.Remove;
    engine->RemoveLastWords = c.RemoveLast;
    engine->ReplaceWords = c.Replace;
    engine->ReplacementWords = c.Replacement;
    engine->SetFileName(QString::fromUtf8(c.Name));
    EXPECT_EQ(engine->StrippedName, QString::fromUtf8(c.Stripped)) << c.Name;
  }
}

TEST_F(FilenameToTagTest, RemoveLastWordsLeaveTheBlankForTheTrimmedCapture) {
  auto engine = Engine();
  engine->RemoveLastWords = {QStringLiteral("live")};
  engine->SetFileName(QStringLiteral("Artist - Song Live.mp3"));
  EXPECT_EQ(engine->StrippedName, "Artist - Song ");
  ASSERT_TRUE(engine->ApplyTemplate(QStringLiteral("%art - %tit")));
  EXPECT_EQ(engine->Title, "Song");
}

TEST_F(FilenameToTagTest, ExpressionsEscapeOnlyPathAndGroupCharacters) {
  auto engine = Engine();
  const QString text = QString::fromUtf8(R"(([^\\/:?*<>|][@,_\p{L}\p{M}¿`´'\d\s\-\.\+\&\!()]*))");
  EXPECT_EQ(engine->TemplateToRegExpr(QStringLiteral("%ctr. %tit (%rmx)")),
            QStringLiteral(R"(([\d]+)\. )") + text + QStringLiteral(R"( \()") + text + QStringLiteral(R"(\))"));
  EXPECT_EQ(engine->TemplateToRegExpr(QStringLiteral(R"(a\b[c]+*?{^$|)")), QStringLiteral(R"(a\\b\[c\]+*?{^$|)"));
  EXPECT_EQ(engine->TemplateToRegExpr(QStringLiteral("%rcy%rly%bpm%ttr")),
            QStringLiteral(R"(([\d]{4})([\d]{4})([\d]+)([\d]+))"));
  QStringList codes;
  engine->GetTemplateCodes(QStringLiteral("%ctr - %bpmbpm 100% %ar x%ti"), codes);
  EXPECT_EQ(codes, QStringList({"%ctr", "%bpm", "% %a", "%ti"}));
}

TEST_F(FilenameToTagTest, MatchModeChangesOnlyForZeroAndOne) {
  auto engine = Engine();
  engine->SetFileName(QStringLiteral("xx 01 - Song"));
  engine->SetMatchMode(1);
  engine->SetMatchMode(7);  // no option changes: still anchored
  EXPECT_EQ(engine->MatchMode, 7);
  EXPECT_FALSE(engine->ApplyTemplate(QStringLiteral("%ctr - %tit")));
  engine->SetMatchMode(0);
  EXPECT_TRUE(engine->ApplyTemplate(QStringLiteral("%ctr - %tit")));
}

}  // namespace
