/*
 * Gathers files from a real folder tree through TGeneralDataModule and compares the resulting
 * FileList, order included, then checks the name helpers and the dialog filters. FileMask is the
 * input and FileList the output of the gathering methods, both kept in the module, so a test sets
 * the mask before it calls one. The plain methods apply one mask; the ByMasks ones split a list at
 * semicolons and start from an empty FileList. The dialog test walks one module through its three
 * set-ups in turn.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "controls/KZRFolderDialog.h"
#include "core/GeneralDataModule.h"
#include "core/OpenDialog.h"

namespace {

// A small music folder: mixed-case names, an empty file, a hidden file, a folder whose
// name looks like a file, and a link that loops back to the root.
class FileGathering : public ::testing::Test {
 protected:
  // The trailing separator in root matters: relative() cuts root.size() characters off each path,
  // so without it every name would start with a slash.
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    root = dir.path() + "/";
    for (const char* name : {"b.MP3", "a.mp3", "C.Mp3", ".hidden.mp3", "x.mp2", "Y.MP2", "notes.txt",
                             "folder.mp3/inner.mp3", "sub/d.mp3", "Sub2/e.OGG", "Sub2/f.Ogg"})
      write(name, "data");
    write("empty.mp3", "");
    // sub/loop leads back into sub, so a walk that entered folder links would list d.mp3 again
    // below it. The second link points to a file, and that one is to be listed.
    ASSERT_TRUE(QFile::link(root + "sub", root + "sub/loop"));
    ASSERT_TRUE(QFile::link(root + "a.mp3", root + "sub/link.mp3"));
  }
  void write(const QString& name, const QByteArray& data) {
    QDir().mkpath(QFileInfo(root + name).path());
    QFile f(root + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
  }
  // Keeps the order of FileList, since the tests compare order as well as content.
  QStringList relative() const {
    QStringList out;
    for (const QString& f : module.FileList) out << f.mid(root.size());
    return out;
  }

  QTemporaryDir dir;
  QString root;
  TGeneralDataModule module;
};

TEST_F(FileGathering, FolderByOneMaskIsCaseBlindAndSkipsEmptyFiles) {
  // The expected order ignores case: by character code, C.Mp3 and Y.MP2 would come before a.mp3.
  // folder.mp3 fits the mask but is a folder, and empty.mp3 has no bytes, so neither appears.
  struct Case {
    const char* mask;
    QStringList expected;
  } cases[] = {
      {"*.MP?", {".hidden.mp3", "a.mp3", "b.MP3", "C.Mp3", "x.mp2", "Y.MP2"}},
      {"*.mp2", {"x.mp2", "Y.MP2"}},
      {"?.mp3", {"a.mp3", "b.MP3", "C.Mp3"}},
      {"*.wav", {}},
  };
  for (const Case& c : cases) {
    // The module is shared by all cases; names from the mask before would otherwise be able to
    // stay in the list.
    module.ClearFiles();
    module.FileMask = c.mask;
    module.AddFilesOfFolder(dir.path());  // no trailing separator: one is added
    EXPECT_EQ(relative(), c.expected) << c.mask;
  }
}

TEST_F(FileGathering, TreeListsFolderBeforeSubfoldersAndNeverFollowsFolderLinks) {
  module.FileMask = "*.MP3";
  module.AddFilesOfTree(root);
  // The four files of the root come first although "folder.mp3" sorts between them by name. Sub2
  // adds nothing, having only Ogg files.
  EXPECT_EQ(relative(), (QStringList{".hidden.mp3", "a.mp3", "b.MP3", "C.Mp3", "folder.mp3/inner.mp3", "sub/d.mp3",
                                     "sub/link.mp3"}));
  EXPECT_EQ(module.GetFileCount(), 7);
  // Positions count from 0, so 1 is the second entry; a position past the end gives an empty
  // string, not an error.
  EXPECT_EQ(module.GetFile(1), root + "a.mp3");
  EXPECT_TRUE(module.GetFile(99).isEmpty());
}

TEST_F(FileGathering, SeveralMasksGatherInMaskOrder) {
  // Must be gone after the call: the ByMasks methods begin by emptying the list.
  module.FileList << "left over";
  module.FileMask = "*.ogg;*.mp2";
  module.AddFilesOfTreeByMasks(root);
  EXPECT_EQ(relative(), (QStringList{"Sub2/e.OGG", "Sub2/f.Ogg", "x.mp2", "Y.MP2"}));
  EXPECT_EQ(module.FileMask, "*.ogg;*.mp2") << "the mask is restored";

  // x.mp2 fits both masks, hence 2. A count of 3 would mean that the entry from the gathering
  // above had survived.
  module.FileMask = "*.mp2;*.MP?";
  module.AddFilesOfFolderByMasks(root);
  EXPECT_EQ(module.FileList.count(root + "x.mp2"), 2) << "a file matching two masks is listed twice";

  module.FileMask = "*.MP3";  // a single mask is not a list of masks
  module.AddFilesOfTreeByMasks(root);
  EXPECT_TRUE(module.FileList.isEmpty());
}

TEST_F(FileGathering, EmptyOrMissingFolderGathersNothing) {
  // Fits any name, so an empty result can only come from the folder. An empty path in particular
  // must not be taken for the current folder.
  module.FileMask = "*.*";
  module.AddFilesOfTree("");
  module.AddFilesOfFolder("");
  module.AddFilesOfTree(root + "missing");
  EXPECT_TRUE(module.FileList.isEmpty());
}

TEST(GeneralDataModule, PathHelpersAndMasks) {
  EXPECT_EQ(TGeneralDataModule::IncludeBackslash("/music"), "/music/");
  EXPECT_EQ(TGeneralDataModule::IncludeBackslash("/music/"), "/music/");
  EXPECT_TRUE(TGeneralDataModule::IsDotEntry("."));
  EXPECT_TRUE(TGeneralDataModule::IsDotEntry(".."));
  // Starting with dots is not enough; only the two exact names are dot entries.
  EXPECT_FALSE(TGeneralDataModule::IsDotEntry("...mp3"));
  // A question mark needs exactly one character, so "*.MP?" does not fit "a.mp". The mask covers
  // the whole name, which rules out "a.mp3.txt". Plus, square brackets and parentheses stand for
  // themselves, and "*.*" fits a name without a dot.
  struct Case {
    const char* mask;
    const char* name;
    bool match;
  } cases[] = {
      {"*.MP+", "song.mp+", true},  {"*.MP?", "a.mp", false},   {"*.mp3", "a.mp3.txt", false},
      {"a[1].mp3", "a[1].mp3", true}, {"*.*", "README", true},  {"(*).ogg", "(live).OGG", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TGeneralDataModule::MaskMatches(c.mask, c.name), c.match) << c.mask << " " << c.name;
}

TEST(GeneralDataModule, DialogSetUp) {
  TGeneralDataModule module;
  // Owned by the module and set up by its constructor: the values below are checked before any
  // set-up method is called.
  TKZRFolderDialog* folder = module.FolderDialog;
  EXPECT_EQ(folder->ExtendedControlType(), TKZRFolderDialog::ectFilterCombo);
  EXPECT_TRUE(folder->RecurseVisible());
  EXPECT_TRUE(folder->Recurse());
  EXPECT_FALSE(folder->NewFolderVisible());

  module.SetAudioFileFilters();
  EXPECT_EQ(folder->Filters().size(), 6);
  folder->SetFilterIndex(1);
  EXPECT_EQ(folder->Filter(), "*.mpc;*.mp+");
  EXPECT_TRUE(module.AddFilesOpenDialog->Filter.startsWith(
      "All Files (*.mp3, *.mp2, *.mpc; *.mp+; *.ogg)|*.mp3; *.mp2; *.mpc; *.mp+; *.ogg|MPEG-Audio Files"));
  // NameFilters turns the "caption|masks" pairs into Qt's form, with the masks separated by spaces
  // inside the parentheses. Qt reads its masks from there, so the commas and semicolons of the
  // caption must not remain.
  EXPECT_EQ(TOpenDialog::NameFilters(module.AddFilesOpenDialog->Filter).first(),
            "All Files (*.mp3 *.mp2 *.mpc *.mp+ *.ogg)");

  module.SetAudioAndPlaylistFilters();
  EXPECT_EQ(folder->Filters().size(), 12);
  // The first entry covers audio and playlist masks together, so one choice shows everything that
  // can be opened.
  EXPECT_EQ(folder->FiltersExt().first(), "*.mp3;*.mp2;*.mpc;*.mp+;*.ogg;*.pls;*.m3u;*.m3u8;*.bpl");
  EXPECT_EQ(TOpenDialog::NameFilters(module.AddFilesOpenDialog->Filter).last(), "Winamp3 Playlists (*.bpl)");

  // Called after the filter set-ups, so it has to undo the recurse option as well as the filter
  // combo.
  module.SetFolderDialogPlain();
  EXPECT_EQ(folder->ExtendedControlType(), TKZRFolderDialog::ectNewFolder);
  EXPECT_FALSE(folder->RecurseVisible());
  EXPECT_FALSE(folder->NewFolderVisible());
}

}  // namespace
