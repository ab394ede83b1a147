// The standard database on a disk that is full while the user goes on changing a playlist in
// the playlist view, one entry at a time: the user hears once that the playlist could not be
// saved, not once for every change, whether the window's thread or the row writer tried the
// write. Once a write goes through again, the next failure is said again; a fault of another
// kind is always said. What the file holds is read by python's sqlite3: a change that could
// not be stored is never taken for stored.
#include <gtest/gtest.h>

#include <QScopeGuard>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

#include "core/RegVantor.h"
#include "core/StandardDatabaseDataModuleUnit.h"
#include "main_form_fixture.h"
#include "playback/PlaylistClassUnit.h"
#include "playlists/KZRPLSContainer.h"
#include "playlists/PlaylistViewBaseFrameUnit.h"
#include "support/event_wait.h"
#include "support/peer_process.h"
#include "support/qstring_print.h"
#include "support/scratch_mount.h"
#include "support/stored_playlists.h"

namespace {

class PlaylistsOnAFullDisk : public MainWindow {
 protected:
  void SetUp() override {
    MainWindow::SetUp();
    ASSERT_TRUE(disk.mounted()) << disk.error().toStdString();
    // The standard database lives on the small disk; everything else stays in the sandbox.
    dataFolder = disk.path() + QStringLiteral("/data/");
    ASSERT_TRUE(QDir().mkpath(dataFolder));
    ASSERT_TRUE(reg.setValue(Key(QStringLiteral("Preferences\\Paths")), QStringLiteral("Data"),
                             platform::RegValue::string(dataFolder)));
  }
  void TearDown() override {
    form.reset();
    MainWindow::TearDown();
  }

  // Another file takes every byte the disk has left.
  void FillDisk() {
    const QByteArray path = QFile::encodeName(disk.path() + QStringLiteral("/filler"));
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    ASSERT_GE(fd, 0) << std::strerror(errno);
    const std::vector<char> block(1 << 20, 'x');
    int error = 0;
    for (const size_t size : {block.size(), size_t(4096), size_t(1)}) {
      while (::write(fd, block.data(), size) > 0) {
      }
      error = errno;
    }
    ::close(fd);
    ASSERT_EQ(error, ENOSPC) << std::strerror(error);
  }
  void FreeDisk() { ASSERT_TRUE(QFile::remove(disk.path() + QStringLiteral("/filler"))); }

  // The first row of the shown playlist removed with "Remove From Playlist", and whatever
  // the command handed to the row writer written (or failed) and taken back.
  void RemoveFirstEntry() {
    SelectRow(*view->Container(), 0);
    view->actDeleteSelection->trigger();
    TStandardDatabaseDataModule& standard = *form->GetStandardDataModule();
    ASSERT_TRUE(QTest::qWaitFor([&standard] { return !standard.PlaylistRowsWait(); }, kEventCeilingMs));
  }

  QStringList Unsaved() const { return dialogs.shown.filter(QStringLiteral("could not be saved")); }

  ScratchMount disk{"tmpfs"};
  std::unique_ptr<TVantorMainForm> form;
  TPlaylistViewBaseFrame* view = nullptr;
};

TEST_F(PlaylistsOnAFullDisk, ManyChangesAreReportedOnceUntilAWriteGoesThrough) {
  const struct {
    const char* by;
    qint64 rowsInPlace;
  } cases[] = {{"the window's thread", TStandardDatabaseDataModule::RowsWrittenInPlace}, {"the row writer", 0}};
  const QStringList files = CopiesIn(home + QStringLiteral("/music"), kMp3,
                                     {"a.mp3", "b.mp3", "c.mp3", "d.mp3", "e.mp3", "f.mp3", "g.mp3", "h.mp3", "i.mp3",
                                      "j.mp3"});
  ASSERT_EQ(files.size(), 10);
  const qint64 rowsInPlace = TStandardDatabaseDataModule::RowsWrittenInPlace;
  const auto restore = qScopeGuard([rowsInPlace] { TStandardDatabaseDataModule::RowsWrittenInPlace = rowsInPlace; });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.by);
    dialogs.shown.clear();
    form = Open();
    form->show();
    TStandardDatabaseDataModule& standard = *form->GetStandardDataModule();
    TPlaylistEx* playlist = standard.GetDefaultPlaylist();
    ASSERT_NE(playlist, nullptr);
    const qint32 id = playlist->ID;
    playlist->RemoveIf([](const TPlaylistItemEx&) { return true; });
    for (const QString& file : files) playlist->Add(file, 1);
    ASSERT_TRUE(standard.SavePlaylist(id));
    form->actCreatePlaylistExplorerView->trigger();
    view = Named<TPlaylistViewBaseFrame>(*form, "PlaylistViewBaseFrame");
    ASSERT_NE(view, nullptr);
    form->SelectPlaylist(id);
    ASSERT_EQ(view->Container()->GetCount(), files.size());
    TStandardDatabaseDataModule::RowsWrittenInPlace = c.rowsInPlace;

    // Five changes on the full disk: one message, and the file keeps what it held.
    ASSERT_NO_FATAL_FAILURE(FillDisk());
    for (int i = 0; i < 5; ++i) ASSERT_NO_FATAL_FAILURE(RemoveFirstEntry());
    ASSERT_EQ(Unsaved().size(), 1) << dialogs.shown.join(u'|').toStdString();
    EXPECT_TRUE(Unsaved()[0].contains(QStringLiteral("disk is full"))) << Unsaved()[0].toStdString();
    EXPECT_EQ(PlaylistFileNames(*playlist), files.mid(5));
    EXPECT_EQ(StoredFileNames(ReadStoredPlaylist(DatabasePath(), id)), files);

    // Room again: the next change stores them all, and says nothing.
    ASSERT_NO_FATAL_FAILURE(FreeDisk());
    const qint64 aside = standard.PlaylistStoreWork().RowBatchesWrittenAside;
    ASSERT_NO_FATAL_FAILURE(RemoveFirstEntry());
    EXPECT_EQ(standard.PlaylistStoreWork().RowBatchesWrittenAside > aside, c.rowsInPlace == 0) << "written by the wrong one";
    EXPECT_EQ(Unsaved().size(), 1) << dialogs.shown.join(u'|').toStdString();
    EXPECT_EQ(StoredFileNames(ReadStoredPlaylist(DatabasePath(), id)), files.mid(6));

    // Full once more, after a write went through: said again.
    ASSERT_NO_FATAL_FAILURE(FillDisk());
    ASSERT_NO_FATAL_FAILURE(RemoveFirstEntry());
    EXPECT_EQ(Unsaved().size(), 2) << dialogs.shown.join(u'|').toStdString();

    // Another fault while nothing went through: said, though the last one was never cured.
    ASSERT_NO_FATAL_FAILURE(FreeDisk());
    const PeerResult refuse = runPython(R"(
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.execute("CREATE TRIGGER refuse BEFORE DELETE ON tblPlaylistEntries BEGIN SELECT RAISE(ABORT, 'refused by the test'); END")
db.commit()
)",
                                        {DatabasePath()});
    ASSERT_TRUE(refuse.ran && refuse.exitCode == 0) << refuse.err.toStdString();
    ASSERT_NO_FATAL_FAILURE(RemoveFirstEntry());
    ASSERT_EQ(Unsaved().size(), 3) << dialogs.shown.join(u'|').toStdString();
    EXPECT_TRUE(Unsaved()[2].contains(QStringLiteral("refused by the test"))) << Unsaved()[2].toStdString();
    EXPECT_EQ(PlaylistFileNames(*playlist), files.mid(8));
    EXPECT_EQ(StoredFileNames(ReadStoredPlaylist(DatabasePath(), id)), files.mid(6));

    // The next window starts afresh.
    ASSERT_TRUE(runPython(R"(
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.execute("DROP TRIGGER refuse")
db.commit()
)",
                          {DatabasePath()})
                    .exitCode == 0);
    TStandardDatabaseDataModule::RowsWrittenInPlace = rowsInPlace;
    view = nullptr;
    form.reset();
  }
}

}  // namespace
