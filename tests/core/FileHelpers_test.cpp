/*
 * Runs the folder operations, file date, drive check and data folder lookup against real temporary
 * folders and a sandboxed settings tree. The folder tests build a small tree, call
 * ShellFolderOperation and then read the disk again, so both the returned bool and the resulting
 * files are checked. The steps inside one test build on each other: a later operation takes as its
 * source what an earlier one left behind. The DataFolder tests store a value first, then look at
 * the returned folder and at the dialogs recorded while it was read.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/FileHelpers.h"
#include "core/RegVantor.h"
#include "platform/fileops.h"
#include "settings_fixture.h"
#include "support/file_bytes.h"

namespace {

// Sorted by name and without the dot entries, so the result can be compared with a literal list.
// An empty list stands for an empty folder and for a missing one alike.
QStringList entries(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
}

class FolderOperation : public ::testing::Test {
 protected:
  void SetUp() override {
    // Only this call brings music/Album into being; the tests rely on it creating the parent
    // folders.
    writeFile(at("music/Album/song.mp3"), "song");
    ASSERT_TRUE(QDir().mkpath(at("backup/Album")));  // a folder of the same name exists already
    ASSERT_TRUE(QDir().mkpath(at("other")));
  }
  QString at(const QString& rel) const { return dir.path() + u'/' + rel; }
  QTemporaryDir dir;
};

TEST_F(FolderOperation, CopyAndMoveIntoAFolderNeverReplace) {
  // Refused without rename-on-collision: the existing folder is left as it was.
  EXPECT_FALSE(ShellFolderOperation("COPY", false, true, true, false, at("music/Album"), at("backup")));
  // An empty folder proves that nothing was merged: a copy that went ahead would have left
  // song.mp3 here.
  EXPECT_TRUE(entries(at("backup/Album")).isEmpty());

  // The same copy with rename-on-collision set succeeds under the first free name. The operation
  // word is accepted in lower case too.
  EXPECT_TRUE(ShellFolderOperation("copy", true, false, false, false, at("music/Album"), at("backup")));
  EXPECT_EQ(entries(at("backup")), QStringList({"Album", "Album(1)"}));
  EXPECT_EQ(entries(at("backup/Album(1)")), QStringList{"song.mp3"});
  EXPECT_TRUE(QFileInfo::exists(at("music/Album/song.mp3")));

  // Album and Album(1) are both taken by now, so the number goes up to 2. Unlike the copy, the
  // source has to be gone afterwards.
  EXPECT_TRUE(ShellFolderOperation("MOVE", true, false, false, false, at("music/Album"), at("backup")));
  EXPECT_EQ(entries(at("backup")), QStringList({"Album", "Album(1)", "Album(2)"}));
  EXPECT_FALSE(QFileInfo::exists(at("music/Album")));

  // Without a collision the rename flag is not needed, and the folder keeps its name, suffix
  // included.
  EXPECT_TRUE(ShellFolderOperation("MOVE", false, false, false, false, at("backup/Album(2)"), at("other")));
  EXPECT_EQ(entries(at("other/Album(2)")), QStringList{"song.mp3"});
}

TEST_F(FolderOperation, RenameAndRefusals) {
  // For RENAME the target is the full new path, whereas COPY and MOVE take the folder to put the
  // source into.
  EXPECT_TRUE(ShellFolderOperation("RENAME", false, false, false, false, at("music/Album"), at("music/Best Of")));
  EXPECT_EQ(entries(at("music")), QStringList{"Best Of"});
  // The target exists, so the rename is refused and the source stays whole.
  EXPECT_FALSE(ShellFolderOperation("RENAME", false, false, false, false, at("music/Best Of"), at("other")));
  EXPECT_TRUE(QFileInfo(at("music/Best Of/song.mp3")).isFile());

  struct Case { const char* op; QString source; QString target; };
  // The rename flag is set for these, so a name collision cannot be the reason for a refusal.
  const Case refused[] = {
      {"COPY", at("music/Best Of/song.mp3"), at("other")},  // a file is not a folder
      {"COPY", at("missing"), at("other")},
      {"FROB", at("music/Best Of"), at("other")},
      {"", at("music/Best Of"), at("other")},
      {"COPY", at("music"), at("music/Best Of")},           // into itself
  };
  for (const Case& c : refused)
    EXPECT_FALSE(ShellFolderOperation(c.op, true, false, false, false, c.source, c.target)) << c.op;
  // A refusal must not leave a partly made copy behind in the target.
  EXPECT_EQ(entries(at("other")), QStringList());
}

TEST(FileHelpers, FileDateAndDriveReadiness) {
  QTemporaryDir dir;
  const QString file = dir.path() + "/song.mp3";
  writeFile(file, "x");
  // In seconds this stamp is 4102444800, above the signed 32-bit limit of 2147483647, so a
  // narrower time type on the way would change it.
  ASSERT_TRUE(platform::fileops::setModificationStamp(file, 4102444800000));
  EXPECT_EQ(GetFileDateTime(file).toMSecsSinceEpoch(), 4102444800000);
  EXPECT_FALSE(GetFileDateTime(dir.path() + "/missing.mp3").isValid());

  EXPECT_TRUE(IsDriveReady(dir.path()));
  // A folder that exists but holds nothing counts as not ready; the first folder passes because it
  // contains song.mp3.
  QTemporaryDir empty;
  EXPECT_FALSE(IsDriveReady(empty.path()));
  EXPECT_FALSE(IsDriveReady(dir.path() + "/missing"));
  EXPECT_FALSE(IsDriveReady("/dev/no-such-device"));
}

}  // namespace

namespace {

const QString kReinstall = "Error reading main registry key.\r\r You should quit and re-install Vantor2.";

class DataFolder : public SettingsTree {
 protected:
  QString paths = Key("Preferences\\Paths");
};

TEST_F(DataFolder, ReadsTheInstalledValueWithATrailingSeparator) {
  // Stored with or without the separator, the result ends in exactly one.
  for (const char* stored : {"/home/u/.local/share/Vantor2", "/home/u/.local/share/Vantor2/"}) {
    ASSERT_TRUE(reg.setValue(paths, "Data", platform::RegValue::string(stored)));
    EXPECT_EQ(GetDataFolder(), std::optional<QString>("/home/u/.local/share/Vantor2/"));
  }
  EXPECT_TRUE(dialogs.shown.isEmpty());
}

// A missing, empty, relative or wrongly typed value is an error with its cause, never an
// empty folder or one that depends on where the program was started.
TEST_F(DataFolder, MissingEmptyRelativeOrWrongTypeIsAnErrorWithItsCause) {
  // The entry without a value has to come first: nothing in the loop deletes Data, so after
  // another case the old value would still be there and "is missing" would not be reported.
  const std::vector<std::pair<std::optional<platform::RegValue>, const char*>> cases = {
      {std::nullopt, "is missing"},
      {platform::RegValue::string(""), "is not an absolute folder path"},
      {platform::RegValue::string("home/u/data"), "is not an absolute folder path"},
      {platform::RegValue::dword(1), "is not a text"},
  };
  for (const auto& [value, cause] : cases) {
    SCOPED_TRACE(cause);
    dialogs.shown.clear();
    if (value) {
      ASSERT_TRUE(reg.setValue(paths, "Data", *value));
    }
    EXPECT_EQ(GetDataFolder(), std::nullopt);
    // One dialog per failure, naming the general advice, the cause and the registry file to look
    // in. The list is cleared at the top of each round so that this count holds.
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.shown[0].startsWith(kReinstall));
    EXPECT_TRUE(dialogs.shown[0].contains(cause)) << dialogs.shown[0].toStdString();
    EXPECT_TRUE(dialogs.shown[0].contains(platform::registryFile(platform::RegRoot::CurrentUser)));
  }
  // With the whole key gone, and not just the value, the answer is the same.
  ASSERT_TRUE(reg.deleteKey(paths));
  EXPECT_EQ(GetDataFolder(), std::nullopt);
}

TEST_F(DataFolder, DeleteMovesTheFolderIntoTheRecycleFolder) {
  const QString bin = sandbox.path() + "/Recycle Bin";
  ASSERT_TRUE(reg.setValue(paths, "Recycle Bin", platform::RegValue::string(bin)));
  // Two folders of the same name, told apart by the text in their song: "a" or "b".
  for (const char* name : {"a", "b"}) writeFile(sandbox.path() + "/" + name + "/Album/song.mp3", name);

  EXPECT_TRUE(ShellFolderOperation("DELETE", false, false, false, false, sandbox.path() + "/a/Album", ""));
  EXPECT_TRUE(ShellFolderOperation("delete", false, false, false, false, sandbox.path() + "/b/Album", ""));
  EXPECT_FALSE(QFileInfo::exists(sandbox.path() + "/a/Album"));
  // The second Album is numbered and does not replace the first; reading "b" from Album(1) shows
  // which one got the suffix.
  EXPECT_EQ(entries(bin), QStringList({"Album", "Album(1)"}));
  QFile kept(bin + "/Album(1)/song.mp3");
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), "b");
}

}  // namespace
