// The standard database module meeting files that are not its own, read-only files and
// folders, leftovers of a killed compaction, and texts a column cannot hold.
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

#include "core/StandardDatabaseDataModuleUnit.h"
#include "platform/database.h"
#include "playback/PlaylistClassUnit.h"
#include "playback/PlaylistIOClassUnit.h"
#include "standard_database_fixture.h"
#include "support/file_bytes.h"
#include "support/read_only.h"

namespace {

// The message's opening lines, the same whatever the failure was.
const QString kFatalConnectOpening =
    QStringLiteral("FATAL ERROR: Could not connect to the Database.\rMessage: (Main Database).");

QStringList FilesIn(const QString& folder) {
  QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
  names.sort();
  return names;
}

}  // namespace

// Before writing anything, start-up makes sure the file is the program's own. An empty
// file, another application's database or one without the shipped tables is refused with
// a message naming the file and the reason, and is left byte for byte as it was (even with
// CLR_PLS, which would otherwise empty a playlists table first).
TEST_F(StandardDatabase, AFileThatIsNotTheProgramsOwnIsRefusedUntouched) {
  struct Case {
    const char* what;
    const char* script;  // nullptr: an empty file
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"empty file", nullptr, "no table tblShortcuts"},
      {"another application's database",
       "CREATE TABLE moz_places (id INTEGER PRIMARY KEY, url TEXT);"
       "CREATE TABLE tblPlaylists (id INTEGER, title TEXT); INSERT INTO tblPlaylists VALUES (1, 'theirs');",
       "no table tblShortcuts"},
      {"shipped tables but a foreign playlists table",
       nullptr, "tblPlaylists has no column"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dialogs.shown.clear();
    QDir(dataFolder).removeRecursively();
    QDir().mkpath(dataFolder);
    if (std::string(c.what) == "shipped tables but a foreign playlists table") {
      { Start(); }  // the program's own database...
      platform::Connection db(DatabasePath(), platform::Connection::Mode::OpenExisting);
      db.execute("DROP TABLE tblPlaylists");
      db.execute("CREATE TABLE tblPlaylists (id INTEGER, title TEXT)");  // ...with a table of someone else's
    } else if (c.script) {
      platform::Connection db(DatabasePath(), platform::Connection::Mode::CreateNew);
      db.executeScript(c.script);
    } else {
      writeFile(DatabasePath(), QByteArray());
    }
    const QByteArray before = readFileBytes(DatabasePath());
    const QStringList filesBefore = FilesIn(dataFolder);
    EXPECT_THROW(Start({QStringLiteral("-CLR_PLS")}), TStandardDatabaseFatalError);
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.shown[0].startsWith(kFatalConnectOpening)) << dialogs.shown[0].toStdString();
    EXPECT_TRUE(dialogs.shown[0].contains(DatabasePath())) << dialogs.shown[0].toStdString();
    EXPECT_TRUE(dialogs.shown[0].contains(c.reason)) << dialogs.shown[0].toStdString();
    EXPECT_EQ(readFileBytes(DatabasePath()), before);
    EXPECT_EQ(FilesIn(dataFolder), filesBefore);
  }
}

// A damaged file shows SQLite's own reason beside the designed text.
TEST_F(StandardDatabase, ADamagedFileShowsSqlitesReason) {
  QDir().mkpath(dataFolder);
  writeFile(DatabasePath(), QByteArray(4096, 'x'));
  EXPECT_THROW(Start(), TStandardDatabaseFatalError);
  ASSERT_EQ(dialogs.shown.size(), 1);
  EXPECT_TRUE(dialogs.shown[0].startsWith(kFatalConnectOpening));
  EXPECT_TRUE(dialogs.shown[0].contains(QStringLiteral("file is not a database"))) << dialogs.shown[0].toStdString();
}

// A read-only database file or data folder is found at start-up and reported once; the
// program goes on reading, and saving the playlists says they are not saved instead of
// losing the session's changes silently.
TEST_F(StandardDatabase, ReadOnlyFileOrFolderIsReportedOnceAndSavingSaysSo) {
  {
    auto m = Start();
    m->InsertPlaylist("Mine", "", "");
  }
  for (const QString& target : {DatabasePath(), dataFolder}) {
    SCOPED_TRACE(target.toStdString());
    dialogs.shown.clear();
    ReadOnlyForTest readOnly(target);
    ASSERT_TRUE(readOnly.ok()) << "cannot make it read-only (chattr, e2fsprogs)";
    auto m = Start();
    EXPECT_TRUE(m->ReadOnly);
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.shown[0].contains("read-only"));
    EXPECT_TRUE(dialogs.shown[0].contains(DatabasePath()));
    EXPECT_EQ(m->GetPlaylistCount(), 2);

    m->GetPlaylist(1)->Add("/music/new.mp3", 10);
    m->SavePlaylists();
    ASSERT_EQ(dialogs.shown.size(), 2);
    EXPECT_TRUE(dialogs.shown[1].contains("could not be saved"));
  }
  dialogs.shown.clear();
  auto m = Start();
  EXPECT_FALSE(m->ReadOnly);
  EXPECT_TRUE(dialogs.shown.isEmpty());
}

// A read-only database without any playlist still starts: the autocreated playlist lives
// for the session only.
TEST_F(StandardDatabase, ReadOnlyDatabaseWithoutPlaylistsStartsWithASessionPlaylist) {
  { Start(); }
  {
    platform::Connection db(DatabasePath(), platform::Connection::Mode::OpenExisting);
    db.execute("DELETE FROM tblPlaylists");
  }
  const QByteArray before = readFileBytes(DatabasePath());
  ReadOnlyForTest readOnly(DatabasePath());
  ASSERT_TRUE(readOnly.ok());
  auto m = Start();
  ASSERT_EQ(m->GetPlaylistCount(), 1);
  EXPECT_EQ(m->GetPlaylist(0)->DisplayName, "Autocreated Playlist");
  EXPECT_EQ(m->GetDefaultPlaylist(), m->GetPlaylist(0));
  EXPECT_EQ(dialogs.shown.size(), 1);
  EXPECT_EQ(readFileBytes(DatabasePath()), before);
}

// A read-only database an older build left cannot take the playlist store: its playlists
// are read from their texts, and the file stays as it was.
TEST_F(StandardDatabase, AReadOnlyDatabaseOfAnOlderBuildIsReadFromItsTexts) {
  qint32 id = 0;
  {
    auto m = Start();
    id = m->InsertPlaylist("Old", "", "");
    m->FindPlaylist(id)->Add("/music/a.mp3", 3, "A");
    m->FindPlaylist(id)->Add("/music/b.mp3", 4);
    m->SavePlaylists();
  }
  AsBeforeThePlaylistStore();
  const QByteArray before = readFileBytes(DatabasePath());
  ReadOnlyForTest readOnly(DatabasePath());
  ASSERT_TRUE(readOnly.ok());
  auto m = Start();
  EXPECT_TRUE(m->ReadOnly);
  const TPlaylistEx* playlist = m->FindPlaylist(id);
  ASSERT_NE(playlist, nullptr);
  ASSERT_EQ(playlist->GetCount(), 2);
  EXPECT_EQ(playlist->GetItem(1)->FileName, "/music/b.mp3");
  EXPECT_EQ(playlist->GetItem(0)->Title, "A");
  EXPECT_EQ(playlist->TotalLength, 7);
  m.reset();
  EXPECT_EQ(readFileBytes(DatabasePath()), before);
}

// A compaction killed half-way left its hidden copy in the data folder: the next start
// removes it (and nothing else).
TEST_F(StandardDatabase, CompactionLeftoversAreRemovedAtStart) {
  { Start(); }
  const QString copy = dataFolder + ".vantor2.db.compact-0e1c6a2e-4b8f-4f0e-9c55-0d6f0c3d1a2b";
  writeFile(copy, "half a copy");
  writeFile(copy + "-journal", "its journal");
  writeFile(dataFolder + "keep.compact-notes", "mine");
  auto m = Start();
  EXPECT_FALSE(QFile::exists(copy));
  EXPECT_FALSE(QFile::exists(copy + "-journal"));
  EXPECT_TRUE(QFile::exists(dataFolder + "keep.compact-notes"));
}

// Length checks hold for every character: SQLite's length() stops at a NUL, so a name
// starting with NUL would pass as empty. Unpaired surrogates are refused, never stored as
// "?".
TEST_F(StandardDatabase, TextChecksHoldForNulAndUnpairedSurrogates) {
  auto m = Start();
  const QString nulName = QChar(u'\0') + QString(200, u'x');
  EXPECT_THROW(m->InsertPlaylist(nulName, "", ""), platform::DatabaseError);
  const QString lone = QStringLiteral("list ") + QChar(char16_t(0xD83C));
  EXPECT_THROW(m->InsertPlaylist(lone, "", ""), platform::DatabaseError);
  EXPECT_EQ(m->Database().scalar("SELECT count(*) FROM tblPlaylists").toLongLong(), 1);

  m->AddArtistValue(lone);
  QStringList artists;
  m->GetArtistValues(artists);
  EXPECT_TRUE(artists.isEmpty());

  // A playlist item the table cannot hold as text is left out, the others are saved.
  TPlaylistEx* p = m->GetPlaylist(0);
  p->Add("/music/" + lone + ".mp3", 1);
  p->Add("/music/ok.mp3", 2);
  m->SavePlaylists();
  m.reset();
  m = Start();
  ASSERT_EQ(m->GetPlaylist(0)->GetCount(), 1);
  EXPECT_EQ(m->GetPlaylist(0)->GetItem(0)->FileName, "/music/ok.mp3");
}

// A playlist file the reader refuses is reported, naming the file, not dropped silently.
TEST_F(StandardDatabase, RefusedPlaylistFileIsReported) {
  auto m = Start();
  const QString file = sandbox.path() + "/huge.m3u";
  QFile big(file);
  ASSERT_TRUE(big.open(QIODevice::WriteOnly));
  ASSERT_TRUE(big.resize(TPlaylistIOClass::kMaxFileSize + 1));
  big.close();
  std::vector<TPlaylistIOEntry> entries{{"stale", "", 0}};
  m->LoadPlaylistFile(file, entries, m->GetPlaylist(0)->ID);
  EXPECT_TRUE(entries.empty());
  ASSERT_EQ(dialogs.shown.size(), 1);
  EXPECT_TRUE(dialogs.shown[0].contains(file));
}
