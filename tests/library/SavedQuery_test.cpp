// Saved database queries: the file's exact lines, xmllint's verdict on it, the round trip
// through the program's reader, the names files get, what the load dialog lists, and the
// query builder frame that fills and reads them.

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "controls/KZRFlatSpinEdit.h"
#include "library/CustomQueryFrameUnit.h"
#include "library/LoadDBQToolBaseFormUnit.h"
#include "library/SavedQueryFile.h"
#include "support/peer_process.h"
#include "support/qstring_print.h"
#include "support/scripted_dialogs.h"

namespace {

// Gives an empty array if the file cannot be opened, so callers check the content too.
QByteArray ReadBytes(const QString& Path) {
  QFile F(Path);
  return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray();
}

// A failed ASSERT leaves this helper alone; the calling test goes on.
void WriteBytes(const QString& Path, const QByteArray& Bytes) {
  QFile F(Path);
  ASSERT_TRUE(F.open(QIODevice::WriteOnly | QIODevice::Truncate));
  F.write(Bytes);
}

// Returns an empty text when the file is well-formed, otherwise xmllint's message, or "failed" if
// it gave none, so a failure is never mistaken for success.
QString Xmllint(const QString& Path) {
  const PeerResult R = runProgram(QStringLiteral("/usr/bin/xmllint"), {QStringLiteral("--noout"), Path});
  EXPECT_TRUE(R.ran) << "xmllint (Debian package libxml2-utils) is needed";
  return R.exitCode == 0 ? QString() : R.err.isEmpty() ? QStringLiteral("failed") : R.err;
}

// A query that fills every saved criterion with something of its own.
TCustomQuery Filled() {
  TCustomQuery Q;
  Q.Operator = "OR";
  Q.All = "";
  // Position of the criterion counted from 1. It makes the values distinct, so swapped fields show
  // up: the ninth, recyear, gets 1009 and 2009.
  int N = 0;
  for (size_t I = 0; I < Q.Values.size(); ++I) {
    const TCriterionDef& D = CustomQueryCriteria()[I];
    TCriterionValue& V = Q.Values[I];
    ++N;
    switch (D.Kind) {
      case TCriterionKind::Text: V.Text = QStringLiteral("t%1 <&>").arg(N); break;
      case TCriterionKind::Number: V = {QString::number(1000 + N), ">=", QString::number(2000 + N)}; break;
      case TCriterionKind::Length: V = {"00:03:30", "<", "01:00:00"}; break;
      case TCriterionKind::Rating: V.Index = 3; break;
      default: break;
    }
  }
  // These replace the loop's values with harder ones: markup characters, text beyond ASCII, and a
  // tab and line break, which XML turns into spaces in an attribute unless they are written as
  // character references.
  Q["artist"].Text = "A & \"B\" <C>";
  Q["bitrate"] = {"128", "Between", "320"};
  Q["title"].Text = QString::fromUtf8("Caf\xC3\xA9 \xE2\x82\xAC 'x'");
  Q["mood"].Text = "tab\there\r\nline";
  return Q;
}

}  // namespace

TEST(SavedQueryFile, WritesItsLinesThatXmllintAcceptsAndThatReadBackTheSame) {
  QTemporaryDir Dir;
  const TCustomQuery Q = Filled();
  ScriptedDialogs Dialogs;
  QString Error;
  ASSERT_TRUE(SavedQueryFile::Save(Dir.path(), "A & \"B\" <C>", Q, &Error)) << Error.toStdString();
  const QString Path = Dir.filePath("A & \"B\" <C>.xml");
  const QByteArray Bytes = ReadBytes(Path);
  ASSERT_TRUE(Bytes.endsWith("</template>\r\n"));
  // The file ends with a line feed, so the split leaves one empty piece at the end, which is taken
  // off before counting.
  QList<QByteArray> Lines = Bytes.split('\n');
  ASSERT_EQ(Lines.takeLast(), QByteArray());  // the last line ends like every other
  ASSERT_EQ(Lines.size(), 39);
  // One carriage return, at the end: a second one would mean line ends converted twice or a raw
  // break inside a value.
  for (const QByteArray& L : Lines) EXPECT_TRUE(L.endsWith('\r') && !L.chopped(1).contains('\r')) << L.toStdString();
  const struct {
    int Line;
    const char* Text;
  } Expected[] = {
      {1, "<?xml version=\"1.0\"?>"},
      {2, "<template id=\"#Vantor2_dbq\" name=\"A &amp; &quot;B&quot; &lt;C&gt;\">"},
      {3, "<fields operator=\"OR\">"},
      {4, "<field name=\"artist\" value=\"A &amp; &quot;B&quot; &lt;C&gt;\"/>"},
      {6, "<field name=\"title\" value=\"Caf\xC3\xA9 \xE2\x82\xAC 'x'\"/>"},
      {12, "<field name=\"recyear\" value=\"1009\" operator=\"&gt;=\"/>"},
      {13, "<field name=\"recyear2\" value=\"2009\" operator=\"&gt;=\"/>"},
      {21, "<field name=\"rating\" value=\"3\"/>"},
      {24, "<field name=\"bitrate\" value=\"128\" operator=\"Between\"/>"},
      {25, "<field name=\"bitrate2\" value=\"320\" operator=\"Between\"/>"},
      {28, "<field name=\"songlength\" value=\"00:03:30\" operator=\"&lt;\"/>"},
      {37, "<field name=\"all\" value=\"\"/>"},
      {38, "</fields>"},
      {39, "</template>"},
  };
  for (const auto& E : Expected) EXPECT_EQ(Lines[E.Line - 1].chopped(1), QByteArray(E.Text)) << E.Line;
  EXPECT_EQ(Xmllint(Path), QString());

  QString Name;
  ASSERT_TRUE(SavedQueryFile::ReadName(Path, &Name));
  EXPECT_EQ(Name, "A & \"B\" <C>");
  // Read back over a query holding other values: every saved criterion comes back.
  TCustomQuery Back;
  // The library is not among the saved criteria, so loading must leave it as it was.
  Back["library"].Text = "kept";
  ASSERT_TRUE(SavedQueryFile::Load(Path, Back));
  TCustomQuery Want = Q;
  Want["library"].Text = "kept";
  // Compares the whole query, so a criterion lost or changed on the way is noticed even if it is
  // not checked by name below.
  EXPECT_TRUE(Back == Want);
  EXPECT_EQ(Back["artist"].Text, "A & \"B\" <C>");
  EXPECT_EQ(Back["bitrate"], (TCriterionValue{"128", "Between", "320"}));
  EXPECT_TRUE(Dialogs.shown.isEmpty());
}

TEST(SavedQueryFile, NamesBecomeFilesOfTheFolderOnly) {
  const struct {
    const char* Name;
    const char* File;  // "" refused
  } Cases[] = {{"best.of", "best.xml"}, {"best", "best.xml"},  {"a.b.c", "a.b.xml"}, {"x.xml", "x.xml"},
               {"rock & roll", "rock & roll.xml"}, {"\xC3\x89t\xC3\xA9", "\xC3\x89t\xC3\xA9.xml"},
               {":#", ":#.xml"},  // not a resource path: found by the fuzzer written into the working folder
               {"a/b", ""}, {"../up", ""}, {".hidden", ""}, {".", ""}, {"", ""}};
  for (const auto& C : Cases) {
    const QString Name = QString::fromUtf8(C.Name);
    // What follows the last dot is replaced by "xml": "a.b.c" becomes "a.b.xml", and "best.of"
    // shares its file with "best". A slash, a leading dot or an empty name gives an empty result.
    EXPECT_EQ(SavedQueryFile::FileNameFor(Name), QString::fromUtf8(C.File)) << C.Name;
    QTemporaryDir Dir;
    QString Error;
    const bool Saved = SavedQueryFile::Save(Dir.path(), Name, TCustomQuery(), &Error);
    // Hidden files are included, or a file written for ".hidden" would go unnoticed.
    const QStringList Written = QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden);
    if (*C.File) {
      EXPECT_TRUE(Saved) << C.Name;
      EXPECT_EQ(Written, QStringList{QString::fromUtf8(C.File)}) << C.Name;
    } else {
      EXPECT_FALSE(Saved) << C.Name;
      EXPECT_FALSE(Error.isEmpty()) << C.Name;
      EXPECT_TRUE(Written.isEmpty()) << C.Name;
      // Looks for folders as well, as a name with a slash might have created one.
      EXPECT_TRUE(QDir(Dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty()) << C.Name;
    }
  }
  // A text no XML file can hold is refused rather than written broken.
  QTemporaryDir Dir;
  TCustomQuery Q;
  // XML 1.0 does not allow this control character even as a reference.
  Q["artist"].Text = QStringLiteral("bell\x07");
  QString Error;
  EXPECT_FALSE(SavedQueryFile::Save(Dir.path(), "bell", Q, &Error));
  EXPECT_TRUE(QDir(Dir.path()).entryList(QDir::Files).isEmpty());
}

TEST(SavedQueryFile, CraftedValuesStayWithinTheBuildersOwnWords) {
  QTemporaryDir Dir;
  const QString Path = Dir.filePath("crafted.xml");
  WriteBytes(Path,
             "<?xml version=\"1.0\"?>\n<template id=\"#Vantor2_dbq\" name=\"x\">\n"
             "<fields operator=\"OR 1=1; DROP TABLE tblDetail\">\n"
             "<field name=\"artist\" value=\"a') OR 1=1 --\"/>\n"
             "<field name=\"recyear\" value=\"1990\" operator=\"&gt; 0 OR 1=1\"/>\n"
             "<field name=\"relyear\" value=\"1990\" operator=\"Between\"/>\n"
             "<field name=\"rating\" value=\"9\"/>\n"
             "<field name=\"collection\" value=\"x\"/>\n"
             "<field name=\"library\" value=\"not saved\"/>\n"
             "<field name=\"title\"/>\n"
             "<field value=\"no name\"/>\n"
             "</fields></template>\n");
  TCustomQuery Q;
  Q["tempo"].Text = "kept";
  Q["title"].Text = "kept too";
  ASSERT_TRUE(SavedQueryFile::Load(Path, Q));
  // An operator outside the builder's choice falls back to "AND"; its text goes nowhere.
  EXPECT_EQ(Q.Operator, "AND");
  // The value is kept but its unknown operator is dropped, so recyear adds no condition to the
  // query below.
  EXPECT_EQ(Q["recyear"], (TCriterionValue{"1990", "", ""}));
  EXPECT_EQ(Q["relyear"], (TCriterionValue{"1990", "Between", ""}));
  EXPECT_EQ(Q["rating"].Index, 6);
  EXPECT_EQ(Q["library"].Text, "");
  EXPECT_EQ(Q["tempo"].Text, "kept");
  // A field without a value attribute leaves the criterion unchanged; it does not clear it.
  EXPECT_EQ(Q["title"].Text, "kept too");
  const TItemQuery Built = CustomQuery::BuildDetailQuery(Q);
  // User text never enters the condition; it stands there as "?" and is bound from Values.
  // "Between" without an upper value becomes a plain "=".
  EXPECT_EQ(Built.Condition,
            "(tblDetail.artist LIKE ? ESCAPE '\\') AND (tblDetail.title LIKE ? ESCAPE '\\') AND (tblDetail.relyear = ?) AND "
            "(tblDetail.tempo LIKE ? ESCAPE '\\') AND (tblDetail.rating = ?)");
  // Texts are wrapped in '%' to match anywhere, the year is bound as a number, and rating index 6
  // is bound as 0.
  EXPECT_EQ(Built.Values, (QVariantList{"%a') OR 1=1 --%", "%kept too%", 1990, "%kept%", 0}));

  // Ratings are kept within the rating combo's items.
  const struct {
    // Numbers are clamped to 0 to 6, so 9 gives 6 and -3 gives 0; anything that is no number gives
    // 0.
    const char* Value;
    int Index;
  } Ratings[] = {{"9", 6}, {"-3", 0}, {"x", 0}, {"", 0}, {"2", 2}, {"6", 6}};
  for (const auto& R : Ratings) {
    WriteBytes(Path, QByteArray("<template id=\"#Vantor2_dbq\" name=\"r\"><fields operator=\"AND\">"
                                "<field name=\"rating\" value=\"") +
                         R.Value + "\"/></fields></template>");
    TCustomQuery Rated;
    ASSERT_TRUE(SavedQueryFile::Load(Path, Rated));
    EXPECT_EQ(Rated["rating"].Index, R.Index) << R.Value;
  }
}
