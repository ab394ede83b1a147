// The rename placeholder language and the one name sanitiser of the rename wizard.

#include <gtest/gtest.h>

#include "support/qstring_print.h"
#include "templates/ParseClassUnit.h"
#include "templates/RenameNameRules.h"

namespace {

// Checks how a rename template is put together from field rows, filled with tag values and turned
// into names a file system takes. Each row of the first table gets a fresh TParseObject, which is
// given its switches and empty texts, then its values, then the padding, before BuildTemplate
// makes the pattern and Expand fills it. The later tests go below that path: SanitizeComponent
// takes one name component, and CheckedRelativeName takes a typed name with sub folders and
// refuses one that would leave the folder.
TRenameField F(const char* name, const char* prefix = "", const char* suffix = "", const char* empty = "") {
  return {QString::fromUtf8(name), QString::fromUtf8(prefix), QString::fromUtf8(suffix), QString::fromUtf8(empty)};
}

struct Value {
  const char* placeholder;
  const char* text;
};

TEST(ParseObject, BuildsAndExpandsTemplates) {
  struct Case {
    const char* what;
    std::vector<Value> values;
    std::vector<TRenameField> fields;
    bool exclude, pad, deleteIllegal;
    const char* expected;
  };
  // Without exclude the last suffix stays and only the blank at the very end goes: "A - T - "
  // becomes "A - T -". With exclude an empty field takes its prefix and suffix along, and the
  // suffix left at the end is cut too, so an empty title leaves just "A". A slash in a value
  // becomes an underscore or is deleted.
  const Case cases[] = {
      {"two fields",
       {{"%Artist%", "A"}, {"%Title%", "T"}},
       {F("Artist", "", " - "), F("Title", "", " - ")},
       false,
       false,
       false,
       "A - T -"},
      {"exclude drops an empty title and the last suffix",
       {{"%Artist%", "A"}},
       {F("Artist", "", " - "), F("Title", "", " - ")},
       true,
       false,
       false,
       "A"},
      {"no track: 0 counts as empty with exclude",
       {{"%CurrentTrack%", "0"}, {"%Title%", "T"}},
       {F("Current Track", "[", "] "), F("Title")},
       true,
       false,
       false,
       "T"},
      {"no track: 0 stays without exclude",
       {{"%CurrentTrack%", "0"}, {"%Title%", "T"}},
       {F("Current Track", "", " "), F("Title")},
       false,
       false,
       false,
       "0 T"},
      {"padding",
       {{"%CurrentTrack%", "7"}, {"%MaxTrack%", "12"}},
       {F("Current Track", "", "-"), F("Total Tracks")},
       false,
       true,
       false,
       "07-12"},
      {"path: folders never", {{"%Path%", "/m/a b/"}}, {F("Path")}, false, false, false, "_m_a b_"},
      {"path: deleted", {{"%Path%", "/m/a b/"}}, {F("Path")}, false, false, true, "ma b"},
      {"whole CD slash", {{"%WholeCD%", "01/02"}}, {F("CD")}, false, false, false, "01_02"},
      {"single-character suffix removed",
       {{"%Artist%", "A"}, {"%Title%", "T"}},
       {F("Artist", "", "_"), F("Title", "", "_")},
       true,
       false,
       false,
       "A_T"},
      {"undefined row adds prefix and suffix",
       {{"%Artist%", "A"}},
       {F("Artist"), F("[Undefined]", "(", ")")},
       false,
       false,
       false,
       "A()"},
      {"undefined row adds nothing with exclude",
       {{"%Artist%", "A"}},
       {F("Artist"), F("[Undefined]", "(", ")")},
       true,
       false,
       false,
       "A"},
      {"empty text of the field fills",
       {{"%Artist%", "A"}},
       {F("Artist", "", " - "), F("Album", "", "", "NoAlbum")},
       false,
       false,
       false,
       "A - NoAlbum"},
      {"tag value with a folder", {{"%Artist%", "AC/DC"}}, {F("Artist")}, false, false, false, "AC_DC"},
      {"placeholder text in a value stays literal",
       {{"%Title%", "%Album%"}, {"%Album%", "X"}},
       {F("Title")},
       false,
       false,
       false,
       "%Album%"},
      {"empty list", {}, {}, false, false, false, ""},
  };
  for (const Case& c : cases) {
    TParseObject p;
    p.UseFieldEmptyTexts = true;
    p.ExcludeEmptyFields = c.exclude;
    p.DeleteIllegalChars = c.deleteIllegal;
    for (const TRenameField& f : c.fields) p.SetEmptyText(f.Name, f.EmptyText);
    for (const Value& v : c.values) p.SetValue(QLatin1String(v.placeholder), QString::fromUtf8(v.text));
    // Padding comes after the values are in place; in its row the track 7 becomes 07 beside a
    // total of 12.
    if (c.pad) p.PadNumbers();
    EXPECT_EQ(p.Expand(p.BuildTemplate(c.fields)), QString::fromUtf8(c.expected)) << c.what;
  }
}

TEST(ParseObject, FindsPlaceholdersInAnyCaseAndKnowsItsNames) {
  TParseObject p;
  p.SetValue(QStringLiteral("%Artist%"), QStringLiteral("A"));
  p.SetValue(QStringLiteral("%ArtistSO%"), QStringLiteral("S"));
  // The lookup ignores case and takes the whole word between the percent signs, so %artistso%
  // gives S and is not read as %Artist%. The unknown %Nope% stays as typed, and the bars of the
  // template come out as underscores.
  EXPECT_EQ(p.Expand(QStringLiteral("%ARTIST%|%artistso%|%Nope%")), QStringLiteral("A_S_%Nope%"));
  EXPECT_EQ(TParseObject::DisplayNames().size(), TParseObject::PlaceholderCount);
  EXPECT_EQ(TParseObject::FolderDisplayNames().size(), 45);
  // No placeholder belongs to [Undefined], which is why such a row can add only its prefix and
  // suffix, as in "A()" above.
  EXPECT_EQ(TParseObject::GetPlaceholder(QStringLiteral("[Undefined]")), QString());
  EXPECT_EQ(TParseObject::GetPlaceholder(QStringLiteral("Original Album")), QStringLiteral("%OriginalTitle%"));
  EXPECT_FALSE(p.HasValue(QStringLiteral("Artist")));
  // "00" counts as no value here, yet it is stored text, so the filling below leaves it as it is.
  p.SetValue(QStringLiteral("%MaxCD%"), QStringLiteral("00"));
  EXPECT_FALSE(p.HasValue(QStringLiteral("%MaxCD%")));
  p.FillEmptyValues(true);
  EXPECT_EQ(p.Value(QStringLiteral("%Album%")), QStringLiteral("Unknown"));
  EXPECT_EQ(p.Value(QStringLiteral("%FileName%")), QString()) << "file name and path are never filled";
  EXPECT_EQ(p.Value(QStringLiteral("%MaxCD%")), QStringLiteral("00")) << "a number is not an empty text";
}

TEST(NameRules, OneComponentNeverNamesAFolderOrNothing) {
  const QString longE = QString(300, QChar(u'é'));  // two bytes each
  struct Case {
    QString in;
    bool deleteIllegal;
    QString expected;
  };
  // The cut is taken out of the stem so that the extension survives: 255 - 1 - 4 leaves 250 bytes,
  // which is 125 letters. With deletion on, "/" has nothing left, and an empty result is replaced
  // by one underscore just as "." and ".." are.
  const Case cases[] = {
      {QStringLiteral("AC/DC.mp3"), false, QStringLiteral("AC_DC.mp3")},
      {QStringLiteral("a\\b:c*d?e\"f<g>h|i"), false, QStringLiteral("a_b_c_d_e_f_g_h_i")},
      {QStringLiteral("a/b"), true, QStringLiteral("ab")},
      {QStringLiteral(".."), false, QStringLiteral("_")},
      {QStringLiteral("."), false, QStringLiteral("_")},
      {QString(), false, QStringLiteral("_")},
      {QStringLiteral("/"), true, QStringLiteral("_")},
      {QStringLiteral("a\tb\nc\x7f"), false, QStringLiteral("a_b_c_")},
      {QStringLiteral("x") + longE + QStringLiteral(".mp3"), false,
       QStringLiteral("x") + QString(125, QChar(u'é')) + QStringLiteral(".mp3")},  // 1 + 250 + 4 bytes
      {QString(260, QChar(u'a')), false, QString(255, QChar(u'a'))},
  };
  for (const Case& c : cases) {
    const QString out = SanitizeComponent(c.in, c.deleteIllegal);
    EXPECT_EQ(out, c.expected) << c.in.toStdString();
    EXPECT_LE(out.toUtf8().size(), MaxComponentBytes);
  }
  // A cut inside a four-byte letter keeps the letter whole or drops it.
  const QString clef = QString::fromUtf8("\xF0\x9D\x84\x9E");
  // 253 + 4 is 257 bytes; a plain cut at 255 would keep half of the letter and give broken UTF-8,
  // so the result ends at 253.
  const QString cut = SanitizeComponent(QString(253, QChar(u'a')) + clef);
  EXPECT_EQ(cut, QString(253, QChar(u'a')));
}

TEST(NameRules, TypedNamesMayAddSubFoldersButNeverLeave) {
  struct Case {
    const char* in;
    bool ok;
    const char* out;
  };
  // Both slashes part components, and a leading one is refused as an absolute path. A ".." at the
  // start or in the middle is refused, while a "." in the middle is only turned into an
  // underscore.
  const Case cases[] = {
      {"new.mp3", true, "new.mp3"},     {"sub\\new.mp3", true, "sub/new.mp3"},
      {"a/b/c.mp3", true, "a/b/c.mp3"}, {"../x.mp3", false, ""},
      {"a/../../x", false, ""},         {"/etc/x.mp3", false, ""},
      {"\\x.mp3", false, ""},           {"a/./b", true, "a/_/b"},
      {"a?/b", true, "a_/b"},
  };
  for (const Case& c : cases) {
    // The start text shows that a refusal leaves the output as it was.
    QString out = QStringLiteral("untouched");
    EXPECT_EQ(CheckedRelativeName(QString::fromUtf8(c.in), &out), c.ok) << c.in;
    EXPECT_EQ(out, c.ok ? QString::fromUtf8(c.out) : QStringLiteral("untouched")) << c.in;
  }
}

}  // namespace
