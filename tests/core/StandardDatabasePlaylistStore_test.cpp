// The stored playlists: several written in one transaction, the entries' titles kept
// beside them (also in a table made before titles were kept), and the entries of files the
// program moved, renamed or deleted following them in every playlist.
#include <QSet>

#include "core/PathChanges.h"
#include "core/StandardDatabaseDataModuleUnit.h"
#include "platform/database.h"
#include "playback/PlaylistClassUnit.h"
#include "standard_database_fixture.h"
#include "support/qstring_print.h"

namespace {

QStringList FileNames(const TPlaylistEx& Playlist) {
  QStringList names;
  for (int i = 0; i < Playlist.GetCount(); ++i) names << Playlist.GetItem(i)->FileName;
  return names;
}

QStringList Titles(const TPlaylistEx& Playlist) {
  QStringList titles;
  for (int i = 0; i < Playlist.GetCount(); ++i) titles << Playlist.GetItem(i)->Title;
  return titles;
}

// The titles an imported playlist file gave its entries come back after a restart, each on
// its one line and beside its own entry, also when an entry that cannot be stored is left
// out; a table made before titles were kept gets their column at the next start.
TEST_F(StandardDatabase, EntryTitlesAreStoredBesideTheirEntries) {
  Start().reset();
  AsBeforeThePlaylistStore(false);  // as an older program made it
  auto m = Start();
  ASSERT_TRUE(m->Database().columnExists("tblPlaylists", "Titles"));
  const qint32 id = m->InsertPlaylist("Imported", {}, {});
  TPlaylistEx* playlist = m->FindPlaylist(id);
  playlist->Add("/m/ghost.mp3", 100, "Ghost - Missing");
  playlist->Add("/m/plain.mp3", 5);
  playlist->Add("/m/bad\nname.mp3", 7, "Never Stored");  // by a caller that did not check
  playlist->Add("/m/two lines.mp3", 9, "First\r\nSecond");
  ASSERT_TRUE(m->SavePlaylist(id));
  const qint32 untitled = m->InsertPlaylist("Untitled", {}, {});
  m->FindPlaylist(untitled)->Add("/m/plain.mp3", 5);
  ASSERT_TRUE(m->SavePlaylist(untitled));
  EXPECT_TRUE(m->Database().scalar("SELECT Titles FROM tblPlaylists WHERE playlist_id = ?", {untitled}).isNull());
  m.reset();

  m = Start();
  playlist = m->FindPlaylist(id);
  ASSERT_NE(playlist, nullptr);
  EXPECT_EQ(FileNames(*playlist), (QStringList{"/m/ghost.mp3", "/m/plain.mp3", "/m/two lines.mp3"}));
  EXPECT_EQ(Titles(*playlist), (QStringList{"Ghost - Missing", "", "First  Second"}));
  EXPECT_EQ(Titles(*m->FindPlaylist(untitled)), QStringList{""});
}

// Several playlists are written in one transaction: a row the database refuses keeps the
// others as they were, and the failure is said once.
TEST_F(StandardDatabase, PlaylistsStoredTogetherAreWrittenAllOrNone) {
  auto m = Start();
  const qint32 a = m->InsertPlaylist("A", {}, {}), b = m->InsertPlaylist("B", {}, {});
  m->FindPlaylist(a)->Add("/m/a.mp3", 1);
  m->FindPlaylist(b)->Add("/m/b.mp3", 2);
  m->Database().execute("CREATE TRIGGER refuse BEFORE UPDATE ON tblPlaylists WHEN NEW.DisplayName = 'B' "
                        "BEGIN SELECT RAISE(ABORT, 'refused'); END");
  EXPECT_FALSE(m->StorePlaylists({a, b, 999}));
  ASSERT_EQ(dialogs.shown.size(), 1);
  EXPECT_TRUE(dialogs.shown[0].startsWith("The playlists \"A\", \"B\" could not be saved."))
      << dialogs.shown[0].toStdString();
  EXPECT_TRUE(dialogs.shown[0].contains("refused")) << dialogs.shown[0].toStdString();
  EXPECT_TRUE(StoredPlaylistFiles(a).isEmpty()) << "one of a refused batch was written";

  m->Database().execute("DROP TRIGGER refuse");
  EXPECT_TRUE(m->StorePlaylists({a, b}));
  EXPECT_EQ(StoredPlaylistFiles(a), QStringList{"/m/a.mp3"});
  EXPECT_EQ(StoredPlaylistFiles(b), QStringList{"/m/b.mp3"});
  EXPECT_FALSE(m->StorePlaylists({999})) << "no playlist has that ID";
  EXPECT_EQ(dialogs.shown.size(), 1);
}

// Files and folders the program moved, renamed or deleted: the entries follow in every
// playlist, in their order, numbered again; only the playlists that changed are named.
TEST_F(StandardDatabase, EntriesFollowMovedRenamedAndDeletedFilesInEveryPlaylist) {
  auto m = Start();
  const qint32 p1 = m->InsertPlaylist("One", {}, {}), p2 = m->InsertPlaylist("Two", {}, {}),
               p3 = m->InsertPlaylist("Untouched", {}, {});
  for (const char* file : {"/m/a.mp3", "/m/b.mp3", "/m/c.ogg", "/m/a.mp3"}) m->FindPlaylist(p1)->Add(file, 10);
  for (const char* file : {"/m/c.ogg", "/m/disc/d.mp2", "/m/disc2/e.mp3"}) m->FindPlaylist(p2)->Add(file, 20);
  m->FindPlaylist(p3)->Add("/other/f.mp3", 30);
  TPathChanges changes;
  changes.Add("/m/a.mp3", "/n/a.mp3");
  changes.Add("/m/disc", "/m/Disc One");
  changes.Add("/m/c.ogg");
  const std::vector<qint32> changed = m->FollowPathChanges(changes);
  EXPECT_EQ(QSet<qint32>(changed.begin(), changed.end()), (QSet<qint32>{p1, p2}));
  const TPlaylistEx* one = m->FindPlaylist(p1);
  EXPECT_EQ(FileNames(*one), (QStringList{"/n/a.mp3", "/m/b.mp3", "/n/a.mp3"}));
  EXPECT_EQ(FileNames(*m->FindPlaylist(p2)), (QStringList{"/m/Disc One/d.mp2", "/m/disc2/e.mp3"}));
  EXPECT_EQ(FileNames(*m->FindPlaylist(p3)), QStringList{"/other/f.mp3"});
  for (int i = 0; i < one->GetCount(); ++i) EXPECT_EQ(one->GetItem(i)->Index, i);
  EXPECT_EQ(one->TotalLength, 30);
  // Memory only: the caller stores what changed.
  EXPECT_TRUE(StoredPlaylistFiles(p1).isEmpty());
}

}  // namespace
