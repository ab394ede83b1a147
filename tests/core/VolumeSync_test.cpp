// Synchronising a volume with a real folder.
#include <QDir>
#include <QFile>

#include "library_fixture.h"
#include "core/RemovableRoots.h"
#include "support/mutagen_peer.h"
#include "tags/DateClass.h"

namespace {

// Tests on real files in a sandboxed music folder: each library test copies fixtures in, usually
// registers some with AddFilesToVolume, alters disk or database, runs SynchronizeVolume and reads
// tblDetail back. The second argument of SynchronizeVolume decides whether rows of missing files
// are deleted, the third names the folders searched for new files. Tests plant values such as
// 'stale' in the rows, so a value that survives shows the file was not read again. The last test
// checks the removable root matching without a library.
class VolumeSync : public LibraryVolume {
 protected:
  void SetUp() override {
    LibraryVolume::SetUp();
    // The lambda reads the member at each call, so a test can assign mounts between two runs.
    // Until then the list is empty and no listed removable root counts as mounted.
    module->MountPoints = [this] { return mounts; };
  }
  void Touch(const QString& path, int daysAgo) {
    // ReadWrite keeps the file's contents; WriteOnly alone would truncate the file whose tags are
    // read again later.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addDays(-daysAgo), QFileDevice::FileModificationTime));
  }
  // Paths come back relative to the music folder and sorted by the query, so expected lists must
  // be written in that order.
  QStringList Names() {
    QStringList names;
    platform::RowSet r = module->Database().query(
        "SELECT path || '/' || filename FROM tblDetail WHERE alias_id = ? ORDER BY 1", {volume});
    while (r.next()) names << r.text(0).mid(music.size() + 1);
    return names;
  }
  QStringList mounts;
};

}  // namespace

TEST_F(VolumeSync, ChangedMissingAndNewFiles) {
  const QString kept = CopyStream("kept.mp3");
  const QString changed = CopyStream("changed.mp3");
  const QString gone = CopyStream("sub/gone.mp3");
  ASSERT_TRUE(module->AddFilesToVolume(volume, {kept, changed, gone}, false));
  module->Database().execute("UPDATE tblDetail SET artist = 'stale'");
  // Two days back makes the file older than its row, which must count as changed just as a newer
  // time would.
  Touch(changed, 2);
  QFile::remove(gone);
  CopyStream("sub/new.mp3");
  CopyStream("new.ogg", "vorbis_q0.ogg");
  // The temporary creates an empty file and closes it at the end of the statement. It must not
  // turn up among the names below.
  QFile(music + "/notes.txt").open(QIODevice::WriteOnly);

  // With deletion off, the row of sub/gone.mp3 stays although its file is gone; the run with true
  // further down removes it.
  module->SynchronizeVolume(volume, false, {music});
  EXPECT_EQ(Names(), (QStringList{"changed.mp3", "kept.mp3", "new.ogg", "sub/gone.mp3", "sub/new.mp3"}));
  const auto artist = [&](const char* name) {
    return module->Database().scalar("SELECT artist FROM tblDetail WHERE filename = ?", {name}).toString();
  };
  EXPECT_EQ(artist("kept.mp3"), "stale");
  EXPECT_EQ(artist("changed.mp3"), "");  // re-read from the file
  // The re-read took the file's time: a second run does not read it again.
  module->Database().execute("UPDATE tblDetail SET artist = 'stale'");
  module->SynchronizeVolume(volume, true, {music});
  EXPECT_EQ(artist("changed.mp3"), "stale");
  EXPECT_EQ(Names(), (QStringList{"changed.mp3", "kept.mp3", "new.ogg", "sub/new.mp3"}));
  EXPECT_EQ(module->Database().scalar("SELECT sync_timestamp FROM tblAliases WHERE alias_id = ?", {volume}).toInt(),
            TDateClass::GetTodayInt());
  EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(VolumeSync, NothingIsDeletedUnderAnUnmountedRootAndAWholeVolumeIsAskedFor) {
  const QString usb = CopyStream("usb/a.mp3");
  const QString other = CopyStream("b.mp3");
  ASSERT_TRUE(module->AddFilesToVolume(volume, {usb, other}, false));
  // One root is written with a trailing slash and one without.
  settings->SetRemovableDrives(music + "/usb/," + music + "/cd");
  // Removing the folder imitates an unplugged drive. Since mounts is still empty, the row under
  // usb must survive a run that deletes.
  QDir(music + "/usb").removeRecursively();
  module->SynchronizeVolume(volume, true, {});
  EXPECT_EQ(Names(), (QStringList{"b.mp3", "usb/a.mp3"}));

  // Mounted now, the same root is looked at.
  mounts = {"/", music + "/usb"};
  // Now both files are missing, which brings up the question about the whole volume. The first
  // answer, No, keeps both rows; Yes in the next run deletes them.
  QFile::remove(other);
  dialogs.answers = {platform::MsgButton::No, platform::MsgButton::Yes};
  module->SynchronizeVolume(volume, true, {});
  EXPECT_EQ(Names().size(), 2);
  ASSERT_EQ(dialogs.shown.size(), 1);
  EXPECT_TRUE(dialogs.shown[0].startsWith("None of the 2 files of this volume can be found."));
  module->SynchronizeVolume(volume, true, {});
  EXPECT_TRUE(Names().isEmpty());
}

TEST_F(VolumeSync, AFailedOrCancelledAddRollsBackEveryNewFile) {
  ASSERT_TRUE(module->AddFilesToVolume(volume, {CopyStream("old.mp3")}, false));
  CopyStream("a.mp3");
  CopyStream("bad.mp3");
  CopyStream("c.mp3");
  // The trigger makes SQLite refuse one file among three new ones, so a.mp3 and c.mp3 must be
  // missing afterwards too.
  module->Database().execute(
      "CREATE TRIGGER refuse BEFORE INSERT ON tblDetail WHEN NEW.filename = 'bad.mp3' BEGIN SELECT RAISE(ABORT, "
      "'refused'); END");
  module->SynchronizeVolume(volume, false, {music});
  EXPECT_EQ(Names(), QStringList{"old.mp3"});
  ASSERT_EQ(dialogs.shown.size(), 1);
  EXPECT_TRUE(dialogs.shown[0].startsWith("An error occurred while adding the new files\rThe transaction will be rolled "
                                          "back\r\rActive file: " + music + "/bad.mp3\r\rError: "));
  module->Database().execute("DROP TRIGGER refuse");

  // A cancel while posting keeps the re-reads done and adds nothing.
  module->Database().execute("UPDATE tblDetail SET file_timestamp = 1, artist = 'stale'");
  int asked = 0;
  // Only the third poll answers true. By then old.mp3 has been read again, which the emptied
  // artist shows, while the three new files are not yet kept.
  module->OnQueryCancel = [&] { return ++asked == 3; };
  module->SynchronizeVolume(volume, false, {music});
  EXPECT_EQ(Names(), QStringList{"old.mp3"});
  EXPECT_EQ(module->Database().scalar("SELECT artist FROM tblDetail").toString(), "");
}

TEST_F(VolumeSync, AFolderLinkLoopIsWalkedOnceAndNestedFoldersAddAFileOnce) {
  CopyStream("sub/deep/x.mp3");
  // The link leads back to the music folder, so following it by path alone would descend through
  // sub/deep/loop without end.
  ASSERT_TRUE(QFile::link(music, music + "/sub/deep/loop"));
  // The second folder lies inside the first, so x.mp3 is reachable from both and must still give
  // one row.
  module->SynchronizeVolume(volume, false, {music, music + "/sub"});
  EXPECT_EQ(Names(), QStringList{"sub/deep/x.mp3"});
}

// The library's comment is read the same way when a file is added and when a changed file
// is read again (synchronising, or saving in the tag editor): the comment the database
// explorer's editor wrote ("DBEComment") when there is one, else the file's own comment,
// whatever its description. Fixtures: mutagen writes the ID3 comments, vorbiscomment the
// Ogg one.
TEST_F(VolumeSync, AddingAndReReadingKeepTheSameComment) {
  ASSERT_TRUE(peer::haveMutagen()) << "python3-mutagen is needed (scripts/setup.sh installs it)";
  const char* comments = R"(
import sys, json, mutagen.id3 as id3
t = id3.ID3()
for desc, text in json.loads(sys.argv[2]):
    t.add(id3.COMM(encoding=3, lang='eng', desc=desc, text=[text]))
t.save(sys.argv[1], v2_version=3)
print('{}')
)";
  // In database.mp3 the DBEComment frame comes second, so simply taking the first comment would
  // fail.
  const struct {
    const char* name;
    const char* frames;  // [description, text] pairs
    const char* expected;
  } cases[] = {
      {"plain.mp3", R"([["", "Live at the Ørstad — 1997"]])", "Live at the Ørstad — 1997"},
      {"described.mp3", R"([["Notes", "Remastered"]])", "Remastered"},
      {"database.mp3", R"([["", "From the file"], ["DBEComment", "From the library"]])", "From the library"},
  };
  QStringList files;
  for (const auto& c : cases) {
    files << CopyStream(c.name);
    ASSERT_TRUE(peer::runMutagen(comments, {files.back(), c.frames})) << c.name;
  }
  files << CopyStream("vorbis.ogg", "vorbis_q0.ogg");
  const PeerResult vc = runProgram("/usr/bin/vorbiscomment", {"-w", "-t", "COMMENT=Ogg Ärger", files.back()});
  ASSERT_TRUE(vc.ran) << "vorbiscomment (vorbis-tools) is needed";
  ASSERT_EQ(vc.exitCode, 0) << vc.err.toStdString();

  // Looks a row up by file name alone, which works because the four names differ.
  const auto comment = [&](const QString& file) {
    return module->Database()
        .scalar("SELECT comment FROM tblDetail WHERE filename = ?", {QFileInfo(file).fileName()})
        .toString();
  };
  // Same order as files, since both loops below compare the two lists by index.
  const QStringList expected{cases[0].expected, cases[1].expected, cases[2].expected, "Ogg Ärger"};
  ASSERT_TRUE(module->AddFilesToVolume(volume, files, false));
  for (int i = 0; i < files.size(); ++i) EXPECT_EQ(comment(files[i]), expected[i]) << "added: " << files[i].toStdString();

  // Every file changed since: the synchronisation reads them all again.
  module->Database().execute("UPDATE tblDetail SET comment = 'stale'");
  for (const QString& file : files) Touch(file, 3);
  module->SynchronizeVolume(volume, false, {music});
  for (int i = 0; i < files.size(); ++i) EXPECT_EQ(comment(files[i]), expected[i]) << "synchronised: " << files[i].toStdString();
  // The tag editor's save reads the saved file again through the same re-read.
  const qint64 id = module->Database().scalar("SELECT id FROM tblDetail WHERE filename = 'plain.mp3'").toLongLong();
  // Every comment is spoiled again, so the right text can only come from the re-read of this one
  // record.
  module->Database().execute("UPDATE tblDetail SET comment = 'stale'");
  module->UpdateRecordFromFile(id, files[0], true);
  EXPECT_EQ(comment(files[0]), expected[0]);
  EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST(RemovableRoots, UnmountedRootsAreThoseListedButNotMounted) {
  // The first entry has a leading space and a trailing slash, yet must match /media/usb itself.
  // The empty entry after the last comma must not match everything: /home/a.mp3 stays false.
  const TRemovableRoots roots(" /media/usb/, /mnt/cd ,relative,", {"/", "/mnt/cd"});
  const struct {
    const char* path;
    bool unmounted;
  } rows[] = {{"/media/usb/a.mp3", true}, {"/media/usb", true}, {"/media/usbx/a.mp3", false},
              {"/mnt/cd/a.mp3", false},   {"/home/a.mp3", false}, {"/media/usb/../x.mp3", false}};
  for (const auto& r : rows) EXPECT_EQ(roots.IsUnmounted(r.path), r.unmounted) << r.path;
  // This reads the mount points of the machine running the test, where the root folder is always
  // present.
  EXPECT_TRUE(ReadMountPoints().contains("/"));
}
