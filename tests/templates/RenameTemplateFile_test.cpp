// The rename-template file: exact bytes, what xmllint reads in it, the round trip, and the
// files that do not load.

#include "templates/RenameTemplateFile.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "support/file_bytes.h"
#include "support/peer_process.h"
#include "support/qstring_print.h"

namespace {

// Saves and loads rename templates and pins down both the bytes on disk and the reaction to files
// that do not fit. Sample supplies values that need escaping, and the tests write them to a file
// in a temporary folder. SaveRenameTemplate reports failure by its return value and an error text,
// while LoadRenameTemplate throws TRenameTemplateError and writes into a template the caller owns.
// RenameTemplateName gives just the name, or nullopt for a file that does not load.
TRenameTemplate Sample() {
  TRenameTemplate t;
  t.Name = QStringLiteral("a&b");
  t.Fields = {{QStringLiteral("Artist"), QStringLiteral("<"), QStringLiteral(" - "), QStringLiteral("é")},
              {QStringLiteral("Title"), QStringLiteral("\t"), QStringLiteral("\"x\""), QString()}};
  t.DeleteIllegal = true;
  t.ExcludeEmptyFields = true;
  t.UseFolderGen = true;
  t.Levels = {QStringLiteral("Artist"), QStringLiteral("Album")};
  t.EmptyText = QStringLiteral("None");
  t.DestinationDir = QStringLiteral("/music/");
  t.Copy = true;
  return t;
}

// GoogleTest builds a new fixture for each test, so no test sees the file of another; the folder
// goes with the fixture.
class RenameTemplateFile : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  QString Path(const char* name = "t.xml") const { return dir.path() + u'/' + QLatin1String(name); }
};

TEST_F(RenameTemplateFile, IsWrittenInExactBytes) {
  ASSERT_TRUE(SaveRenameTemplate(Path(), Sample()));
  // "<" is escaped twice: first to "&lt;", then its ampersand again, which gives "&amp;lt;". The
  // tab and the outer blanks are written as character references, because an XML reader turns a
  // plain tab in an attribute into a blank. The template's EmptyText goes to the folder
  // generator's options, not to empty_text.
  const QByteArray expected =
      "<?xml version=\"1.0\"?>\r\n"
      "<template id=\"#Vantor2_rename_template\" name=\"a&amp;b\">\r\n"
      "<fields>\r\n"
      "<field name=\"Artist\" prefix=\"&amp;lt;\" suffix=\"&#32;-&#32;\" emptytext=\"\xC3\xA9\"/>\r\n"
      "<field name=\"Title\" prefix=\"&#9;\" suffix=\"&quot;x&quot;\" emptytext=\"\"/>\r\n"
      "</fields>\r\n"
      "<options>\r\n"
      "<option name=\"delete_illegal\" value=\"1\"/>\r\n"
      "<option name=\"padding\" value=\"0\"/>\r\n"
      "<option name=\"exclude_emptyfields\" value=\"1\"/>\r\n"
      "<option name=\"empty_text\" value=\"\"/>\r\n"
      "</options>\r\n"
      "<foldergen usefoldergen=\"1\">\r\n"
      "<fields>\r\n"
      "<field name=\"Artist\"/>\r\n"
      "<field name=\"Album\"/>\r\n"
      "</fields>\r\n"
      "<options>\r\n"
      "<option name=\"EmptyText\" value=\"None\"/>\r\n"
      "<option name=\"DestinationDir\" value=\"/music/\"/>\r\n"
      "<option name=\"CopyMethod\" value=\"copy\"/>\r\n"
      "</options>\r\n"
      "</foldergen>\r\n"
      "</template>\r\n";
  EXPECT_EQ(readFileBytes(Path()), expected);
  // An independent reader sees the tab as a tab and the escaped bracket as written.
  const PeerResult tab =
      runProgram(QStringLiteral("/usr/bin/xmllint"),
                 {QStringLiteral("--xpath"), QStringLiteral("string(//fields/field[2]/@prefix)"), Path()});
  ASSERT_TRUE(tab.ran) << "xmllint (Debian package libxml2-utils) is needed";
  EXPECT_EQ(tab.exitCode, 0);
  EXPECT_EQ(tab.out, QStringLiteral("\t\n"));  // xmllint ends its answer with a line feed
  const PeerResult name = runProgram(QStringLiteral("/usr/bin/xmllint"),
                                     {QStringLiteral("--xpath"), QStringLiteral("string(/template/@name)"), Path()});
  EXPECT_EQ(name.out, QStringLiteral("a&b\n"));
}

TEST_F(RenameTemplateFile, RoundTripsEveryValue) {
  TRenameTemplate t = Sample();
  // A plain line break in an attribute would be read back as a blank, so this value survives only
  // if it is written escaped.
  t.Fields.push_back(
      {QStringLiteral("Album"), QStringLiteral("a@b > c"), QStringLiteral("'"), QStringLiteral("line\r\nbreak")});
  ASSERT_TRUE(SaveRenameTemplate(Path(), t));
  TRenameTemplate back;
  LoadRenameTemplate(Path(), back);
  EXPECT_EQ(back, t);
  EXPECT_EQ(RenameTemplateName(Path()), std::optional<QString>(QStringLiteral("a&b")));
}

TEST_F(RenameTemplateFile, ReadsOlderAndForeignFiles) {
  struct Case {
    const char* what;
    const char* text;
    const char* error;  // nullptr: loads
  };
  const Case cases[] = {
      {"another id", "<template id=\"#other\" name=\"x\"><fields/></template>", "Invalid ID"},
      {"not XML", "<template id=", "Error in template."},
      {"a document type", "<!DOCTYPE t [<!ENTITY e \"x\">]><template id=\"#Vantor2_rename_template\"/>",
       "Error in template."},
      {"missing file", nullptr, "Error in template."},
  };
  for (const Case& c : cases) {
    // Without this the last case would find the file written by the case before it.
    QFile::remove(Path());
    if (c.text) writeFile(Path(), c.text);
    TRenameTemplate t;
    try {
      LoadRenameTemplate(Path(), t);
      // Reached only when the load did not throw, which each of these files must cause.
      ADD_FAILURE() << c.what << " loaded";
    } catch (const TRenameTemplateError& e) {
      EXPECT_STREQ(e.what(), c.error) << c.what;
    }
    EXPECT_EQ(RenameTemplateName(Path()), std::nullopt) << c.what << " is left out of the list";
  }

  writeFile(Path(),
            "<?xml version=\"1.0\"?><template id=\"#Vantor2_rename_template\" name=\"old\">\n"
            "<fields><field name=\"Artist\" suffix=\"-\"/><field name=\"\"/></fields>\n"
            "<options><option name=\"exclude_emptyfields\" value=\"0\"/></options></template>");
  TRenameTemplate t;
  // Set to the opposite of what the file says, so that a load that ignores the option shows up.
  t.ExcludeEmptyFields = true;
  t.Padding = true;  // the file has no padding option: left as it was
  t.DestinationDir = QStringLiteral("/keep/");
  LoadRenameTemplate(Path(), t);
  ASSERT_EQ(t.Fields.size(), 1u) << "a field without a name is skipped";
  // A missing prefix becomes an empty text, but a missing emptytext becomes the words "Empty
  // Text".
  EXPECT_EQ(t.Fields[0],
            (TRenameField{QStringLiteral("Artist"), QString(), QStringLiteral("-"), QStringLiteral("Empty Text")}));
  EXPECT_FALSE(t.ExcludeEmptyFields);
  EXPECT_TRUE(t.Padding);
  EXPECT_EQ(t.DestinationDir, QStringLiteral("/keep/"));
}

TEST_F(RenameTemplateFile, RefusesUnsafeNamesAndUnwritableValues) {
  // Two dots in a row are refused even inside a name, as in "x..y".
  for (const char* bad : {"", "a/b", "a\\b", "..", "x..y"})
    EXPECT_FALSE(IsValidTemplateName(QString::fromUtf8(bad))) << bad;
  EXPECT_TRUE(IsValidTemplateName(QStringLiteral("My template")));
  writeFile(Path(), "old");
  TRenameTemplate t = Sample();
  // XML 1.0 has no way to write the bell character, not even as a reference, so the save has to
  // fail.
  t.Name = QStringLiteral("bell\a");
  QString error;
  EXPECT_FALSE(SaveRenameTemplate(Path(), t, &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(readFileBytes(Path()), QByteArray("old")) << "a failed save leaves the old file";
}

}  // namespace
