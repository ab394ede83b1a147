// The file-name changer: each text operation on the name before the extension, the OK
// state of its dialog, and renames on disk where a clash, a name left without anything
// before its extension or a folder separator is refused with the message and never
// replaces, moves or hides a file.
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "controls/KZRFlatSpinEdit.h"
#include "explorer/FilenameChangerToolBaseFormUnit.h"
#include "support/file_bytes.h"
#include "support/qstring_print.h"
#include "support/scripted_dialogs.h"
#include "support/xdg_sandbox.h"

namespace {

using Op = TFilenameChange::TOperation;

TEST(FilenameChange, EachOperationOnTheNameBeforeItsExtension) {
  struct Case {
    Op op;
    int count;
    const char *original, *replacement, *added, *name, *expected;
  } cases[] = {
      {Op::DeleteLast, 2, "", "", "", "01_Track_A.mp3", "01_Track.mp3"},
      {Op::DeleteFirst, 2, "", "", "", "01 Song.mp3", " Song.mp3"},
      {Op::DeleteFirst, 3, "", "", "", "01_Track_A.flac", "Track_A.flac"},
      // Deleting the whole name leaves the bare extension (refused by the rename).
      {Op::DeleteFirst, 20, "", "", "", "Song.mp3", ".mp3"},
      {Op::DeleteLast, 4, "", "", "", "Song.mp3", ".mp3"},
      {Op::DeleteLast, 5, "", "", "", "Song.mp3", "Song.mp3"},  // more than the name: nothing
      {Op::DeleteLast, 6, "", "", "", "README", ""},            // no extension: the whole name
      {Op::DeleteLast, 2, "", "", "", "a.b.ogg", "a.ogg"},
      {Op::Change, 0, "song", "Track", "", "My Song.mp3", "My Track.mp3"},
      {Op::Change, 0, "a", "", "", "banana.mp3", "bnn.mp3"},
      {Op::Change, 0, "mp", "", "", "mp3 mix.mp3", "3 mix.mp3"},
      {Op::Change, 0, ".", "_", "", "a.b.ogg", "a_b.ogg"},
      {Op::Change, 0, ".mp3", ".ogg", "", "Song.mp3", "Song.mp3"},  // the extension is not the name's
      {Op::AddBefore, 0, "", "", "01 ", "Song.mp3", "01 Song.mp3"},
      {Op::AddAfter, 0, "", "", "_live", "Song.mp3", "Song_live.mp3"},
      // The text goes before the extension's dot, whatever the extension's length.
      {Op::AddAfter, 0, "", "", "_live", "Song.flac", "Song_live.flac"},
      {Op::AddAfter, 0, "", "", "_live", "a.b.ogg", "a.b_live.ogg"},
      {Op::AddAfter, 0, "", "", "_live", "README", "README_live"},
      {Op::AddAfter, 0, "", "", "_live", ".hidden", ".hidden_live"},
  };
  for (const Case& c : cases) {
    TFilenameChange change;
    change.Operation = c.op;
    change.Count = c.count;
    change.Original = c.original;
    change.Replacement = c.replacement;
    change.Added = c.added;
    EXPECT_EQ(change.Apply(c.name), QString(c.expected)) << c.name << " op " << c.op;
  }
}

class FilenameChangerForm : public ::testing::Test {
 protected:
  XdgSandbox sandbox;
  ScriptedDialogs dialogs;
  QTemporaryDir dir;
  TFilenameChangerToolBaseForm form;

  QString file(const QString& name, const QByteArray& content) {
    writeFile(dir.filePath(name), content);
    return dir.filePath(name);
  }
  QStringList names() const { return QDir(dir.path()).entryList(QDir::Files, QDir::Name); }
};

TEST_F(FilenameChangerForm, OKNeedsAFileAndACompleteOperation) {
  struct Step {
    const char* name;
    std::function<void(TFilenameChangerToolBaseForm&)> act;
    bool enabled;
  } steps[] = {
      {"nothing listed, count set", [](auto& f) { f.CharSpinEdit->SetValue(3); }, false},
      {"a file listed", [](auto& f) { f.AddFile("/music/a.mp3"), f.OKCheck(); }, true},
      {"count back to 0", [](auto& f) { f.CharSpinEdit->SetValue(0); }, false},
      {"change with only the original", [](auto& f) { f.ChangeRadioButton->setChecked(true), f.OrgEdit->setText("x"); },
       false},
      {"change with both texts", [](auto& f) { f.NewEdit->setText("y"); }, true},
      {"add without text", [](auto& f) { f.AddRadioButton->setChecked(true); }, false},
      {"add with text", [](auto& f) { f.AddEdit->setText("_1"); }, true},
      {"the file removed", [](auto& f) { f.FilesListView->selectAll(), f.DeleteButton->click(); }, false},
  };
  EXPECT_FALSE(form.OKButton->isEnabled());
  for (const Step& s : steps) {
    s.act(form);
    EXPECT_EQ(form.OKButton->isEnabled(), s.enabled) << s.name;
  }
}

TEST_F(FilenameChangerForm, ARenameNeverReplacesAFileAndReportsEachRefusal) {
  const QString clash = file("01 Song.mp3", "first");
  const QString taken = file("Song.mp3", "second");
  const QString free = file("02 Other.mp3", "third");
  for (const QString& f : {clash, free}) form.AddFile(f);
  form.OPComboBox->setCurrentIndex(0);  // "First"
  form.CharSpinEdit->SetValue(3);
  form.OKCheck();
  ASSERT_TRUE(form.OKButton->isEnabled());
  form.OKButton->click();

  // "01 Song.mp3" would become the existing "Song.mp3": refused; the other one renamed.
  EXPECT_EQ(names(), (QStringList{"01 Song.mp3", "Other.mp3", "Song.mp3"}));
  EXPECT_EQ(readFileBytes(taken), "second");
  EXPECT_EQ(readFileBytes(clash), "first");
  EXPECT_EQ(readFileBytes(dir.filePath("Other.mp3")), "third");
  EXPECT_EQ(form.Result.NewNames, (QStringList{"", "Other.mp3"}));
  EXPECT_EQ(form.Result.OldNames, (QStringList{"", "02 Other.mp3"}));
  EXPECT_EQ(form.Result.Folders, (QStringList{"", dir.path() + "/"}));
  EXPECT_EQ(dialogs.shown, QStringList{UnableToRenameText(clash, taken)});
  EXPECT_EQ(dialogs.shown.value(0), "Unable to rename file\r\r" + clash + "\r\rto\r\r" + taken);
}

TEST(FilenameChangerRun, NamesThatWouldLeaveTheFolderOrVanishAreRefused) {
  XdgSandbox sandbox;
  struct Case {
    const char* what;
    const char* name;
    Op op;
    int count;
    const char *original, *replacement;
  } cases[] = {
      {"a separator", "Song.mp3", Op::Change, 0, "Song", "../Song"},
      {"nothing before the extension", "Song.mp3", Op::DeleteLast, 4, "", ""},
      {"nothing before the extension", "Song.mp3", Op::DeleteFirst, 9, "", ""},
      {"nothing before the extension", "Song.mp3", Op::Change, 0, "song", ""},
      {"an empty name", "README", Op::DeleteFirst, 6, "", ""},
      {"the parent folder", "x..", Op::DeleteFirst, 1, "", ""},
  };
  for (const Case& c : cases) {
    ScriptedDialogs dialogs;
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath("sub"));
    const QString song = dir.filePath(QStringLiteral("sub/") + c.name);
    writeFile(song, "audio");
    TFilenameChange change;
    change.Operation = c.op;
    change.Count = c.count;
    change.Original = c.original;
    change.Replacement = c.replacement;
    const TFilenameChangeResult result = RenameFiles({song}, change);
    EXPECT_EQ(result.NewNames, QStringList{""}) << c.what;
    EXPECT_EQ(readFileBytes(song), "audio") << c.what;
    EXPECT_EQ(QDir(dir.filePath("sub")).entryList(QDir::Files | QDir::Hidden), QStringList{c.name}) << c.what;
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{}) << c.what;
    ASSERT_EQ(dialogs.shown.size(), 1) << c.what;
    EXPECT_TRUE(dialogs.shown[0].startsWith("Unable to rename file\r\r" + song)) << c.what;
  }
}

// Through the window: the last characters go from the name, never from the extension, and
// a count that takes the whole name is refused for that file only.
TEST_F(FilenameChangerForm, DeletingTheLastCharactersKeepsEveryExtension) {
  const QString a = file("01_Track_A.mp3", "a");
  const QString b = file("02_Track_B.ogg", "b");
  const QString c = file("AB.mp3", "c");
  for (const QString& f : {a, b, c}) form.AddFile(f);
  form.DeleteRadioButton->setChecked(true);
  form.OPComboBox->setCurrentIndex(1);  // "Last"
  form.CharSpinEdit->SetValue(2);
  ASSERT_TRUE(form.OKButton->isEnabled());
  form.OKButton->click();

  EXPECT_EQ(names(), (QStringList{"01_Track.mp3", "02_Track.ogg", "AB.mp3"}));
  EXPECT_EQ(readFileBytes(dir.filePath("01_Track.mp3")), "a");
  EXPECT_EQ(form.Result.NewNames, (QStringList{"01_Track.mp3", "02_Track.ogg", ""}));
  EXPECT_EQ(form.Result.OldNames, (QStringList{"01_Track_A.mp3", "02_Track_B.ogg", ""}));
  EXPECT_EQ(dialogs.shown, QStringList{UnableToRenameText(c, dir.filePath(".mp3"))});
}

TEST_F(FilenameChangerForm, ChangeWorksOnTheNameOnly) {
  const QString a = file("mp3 mix.mp3", "a");
  form.AddFile(a);
  form.ChangeRadioButton->setChecked(true);
  form.OrgEdit->setText("MP3");
  form.NewEdit->setText("Radio");
  form.OKButton->click();
  EXPECT_EQ(names(), QStringList{"Radio mix.mp3"});
  EXPECT_TRUE(dialogs.shown.isEmpty());
}

// A name the operation leaves as it is needs no rename: nothing is said for it, it counts
// as unchanged and the file stays as it was (names without the text to change, a case-only
// change is a change).
TEST_F(FilenameChangerForm, ANameTheRuleDoesNotChangeIsLeftAloneWithoutAWord) {
  const QString live = file("Song (live).mp3", "live");
  const QString plain = file("Other Song.mp3", "plain");
  const QString lower = file("studio take.mp3", "lower");
  for (const QString& f : {live, plain, lower}) form.AddFile(f);
  form.ChangeRadioButton->setChecked(true);
  form.OrgEdit->setText("(live)");
  form.NewEdit->setText("(Live)");
  ASSERT_TRUE(form.OKButton->isEnabled());
  form.OKButton->click();

  EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join("|").toStdString();
  EXPECT_EQ(names(), (QStringList{"Other Song.mp3", "Song (Live).mp3", "studio take.mp3"}));
  EXPECT_EQ(readFileBytes(plain), "plain");
  EXPECT_EQ(readFileBytes(lower), "lower");
  EXPECT_EQ(form.Result.NewNames, (QStringList{"Song (Live).mp3", "", ""}));
  EXPECT_EQ(form.Result.OldNames, (QStringList{"Song (live).mp3", "", ""}));
  EXPECT_EQ(form.Result.Unchanged, 2);
}

}  // namespace
