// The settings file "fn2tsettings.xml": written for any XML reader, read back exactly,
// and never replaced when it could not be read.

#include <QDir>
#include <gtest/gtest.h>

#include "fn2t_fixture.h"
#include "support/peer_process.h"
#include "templates/FN2TConstantsUnit.h"

namespace {

// The document as Python's own XML reader sees it: the root's name and id, then one
// [name, text] line per option.
QStringList ReadByPeer(const QString& file) {
  // With --noout xmllint only parses, and its exit code is non-zero when the file is not
  // well-formed. This gives a second parser's opinion beside Python's.
  const PeerResult lint = runProgram("/usr/bin/xmllint", {"--noout", file});
  EXPECT_TRUE(lint.ran) << "xmllint (libxml2-utils) is missing";
  EXPECT_EQ(lint.exitCode, 0) << lint.err.toStdString();
  // json.dumps puts quotes round each text, so blanks at its ends can be seen, and escapes
  // newlines, so one option stays one output line. ensure_ascii=False keeps accented letters as
  // they are for the comparison.
  const PeerResult read = runPython(
      "import sys, json, xml.dom.minidom as m\n"
      "r = m.parse(sys.argv[1]).documentElement\n"
      "print(r.tagName, r.getAttribute('id'))\n"
      "for o in r.getElementsByTagName('option'):\n"
      "    t = ''.join(n.data for n in o.childNodes if n.nodeType == n.TEXT_NODE)\n"
      "    print(json.dumps([o.getAttribute('name'), t], ensure_ascii=False))\n",
      {file});
  EXPECT_TRUE(read.ran) << "python3 is missing";
  EXPECT_EQ(read.exitCode, 0) << read.err.toStdString();
  return read.out.split(u'\n', Qt::SkipEmptyParts);
}

class SettingsFile : public FilenameToTagTest {
 protected:
  // The last check compares with the plain name templates, so this helper fits only an engine made
  // without the full path mode, which has other built-in candidates.
  static void ExpectEmptyLists(const TFilenameToTagSubClass& e) {
    EXPECT_TRUE(e.ReplaceWords.isEmpty());
    EXPECT_TRUE(e.ReplacementWords.isEmpty());
    EXPECT_TRUE(e.UserTemplates.isEmpty());
    EXPECT_TRUE(e.RemoveWords.isEmpty());
    EXPECT_TRUE(e.RemoveLastWords.isEmpty());
    EXPECT_EQ(e.Candidates, BuiltInTemplates());
  }
};

TEST_F(SettingsFile, ListsRoundTripThroughAFileEveryReaderAccepts) {
  {
    // The inner scope destroys this engine before the file is examined, so the second engine below
    // can get its lists only from disk.
    auto engine = Engine(true);
    EXPECT_TRUE(engine->SettingsLoaded());  // no file yet
    // The two replace lists pair up by position: " " becomes "_", "_" becomes " ", and the literal
    // text "&amp;" becomes "&". The last pair shows whether escaping is done exactly once each
    // way, since "&amp;" must not come back as "&".
    engine->ReplaceWords = {" ", "_", "&amp;"};
    engine->ReplacementWords = {"_", " ", "&"};
    engine->UserTemplates = {"%ctr - %art <%tit>", QString::fromUtf8("%art – %tit \"live\"")};
    engine->RemoveWords = {" ", QString::fromUtf8("[www.ünïcödé.日本]")};
    engine->RemoveLastWords = {"live", " (Bonus) "};
    ASSERT_TRUE(engine->SaveSettings()) << engine->SettingsError().toStdString();
  }
  const QByteArray bytes = ReadSettings();
  EXPECT_TRUE(bytes.startsWith("<template id=\"#vt2fn2ttemplate\">\n  <options>\n    <option ")) << bytes.constData();
  EXPECT_TRUE(bytes.contains(QString::fromUtf8("[www.ünïcödé.日本]").toUtf8()));  // UTF-8, not references
  // Three words, three replacements, two templates, two remove words and two remove-last words
  // make 12 options. The other 4 lines are the opening and closing tags of template and options.
  EXPECT_EQ(bytes.count('\n'), 12 + 4);  // one element a line
  // A lone blank is written as "%space" in the two replace lists but as a plain blank among the
  // remove words. Blanks at the ends of a longer entry, as in " (Bonus) ", must survive too.
  EXPECT_EQ(ReadByPeer(SettingsPath()),
            QStringList({
                "template #vt2fn2ttemplate",
                R"(["FN2T Replace Original Words", "%space"])",
                R"(["FN2T Replace Original Words", "_"])",
                R"(["FN2T Replace Original Words", "&amp;"])",
                R"(["FN2T Replace Replacement Words", "_"])",
                R"(["FN2T Replace Replacement Words", "%space"])",
                R"(["FN2T Replace Replacement Words", "&"])",
                R"(["FN2T User Defined Template", "%ctr - %art <%tit>"])",
                QString::fromUtf8(R"(["FN2T User Defined Template", "%art – %tit \"live\""])"),
                R"(["FN2T Remove Words", " "])",
                QString::fromUtf8(R"(["FN2T Remove Words", "[www.ünïcödé.日本]"])"),
                R"(["FN2T Remove Last Words", "live"])",
                R"(["FN2T Remove Last Words", " (Bonus) "])",
            }));

  auto again = Engine(true);
  EXPECT_TRUE(dialogs.shown.isEmpty());
  EXPECT_EQ(again->ReplaceWords, QStringList({" ", "_", "&amp;"}));
  EXPECT_EQ(again->ReplacementWords, QStringList({"_", " ", "&"}));
  EXPECT_EQ(again->UserTemplates,
            QStringList({"%ctr - %art <%tit>", QString::fromUtf8("%art – %tit \"live\"")}));
  EXPECT_EQ(again->RemoveWords, QStringList({" ", QString::fromUtf8("[www.ünïcödé.日本]")}));
  EXPECT_EQ(again->RemoveLastWords, QStringList({"live", " (Bonus) "}));
  EXPECT_EQ(again->Candidates.mid(0, 2), again->UserTemplates);
  // The two user templates stand in front of the 130 built-in ones of the full path mode.
  EXPECT_EQ(again->Candidates.size(), 2 + 130);
}

TEST_F(SettingsFile, AMissingFileMeansEmptyListsAndIsWrittenWhenTheEngineGoes) {
  {
    // Nothing calls SaveSettings here, so the file read after this scope can come only from the
    // engine's destruction.
    auto engine = Engine();
    ExpectEmptyLists(*engine);
    EXPECT_EQ(engine->SettingsFolder, folder.path() + u'/');
  }
  EXPECT_TRUE(dialogs.shown.isEmpty());
  // Empty lists still give a complete document: the root line is there and no option lines follow
  // it.
  EXPECT_EQ(ReadByPeer(SettingsPath()), QStringList{"template #vt2fn2ttemplate"});
}

TEST_F(SettingsFile, EntriesAreReadByNameInDocumentOrderAndTheRestIsIgnored) {
  // Names are compared exactly, so the lower-case "fn2t remove words" is dropped, as are the note
  // and the option without a name. "%space" is read back as " ", and "b &amp; " joined with the
  // CDATA part gives "b & <c>". The extra description attribute does no harm.
  WriteSettings(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<template id=\"#vt2fn2ttemplate\" description=\"mine\">\n"
      " <options>\n"
      "  <option name=\"FN2T Remove Words\">a</option>\n"
      "  <option name=\"FN2T Replace Original Words\">%space</option>\n"
      "  <note>not an option</note>\n"
      "  <option name=\"fn2t remove words\">case matters</option>\n"
      "  <option name=\"FN2T Replace Replacement Words\">-</option>\n"
      "  <option name=\"FN2T Remove Words\">b &amp; <![CDATA[<c>]]></option>\n"
      "  <option>no name</option>\n"
      " </options>\n"
      "</template>\n");
  auto engine = Engine();
  EXPECT_TRUE(dialogs.shown.isEmpty());
  EXPECT_EQ(engine->RemoveWords, QStringList({"a", "b & <c>"}));
  EXPECT_EQ(engine->ReplaceWords, QStringList{" "});
  EXPECT_EQ(engine->ReplacementWords, QStringList{"-"});
  EXPECT_TRUE(engine->UserTemplates.isEmpty());
}

// What serves both as the printed description and, with its blanks replaced, as the test's name,
// so it must differ from case to case.
struct DamagedCase {
  const char* What;
  QByteArray Bytes;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of DamagedCase. Without it a failure would print the raw bytes of the struct.
void PrintTo(const DamagedCase& c, std::ostream* os) { *os << c.What; }

class DamagedFile : public SettingsFile, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedFile, LeavesTheListsEmptyAndTheFileUntouched) {
  const QByteArray original = GetParam().Bytes;
  WriteSettings(original);
  {
    auto engine = Engine(true);
    EXPECT_EQ(dialogs.shown, QStringList{"Error in Filename To Tag Load Lists!"});
    EXPECT_FALSE(engine->SettingsLoaded());
    EXPECT_TRUE(engine->UserTemplates.isEmpty());
    EXPECT_TRUE(engine->RemoveWords.isEmpty());
    EXPECT_TRUE(engine->ReplaceWords.isEmpty());
    EXPECT_EQ(engine->Candidates.size(), 130);  // the built-in candidates are still there

    // Nothing replaces the file, neither on request (the word replacer's OK) nor at the end.
    engine->UserTemplates << QStringLiteral("%tit");
    // The list now holds an entry worth saving, yet the failed load still blocks the save. Writing
    // here would replace the user's damaged file with almost nothing.
    EXPECT_FALSE(engine->SaveSettings());
    EXPECT_FALSE(engine->SettingsError().isEmpty());
  }
  EXPECT_EQ(ReadSettings(), original);
  // The one message is the load error from the start. Neither the refused save nor the engine's
  // end adds another.
  EXPECT_EQ(dialogs.shown.size(), 1);
}

// "another id" and "no id" are well-formed, so only the check of the root's id can reject them.
// The "not XML" bytes begin with a NUL, which would end a plain C string at once, hence the
// explicit length of 10. An empty file counts as damaged, unlike a missing one.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedFile,
    ::testing::Values(
        DamagedCase{"truncated", "<template id=\"#vt2fn2ttemplate\"><options><option name=\"FN2T Remove Words\">x</opt"},
        DamagedCase{"another id", "<template id=\"#vt2dtetemplate\"><options>"
                                  "<option name=\"FN2T Remove Words\">x</option></options></template>"},
        DamagedCase{"no id", "<template><options><option name=\"FN2T Remove Words\">x</option></options></template>"},
        DamagedCase{"entity bomb",
                    "<?xml version=\"1.0\"?><!DOCTYPE t [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;\">]>"
                    "<template id=\"#vt2fn2ttemplate\"><options><option name=\"FN2T Remove Words\">&b;</option>"
                    "</options></template>"},
        DamagedCase{"external entity",
                    "<!DOCTYPE t [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
                    "<template id=\"#vt2fn2ttemplate\"><options><option name=\"FN2T Remove Words\">&x;</option>"
                    "</options></template>"},
        DamagedCase{"not XML", QByteArray("\x00\x01\xff binary", 10)}, DamagedCase{"empty", QByteArray()}),
    [](const auto& info) {
      // GoogleTest accepts only letters, digits and underscores in parameter names, so "another
      // id" becomes "another_id".
      QString name = QString::fromLatin1(info.param.What);
      name.replace(u' ', u'_');
      return name.toStdString();
    });

TEST_F(SettingsFile, AFolderInPlaceOfTheFileIsNotReadNorReplaced) {
  // The folder takes the very name of the settings file, so the path exists but cannot be read as
  // a file. That must count as a failed load and not as a missing file, or the engine would go on
  // to save there.
  ASSERT_TRUE(QDir().mkdir(SettingsPath()));
  {
    auto engine = Engine();
    EXPECT_EQ(dialogs.shown, QStringList{"Error in Filename To Tag Load Lists!"});
    EXPECT_FALSE(engine->SaveSettings());
  }
  EXPECT_TRUE(QFileInfo(SettingsPath()).isDir());
}

TEST_F(SettingsFile, AMissingFolderIsMadeAndAnUnwritableOneIsReported) {
  // Neither "new" nor "FN2T" exists yet, so the save has to create both levels.
  SetTemplatePath(folder.path() + QStringLiteral("/new/FN2T/"));
  {
    auto engine = Engine();
    EXPECT_EQ(engine->SettingsFolder, folder.path() + QStringLiteral("/new/FN2T/"));
    EXPECT_TRUE(engine->SaveSettings()) << engine->SettingsError().toStdString();
  }
  EXPECT_TRUE(QFileInfo::exists(folder.path() + QStringLiteral("/new/FN2T/fn2tsettings.xml")));

  // A file where the folder should be: the save fails, and the engine's end says so.
  WriteSettings("not a folder");
  // The settings folder is now the path of an ordinary file, so no folder can be made there and
  // nothing can be opened beneath it.
  SetTemplatePath(SettingsPath());
  {
    auto engine = Engine();
    EXPECT_FALSE(engine->SaveSettings());
    EXPECT_TRUE(engine->SettingsError().contains(SettingsPath())) << engine->SettingsError().toStdString();
  }
  // Loading found no file and stayed silent, and the explicit save reported only through its
  // result and SettingsError. The single message therefore comes from the engine's destruction.
  ASSERT_EQ(dialogs.shown.size(), 1);
  EXPECT_TRUE(dialogs.shown.first().startsWith("The filename to tag settings could not be saved."));
  EXPECT_EQ(ReadSettings(), "not a folder");
}

TEST_F(SettingsFile, AnEntryXmlCannotHoldIsRefusedAndTheOldFileKept) {
  {
    auto engine = Engine();
    engine->UserTemplates = {QStringLiteral("%tit")};
    ASSERT_TRUE(engine->SaveSettings());
  }
  const QByteArray saved = ReadSettings();
  auto engine = Engine();
  ASSERT_EQ(engine->UserTemplates, QStringList{"%tit"});
  // XML 1.0 has no way to hold the control character 0x07, not even as a character reference, so
  // an entry containing it cannot be written.
  engine->RemoveWords = {QStringLiteral("bell\x07")};
  EXPECT_FALSE(engine->SaveSettings());
  EXPECT_TRUE(engine->SettingsError().contains("bell")) << engine->SettingsError().toStdString();
  // The save is all or nothing: the valid "%tit" template is not written without the bad entry,
  // and the bytes on disk stay the same.
  EXPECT_EQ(ReadSettings(), saved);
  engine->RemoveWords.clear();  // so that the end of the test writes cleanly
}

}  // namespace
