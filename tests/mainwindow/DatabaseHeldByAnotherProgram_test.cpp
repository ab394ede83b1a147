// The standard database held by another program -- python's sqlite3 in a process of its own,
// with a transaction begun BEGIN IMMEDIATE, as a backup tool or an SQL shell holds it --
// while the real main window starts and ends:
// - a start that finds nothing to write only reads, in the standard database and in the
//   library: the window opens with its playlists and shows no wait;
// - a start that must write (no playlist yet, a database of a build before the playlist
//   store) shows that it waits, the window's events going on meanwhile, and goes on once the
//   holder lets go -- or, stopped, ends with the message that says so, the file untouched;
// - the end's write of the playlists waits with its sign and stores them once the holder
//   lets go; stopped, it says which playlists were not stored, and the window still closes
//   (nothing is thrown).
// python's sqlite3 reads what was stored.
#include <gtest/gtest.h>

#include "core/SettingsWaitSign.h"
#include "core/VantorDataModule.h"
#include "main_form_fixture.h"
#include "support/database_lock_holder.h"
#include "support/peer_process.h"
#include "support/qstring_print.h"
#include "support/settings_wait_sign.h"
#include "support/stored_playlists.h"

namespace {

class DatabaseHeld : public MainWindow {
 protected:
  // The database as a first run of the window leaves it.
  void FirstRun() {
    auto form = Open();
    form->close();
  }

  // What python's sqlite3 answers to Sql on the database file (the first column of the first
  // row, as text).
  QString Ask(const QString& Sql) const {
    const PeerResult r = sqliteScalarByPython(DatabasePath(), Sql);
    EXPECT_TRUE(r.ran && r.exitCode == 0) << r.err.toStdString();
    return r.out;
  }

};

}  // namespace

TEST_F(DatabaseHeld, AStartWithNothingToWriteOnlyReadsAndOpensTheWindow) {
  ASSERT_NO_FATAL_FAILURE(FirstRun());
  // Both of the program's databases: the standard one and the library.
  DatabaseLockHolder holder, libraryHolder;
  ASSERT_TRUE(holder.hold(DatabasePath())) << "/usr/bin/python3 is needed";
  ASSERT_TRUE(libraryHolder.hold(dataFolder + TVantorDataModule::DatabaseFileName()));
  TSettingsWaitSign sign;
  WaitSignWatch watch([](QPushButton* Stop) { Stop->click(); });
  std::unique_ptr<TVantorMainForm> form;
  ASSERT_NO_THROW(form = Open()) << dialogs.shown.join(u'\n').toStdString();
  EXPECT_FALSE(watch.seen) << "the start waited for the other program";
  EXPECT_FALSE(dialogs.showed(QStringLiteral("Unable to open the database"))) << dialogs.shown.join(u'\n').toStdString();
  const TPlaylistEx* playlist = form->GetStandardDataModule()->GetDefaultPlaylist();
  ASSERT_NE(playlist, nullptr);
  EXPECT_EQ(playlist->DisplayName, QStringLiteral("Autocreated Playlist"));
  ASSERT_TRUE(holder.letGo());
  ASSERT_TRUE(libraryHolder.letGo());
  form->close();
}

TEST_F(DatabaseHeld, AStartThatMustWriteWaitsWithItsSignUntilLetGoOrStopped) {
  const struct {
    const char* what;
    bool olderBuild;  // else: no playlist at all
    bool stop;
    QString check;     // asked of the file afterwards
    QString expected;  // its answer once the start went on
  } cases[] = {
      {"no playlist yet", false, false, QStringLiteral("SELECT DisplayName FROM tblPlaylists"),
       QStringLiteral("Autocreated Playlist")},
      {"a database of a build before the playlist store", true, false,
       QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'tblPlaylistEntries'"), QStringLiteral("1")},
      {"no playlist yet, stopped", false, true, QStringLiteral("SELECT count(*) FROM tblPlaylists"), QStringLiteral("0")},
      {"a database of a build before the playlist store, stopped", true, true,
       QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'tblPlaylistEntries'"), QStringLiteral("0")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QFile::remove(DatabasePath());
    dialogs.shown.clear();
    ASSERT_NO_FATAL_FAILURE(FirstRun());
    if (c.olderBuild) {
      AsBeforeThePlaylistStore();
    } else {
      platform::Connection db(DatabasePath(), platform::Connection::Mode::OpenExisting);
      db.execute(QStringLiteral("DELETE FROM tblPlaylists"));
    }
    DatabaseLockHolder holder;
    ASSERT_TRUE(holder.hold(DatabasePath())) << "/usr/bin/python3 is needed";
    TSettingsWaitSign sign;
    bool letGo = false;
    WaitSignWatch watch(StopOrLetGo(c.stop, holder, letGo));
    std::unique_ptr<TVantorMainForm> form;
    bool fatal = false;
    try {
      form = Create();
    } catch (const TStandardDatabaseFatalError&) {
      fatal = true;
    }
    EXPECT_TRUE(watch.seen) << "the start showed no sign of its wait";
    EXPECT_GT(watch.answered, 0) << "the window's events stood still while the start waited";
    if (c.stop) {
      EXPECT_TRUE(fatal);
      EXPECT_TRUE(dialogs.showed(QStringLiteral("stopped waiting"))) << dialogs.shown.join(u'\n').toStdString();
      ASSERT_TRUE(holder.letGo());
    } else {
      EXPECT_FALSE(fatal) << dialogs.shown.join(u'\n').toStdString();
      EXPECT_TRUE(letGo);
    }
    EXPECT_EQ(Ask(c.check), c.expected);
    if (form) form->close();
  }
}

TEST_F(DatabaseHeld, TheEndsWriteWaitsWithItsSignAndStoresOnceLetGoOrSaysWhatWasNotStored) {
  const QString song = CopiesIn(sandbox.path() + QStringLiteral("/music"), kMp3, {QStringLiteral("One.mp3")}).first();
  for (const bool stop : {false, true}) {
    SCOPED_TRACE(stop ? "stopped" : "let go");
    QFile::remove(DatabasePath());
    dialogs.shown.clear();
    ASSERT_NO_FATAL_FAILURE(FirstRun());
    auto form = Open();
    TPlaylistEx* playlist = form->GetStandardDataModule()->GetDefaultPlaylist();
    ASSERT_NE(playlist, nullptr);
    const qint32 id = playlist->ID;
    // A change held in memory for the end's write to store.
    playlist->Add(song, 3);
    DatabaseLockHolder holder;
    ASSERT_TRUE(holder.hold(DatabasePath())) << "/usr/bin/python3 is needed";
    TSettingsWaitSign sign;
    bool letGo = false;
    WaitSignWatch watch(StopOrLetGo(stop, holder, letGo));
    EXPECT_NO_THROW(form->close());
    EXPECT_TRUE(watch.seen) << "the end showed no sign of its wait";
    EXPECT_GT(watch.answered, 0);
    if (stop) {
      EXPECT_TRUE(dialogs.showed(QStringLiteral("\"Autocreated Playlist\" could not be saved"))) << dialogs.shown.join(u'\n').toStdString();
      ASSERT_TRUE(holder.letGo());
      EXPECT_EQ(StoredPlaylistFiles(id), QStringList());
    } else {
      EXPECT_TRUE(letGo);
      EXPECT_EQ(StoredPlaylistFiles(id), QStringList{song});
      EXPECT_FALSE(dialogs.showed(QStringLiteral("could not be saved"))) << dialogs.shown.join(u'\n').toStdString();
    }
    form.reset();
  }
}
