// The playlists' writers of the real main window -- the window's own connection, the row writer
// and the text writer, each on a thread and connection of its own -- and the locks of the
// standard database:
// - the program's own writers never refuse one another: an add stored in two slices, a reorder
//   of another long playlist and a small add made at once are all stored, whole and in order,
//   and a write of the window's thread made while the row writer holds the file waits for it
//   without a sign and without a refusal;
// - another program holding the file (python's sqlite3 in a transaction begun BEGIN
//   IMMEDIATE) during an add whose rows the row writer writes: the wait shows its sign with
//   Stop Waiting, the window answering; let go, the add is stored; stopped, the user is told
//   the entries are kept, never that they could not be saved, and the exit stores them;
// - the next slice of an add is never stored inside a write of the window's thread that waits
//   for that program;
// - a start whose playlists must be taken into the store (another program wrote their texts)
//   does not wait for that program: the window opens, and the playlists are stored later.
// python's sqlite3 reads what was stored.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTimer>

#include "core/SettingsWaitSign.h"
#include "core/StandardDatabaseDataModuleUnit.h"
#include "main_form_fixture.h"
#include "mainwindow/ActionDataModuleUnit.h"
#include "platform/database_locks.h"
#include "support/database_lock_holder.h"
#include "support/event_wait.h"
#include "support/older_build.h"
#include "support/peer_process.h"
#include "support/qstring_print.h"
#include "support/row_writer_gate.h"
#include "support/settings_wait_sign.h"
#include "support/stored_playlists.h"

namespace {

class PlaylistWriters : public MainWindow {
 protected:
  void TearDown() override {
    TStandardDatabaseDataModule::RowsWrittenInPlace = inPlace;
    TStandardDatabaseDataModule::FilesLookedForAtOnce = lookedForAtOnce;
    TStandardDatabaseDataModule::EntriesAppendedAtOnce = storedAtOnce;
    MainWindow::TearDown();
  }

  // What python's sqlite3 answers to Sql on the database file (the first column of the first
  // row, as text).
  QString Ask(const QString& Sql, const QStringList& Values = {}) const {
    const PeerResult r = sqliteScalarByPython(DatabasePath(), Sql, Values);
    EXPECT_TRUE(r.ran && r.exitCode == 0) << r.err.toStdString();
    return r.out;
  }

  std::string AllShown() const { return dialogs.shown.join(u'\n').toStdString(); }

  // Seven songs of a library volume in the folder, every row selected in the database explorer.
  QStringList SevenSongsSelected(TVantorMainForm& Form) {
    QStringList names;
    for (int i = 0; i < 7; ++i) names << QStringLiteral("song %1.mp3").arg(i);
    const QStringList files = CopiesIn(home + QStringLiteral("/music"), kMp3, names);
    TDBEViewBaseFrame* library = OpenDatabaseViewOnVolume(Form, files);
    EXPECT_NE(library, nullptr);
    Named<QAction>(Form, "actSelectAll")->trigger();
    return files;
  }

  // "Add To Default Playlist" of the selection, its files looked for off the window's thread
  // and its entries stored two at a time.
  void AddInSlicesOfTwo(TVantorMainForm& Form) {
    TStandardDatabaseDataModule::FilesLookedForAtOnce = 3;
    TStandardDatabaseDataModule::EntriesAppendedAtOnce = 2;
    Form.ActionDataModule->actAddToDefaultPlaylist->trigger();
  }

  static QStringList Entries(const TPlaylistEx& Playlist) {
    QStringList files;
    for (int i = 0; i < Playlist.GetCount(); ++i) files << Playlist.GetItem(i)->FileName;
    return files;
  }

  // "Add To Default Playlist" of seven songs, their rows written by the row writer, while
  // another program holds the file; its wait's sign let go, or stopped.
  void AddWhileHeld(bool Stop);

  const qint64 inPlace = TStandardDatabaseDataModule::RowsWrittenInPlace;
  const int lookedForAtOnce = TStandardDatabaseDataModule::FilesLookedForAtOnce;
  const int storedAtOnce = TStandardDatabaseDataModule::EntriesAppendedAtOnce;
};

}  // namespace

// An add of 100,000 entries stored as "Add To Default Playlist" stores its slices (two of
// 50,000), at once a reorder of another playlist of 100,000 entries and a small add to a third;
// meanwhile, while the row writer is inside the first slice's write, the window's thread adds a
// value to a list of its own, which it writes in place. Nothing is refused and no wait sign
// shows (no other program touches the file): python's sqlite3 counts every row, in order.
TEST_F(PlaylistWriters, TheProgramsOwnWritersStoreTwoSlicesAReorderAndASmallAddWhole) {
  RowWriterGate gate;
  rowStep = std::ref(gate);
  auto form = Open();
  const auto restore = qScopeGuard([&] {
    gate.Release();
    form.reset();  // its row writer calls the gate
    rowStep = nullptr;
  });
  TStandardDatabaseDataModule& standard = *form->GetStandardDataModule();
  TPlaylistEx* added = standard.GetDefaultPlaylist();
  ASSERT_NE(added, nullptr);
  const qint32 reorderedID = standard.InsertPlaylist(QStringLiteral("Long"), {}, {});
  const qint32 smallID = standard.InsertPlaylist(QStringLiteral("Small"), {}, {});
  TPlaylistEx* reordered = standard.FindPlaylist(reorderedID);
  constexpr int kLong = 100000;
  for (int i = 0; i < kLong; ++i) reordered->Add(QStringLiteral("/music/long/%1.mp3").arg(i, 6, 10, QLatin1Char('0')), 1);
  ASSERT_TRUE(standard.SavePlaylist(reorderedID));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !standard.PlaylistRowsWait() && !standard.PlaylistTextsWait(); },
                              kEventCeilingMs));
  gate.HoldAt(quint64(standard.PlaylistStoreWork().RowBatchesWrittenAside + 1));

  std::vector<TStandardDatabaseDataModule::TPlaylistFileItem> first, second;
  QStringList expected = Entries(*added);
  for (int i = 0; i < kLong; ++i) {
    const QString file = QStringLiteral("/music/added/%1.mp3").arg(i, 6, 10, QLatin1Char('0'));
    (i < kLong / 2 ? first : second).push_back({file, 2});
    expected << file;
  }
  TSettingsWaitSign sign;
  WaitSignWatch watch([](QPushButton* Stop) { Stop->click(); });
  ASSERT_EQ(standard.AddItemsToDefaultPlaylist(first), added->ID);
  ASSERT_TRUE(gate.WaitHeld()) << "the first slice's rows were not written by the row writer";
  // The window's own write while the row writer holds the file: let go once the window has
  // answered a while meanwhile.
  int answeredWhileHeld = 0;
  QTimer release;
  release.setInterval(5);
  QObject::connect(&release, &QTimer::timeout, [&] {
    if (++answeredWhileHeld == 40) gate.Release();
  });
  release.start();
  standard.AddArtistValue(QStringLiteral("Written beside the row writer"));
  release.stop();
  gate.Release();
  ASSERT_EQ(standard.AddItemsToDefaultPlaylist(second), added->ID);
  std::vector<int> backwards(kLong);
  for (int i = 0; i < kLong; ++i) backwards[size_t(i)] = kLong - 1 - i;
  ASSERT_TRUE(reordered->Reorder(0, backwards));
  ASSERT_TRUE(standard.SavePlaylist(reorderedID));
  TPlaylistEx* small = standard.FindPlaylist(smallID);
  for (const char* file : {"/music/small/a.mp3", "/music/small/b.mp3", "/music/small/c.mp3"}) small->Add(file, 3);
  ASSERT_TRUE(standard.SavePlaylist(smallID));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !standard.PlaylistRowsWait() && !standard.PlaylistTextsWait(); },
                              kEventCeilingMs));

  EXPECT_FALSE(watch.seen) << "a wait for another program showed, with no other program";
  EXPECT_TRUE(dialogs.shown.isEmpty()) << AllShown();
  EXPECT_GE(answeredWhileHeld, 40) << "the window's write did not wait for the row writer, answering";
  EXPECT_EQ(Ask(QStringLiteral("SELECT count(*) FROM tblArtists WHERE content COLLATE BINARY = ?"),
                {QStringLiteral("Written beside the row writer")}),
            QStringLiteral("1"));
  const QStringList stored = StoredFileNames(ReadStoredPlaylist(DatabasePath(), added->ID));
  EXPECT_EQ(stored.size(), expected.size()) << "the add's rows";
  EXPECT_TRUE(stored == expected) << "the add's rows out of order";
  EXPECT_EQ(Ask(QStringLiteral("SELECT group_concat(FileName, ',') FROM (SELECT FileName FROM tblPlaylistEntries "
                               "WHERE playlist_id = ? ORDER BY OrderKey LIMIT 2)"),
                {QString::number(reorderedID)}),
            QStringLiteral("/music/long/099999.mp3,/music/long/099998.mp3"));
  EXPECT_EQ(Ask(QStringLiteral("SELECT count(*) FROM tblPlaylistEntries WHERE playlist_id = ?"),
                {QString::number(reorderedID)}),
            QString::number(kLong));
  EXPECT_EQ(StoredFileNames(ReadStoredPlaylist(DatabasePath(), smallID)),
            (QStringList{"/music/small/a.mp3", "/music/small/b.mp3", "/music/small/c.mp3"}));
}

// Another program holds the file while "Add To Default Playlist" of a volume stores its
// slices, every slice's rows by the row writer: the row writer's wait shows the sign with Stop
// Waiting, the window answering meanwhile. Let go, the add is stored whole and ends, nothing
// said. Stopped, the user hears that the playlist is not saved yet and keeps its entries --
// never that it could not be saved -- and the exit stores them.
void PlaylistWriters::AddWhileHeld(bool stop) {
  {
    auto form = Open();
    form->show();
    TStandardDatabaseDataModule& standard = *form->GetStandardDataModule();
    const QStringList files = SevenSongsSelected(*form);
    TPlaylistEx* playlist = standard.GetDefaultPlaylist();
    ASSERT_NE(playlist, nullptr);
    const qint32 id = playlist->ID;
    TStandardDatabaseDataModule::RowsWrittenInPlace = -1;
    DatabaseLockHolder holder;
    ASSERT_TRUE(holder.hold(DatabasePath())) << "/usr/bin/python3 is needed";
    TSettingsWaitSign sign;
    bool letGo = false;
    WaitSignWatch watch(StopOrLetGo(stop, holder, letGo));
    QSignalSpy done(&standard, &TStandardDatabaseDataModule::SelectionAddedToPlaylist);
    AddInSlicesOfTwo(*form);
    ASSERT_TRUE(done.count() > 0 || done.wait(kEventCeilingMs)) << AllShown();
    EXPECT_TRUE(watch.seen) << "the row writer's wait showed no sign";
    EXPECT_GT(watch.answered, 0) << "the window's events stood still while the row writer waited";
    EXPECT_EQ(Entries(*playlist), files);
    EXPECT_FALSE(dialogs.showed(QStringLiteral("could not be saved"))) << AllShown();
    if (stop) {
      EXPECT_TRUE(dialogs.showed(QStringLiteral("is not saved yet"))) << AllShown();
      EXPECT_TRUE(dialogs.showed(QStringLiteral("changes are kept"))) << AllShown();
      ASSERT_TRUE(holder.letGo());
      EXPECT_NE(StoredFileNames(ReadStoredPlaylist(DatabasePath(), id)), files) << "stored although stopped";
    } else {
      EXPECT_TRUE(letGo);
      EXPECT_TRUE(dialogs.shown.isEmpty()) << AllShown();
      EXPECT_EQ(StoredFileNames(ReadStoredPlaylist(DatabasePath(), id)), files);
    }
    form->close();
    form.reset();
    EXPECT_EQ(StoredFileNames(ReadStoredPlaylist(DatabasePath(), id)), files) << "after the exit";
    EXPECT_FALSE(dialogs.showed(QStringLiteral("could not be saved"))) << AllShown();
    TStandardDatabaseDataModule::RowsWrittenInPlace = inPlace;
  }
}

TEST_F(PlaylistWriters, AnAddWhileAnotherProgramHoldsTheFileWaitsWithItsSignAndIsStoredOnceLetGo) {
  AddWhileHeld(false);
}

TEST_F(PlaylistWriters, AnAddWhileAnotherProgramHoldsTheFileStoppedKeepsItsEntriesForTheExit) { AddWhileHeld(true); }

// "Add To Default Playlist" of seven songs stored two at a time on the window's thread; right
// after the first slice is stored, another program takes the file and a write of the window's
// thread (a value of a list) waits for it with its sign, the window's events running meanwhile.
// The next slices' turns come during that wait: they are stored after it, never inside it.
// Let go, the value and the seven entries are stored in order, and nothing is said.
TEST_F(PlaylistWriters, TheNextSliceOfAnAddIsNotStoredInsideAWriteThatWaitsForAnotherProgram) {
  auto form = Open();
  form->show();
  TStandardDatabaseDataModule& standard = *form->GetStandardDataModule();
  const QStringList files = SevenSongsSelected(*form);
  TPlaylistEx* playlist = standard.GetDefaultPlaylist();
  ASSERT_NE(playlist, nullptr);
  DatabaseLockHolder holder;
  TSettingsWaitSign sign;
  int appendedWhenSeen = -1;
  bool held = false, letGo = false;
  WaitSignWatch watch([&](QPushButton*) {
    if (appendedWhenSeen < 0) appendedWhenSeen = playlist->GetCount();
    letGo = holder.letGo();
  });
  bool posted = false;
  QObject::connect(&standard, &TStandardDatabaseDataModule::PlaylistChanged, form.get(), [&](qint32 ID) {
    if (posted || ID != playlist->ID || playlist->GetCount() != 2) return;
    posted = true;
    // Before the next slice's turn, which the slice's store has just asked for.
    QMetaObject::invokeMethod(form.get(), [&] {
      held = holder.hold(DatabasePath());
      standard.AddArtistValue(QStringLiteral("Written while an add goes on"));
    }, Qt::QueuedConnection);
  });
  QSignalSpy done(&standard, &TStandardDatabaseDataModule::SelectionAddedToPlaylist);
  AddInSlicesOfTwo(*form);
  ASSERT_TRUE(done.count() > 0 || done.wait(kEventCeilingMs)) << AllShown();
  ASSERT_TRUE(held) << "/usr/bin/python3 is needed";
  EXPECT_TRUE(watch.seen) << "the write showed no sign of its wait";
  EXPECT_TRUE(letGo);
  EXPECT_EQ(appendedWhenSeen, 2) << "slices appended while the write waited";
  EXPECT_EQ(Entries(*playlist), files);
  EXPECT_TRUE(dialogs.shown.isEmpty()) << AllShown();
  EXPECT_EQ(StoredFileNames(ReadStoredPlaylist(DatabasePath(), playlist->ID)), files);
  EXPECT_EQ(Ask(QStringLiteral("SELECT count(*) FROM tblArtists WHERE content COLLATE BINARY = ?"),
                {QStringLiteral("Written while an add goes on")}),
            QStringLiteral("1"));
  form->close();
}

// A start that must take playlists into the store (an older build, another program, wrote
// their texts since) while another program holds the file: that write is left for later, and
// the start does not wait -- the window opens with the playlist as the other program left it,
// no sign shown. Once the holder lets go, the exit stores it.
TEST_F(PlaylistWriters, AStartWithPlaylistsToTakeIntoTheStoreDoesNotWaitForAnotherProgram) {
  QString name;
  {
    auto form = Open();
    name = form->GetStandardDataModule()->GetDefaultPlaylist()->DisplayName;
    form->close();
  }
  RunOlderBuild(DatabasePath(), {OlderAdd(name, QStringLiteral("/music/older/one.mp3"), 4),
                                 OlderAdd(name, QStringLiteral("/music/older/two.mp3"), 5)});
  const QStringList older{QStringLiteral("/music/older/one.mp3"), QStringLiteral("/music/older/two.mp3")};
  DatabaseLockHolder holder;
  ASSERT_TRUE(holder.hold(DatabasePath())) << "/usr/bin/python3 is needed";
  TSettingsWaitSign sign;
  WaitSignWatch watch([](QPushButton* Stop) { Stop->click(); });
  std::unique_ptr<TVantorMainForm> form;
  ASSERT_NO_THROW(form = Open()) << AllShown();
  EXPECT_FALSE(watch.seen) << "the start waited for the other program";
  EXPECT_FALSE(dialogs.showed(QStringLiteral("Unable to open the database"))) << AllShown();
  const TPlaylistEx* playlist = form->GetStandardDataModule()->GetDefaultPlaylist();
  ASSERT_NE(playlist, nullptr);
  EXPECT_EQ(Entries(*playlist), older);
  const qint32 id = playlist->ID;
  ASSERT_TRUE(holder.letGo());
  form->close();
  form.reset();
  EXPECT_EQ(StoredFileNames(ReadStoredPlaylist(DatabasePath(), id)), older);
  EXPECT_EQ(Ask(QStringLiteral("SELECT count(*) FROM tblPlaylistEntries WHERE playlist_id = ?"), {QString::number(id)}),
            QStringLiteral("2"));
  EXPECT_TRUE(dialogs.shown.isEmpty()) << AllShown();
}
