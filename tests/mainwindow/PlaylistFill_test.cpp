// Filling playlists from the real main window's views: the playlist manager's cards follow
// every command that changes a playlist, from whichever view it comes; adding a few files to
// a long playlist reads, looks for and writes those files alone; a selection too long to look
// for at once is looked for off the window's thread, and the files that are gone are still
// reported; a selection too long to store at once is stored in slices, the window answering
// in between under the busy cursor, which stays until the row writer has written them.
#include <gtest/gtest.h>

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTimer>

#include "core/IdleTasks.h"
#include "core/VantorDataModule.h"
#include "explorer/AudioExplorerTreeFrame.h"
#include "core/StandardDatabaseDataModuleUnit.h"
#include "library/DBELibraryVolumeFrameUnit.h"
#include "library/DBEViewBaseFrameUnit.h"
#include "main_form_fixture.h"
#include "mainwindow/ActionDataModuleUnit.h"
#include "mainwindow/MainFormView.h"
#include "playlists/AddPlaylistToolBaseFormUnit.h"
#include "playlists/KZRPLSContainer.h"
#include "playlists/PlaylistManagerCardDelegate.h"
#include "playlists/PlaylistManagerCardModel.h"
#include "playlists/PlaylistManagerPlaylistFrameUnit.h"
#include "platform/database.h"
#include "support/case_name.h"
#include "support/event_wait.h"
#include "support/older_build.h"
#include "support/qstring_print.h"
#include "support/row_writer_gate.h"
#include "support/stored_playlists.h"
#include "support/tree_walk.h"
#include "tags/LibraryHelpers.h"

namespace {

class PlaylistFill : public MainWindow {
 protected:
  void SetUp() override {
    MainWindow::SetUp();
    music = home + QStringLiteral("/music");
    form = Open();
    form->show();
  }
  void TearDown() override {
    form.reset();
    MainWindow::TearDown();
  }

  TStandardDatabaseDataModule& Standard() { return *form->GetStandardDataModule(); }
  TPlaylistViewBaseFrame* PlaylistView() { return form->findChild<TPlaylistViewBaseFrame*>(); }

  // Writable copies of the sample in the folder.
  QStringList Songs(const QString& Folder, int Count) {
    QStringList names;
    for (int i = 0; i < Count; ++i) names << QStringLiteral("song %1.mp3").arg(i);
    return CopiesIn(Folder, kMp3, names);
  }

  // The two lines of a playlist's card that count it, as the manager's model gives them,
  // and as the playlist holds it.
  QStringList CardCounts(qint32 ID) {
    TPlaylistManagerCardModel* cards = PlaylistView()->Manager()->Model();
    const TPlaylistCard* card = cards->Card(cards->RowOf(ID));
    if (!card) return {QStringLiteral("(no card)")};
    return TPlaylistManagerCardDelegate::CardLines(*card, false).mid(2);
  }
  QStringList RealCounts(qint32 ID) {
    const TPlaylistEx* playlist = Standard().FindPlaylist(ID);
    qint64 seconds = 0;
    for (int i = 0; i < playlist->GetCount(); ++i) seconds += playlist->GetItem(i)->Length;
    return {QStringLiteral("Number of tracks: %1").arg(playlist->GetCount()),
            QStringLiteral("Total length: %1").arg(SecondsToTimeText(int(seconds), true))};
  }
  // Every card counts what its playlist holds, and the cards stand in the order of their
  // numbers of tracks, most first, as the test sorted them.
  void ExpectCardsTrue(const char* After) {
    for (int i = 0; i < Standard().GetPlaylistCount(); ++i) {
      const qint32 id = Standard().GetPlaylist(i)->ID;
      EXPECT_EQ(CardCounts(id), RealCounts(id)) << After << ", playlist " << id;
    }
    TPlaylistManagerCardModel* cards = PlaylistView()->Manager()->Model();
    for (int row = 1; row < cards->rowCount(); ++row)
      EXPECT_GE(cards->Card(row - 1)->TrackCount, cards->Card(row)->TrackCount) << After << ", row " << row;
  }

  // The folder explorer made the current view on the folder, its rows all selected.
  void SelectAllInFolder(const QString& Folder) {
    form->actCreateMP3ExplorerView->trigger();
    auto* view = dynamic_cast<TMainFormFolderView*>(form->View(ViewIndex::FolderExplorer));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->TreeFrame()->BrowseTo(Folder));
    Named<QAction>(*form, "actSelectAll")->trigger();
    Settle();
  }

  // The file names of the playlist's entry rows, in key order.
  QStringList StoredEntries(qint32 ID) {
    QStringList names;
    platform::RowSet rows = Standard().Database().query(
        QStringLiteral("SELECT FileName FROM tblPlaylistEntries WHERE playlist_id = ? ORDER BY OrderKey"), {ID});
    while (rows.next()) names << rows.value(0).toString();
    return names;
  }

  // Seven songs in a library volume, shown in the database explorer with every row selected;
  // the default playlist, and the status bar's panel that counts an add.
  void SevenSongsSelected(QStringList& Files, const TPlaylistEx*& Playlist, QLabel*& Status) {
    Files = Songs(music, 7);
    ASSERT_NO_FATAL_FAILURE(SelectVolume(Files));
    Playlist = Standard().GetDefaultPlaylist();
    ASSERT_NE(Playlist, nullptr);
    Status = Named<QLabel>(*form, "StatusPanel1");
    ASSERT_NE(Status, nullptr);
  }

  // Files in a library volume, shown in the database explorer with every row selected.
  void SelectVolume(const QStringList& Files) {
    TDBEViewBaseFrame* library = OpenDatabaseViewOnVolume(*form, Files);
    ASSERT_NE(library, nullptr);
    Named<QAction>(*form, "actSelectAll")->trigger();
    ASSERT_EQ(library->GetContainer()->GetSelectedCount(), Files.size());
  }
  // "Add To Default Playlist" of the selection, its files looked for off the window's thread
  // from 3 on and its entries stored 2 at a time; whether it ended.
  bool AddInSlicesOfTwo() {
    const int lookedForAtOnce = TStandardDatabaseDataModule::FilesLookedForAtOnce;
    const int storedAtOnce = TStandardDatabaseDataModule::EntriesAppendedAtOnce;
    TStandardDatabaseDataModule::FilesLookedForAtOnce = 3;
    TStandardDatabaseDataModule::EntriesAppendedAtOnce = 2;
    QSignalSpy done(&Standard(), &TStandardDatabaseDataModule::SelectionAddedToPlaylist);
    form->ActionDataModule->actAddToDefaultPlaylist->trigger();
    const bool ended = done.count() > 0 || done.wait(kEventCeilingMs);
    TStandardDatabaseDataModule::FilesLookedForAtOnce = lookedForAtOnce;
    TStandardDatabaseDataModule::EntriesAppendedAtOnce = storedAtOnce;
    return ended;
  }

  qint64 RowsWritten() { return Standard().Database().scalar(QStringLiteral("SELECT total_changes()")).toLongLong(); }

  // Until the window has nothing left to do in its idle time (the background reader).
  static void Idle() {
    EXPECT_TRUE(QTest::qWaitFor([] { return TIdleTasks::Instance().IsEmpty(); }, kEventCeilingMs));
    Settle();
  }

  QString music;
  std::unique_ptr<TVantorMainForm> form;
};

// Add To New Playlist, Add To An Existing Playlist and Add To Default Playlist from the
// database explorer, Add To Default Playlist from the folder explorer, and Remove From
// Playlist in the playlist view: after each, every card counts what its playlist holds.
TEST_F(PlaylistFill, TheCardsFollowEveryCommandThatChangesAPlaylist) {
  const QStringList files = Songs(music, 7);
  form->actCreatePlaylistExplorerView->trigger();
  ASSERT_NE(PlaylistView(), nullptr);
  const qint32 defaultID = Standard().DefaultPlaylistID;
  ASSERT_NE(Standard().FindPlaylist(defaultID), nullptr);
  PlaylistView()->Manager()->SortHandler(QStringLiteral("Number of items"));
  ASSERT_EQ(PlaylistView()->Manager()->Model()->SortKey(), TPlaylistManagerCardModel::skCount);
  if (!PlaylistView()->Manager()->Model()->SortDescending())
    PlaylistView()->Manager()->SortHandler(QStringLiteral("Number of items"));
  ASSERT_TRUE(PlaylistView()->Manager()->Model()->SortDescending());
  ExpectCardsTrue("the start");

  TDBEViewBaseFrame* library = OpenDatabaseViewOnVolume(*form, files);
  ASSERT_NE(library, nullptr);
  Named<QAction>(*form, "actSelectAll")->trigger();
  ASSERT_EQ(library->GetContainer()->GetSelectedCount(), 7);

  form->ActionDataModule->RunModal = [](QDialog& tool) {
    auto& adding = dynamic_cast<TAddPlaylistToolBaseForm&>(tool);
    adding.TitleComboBox->setEditText(QStringLiteral("Fresh"));
    adding.TitleComboChange();
    adding.accept();
    return adding.result();
  };
  const int before = Standard().GetPlaylistCount();
  form->ActionDataModule->actAddToNewPlaylist->trigger();
  ASSERT_EQ(Standard().GetPlaylistCount(), before + 1);
  const qint32 fresh = Standard().GetLastPlaylist()->ID;
  ASSERT_EQ(Standard().FindPlaylist(fresh)->GetCount(), 7);
  ExpectCardsTrue("Add To New Playlist");

  QAction* existing = nullptr;
  for (QAction* item : library->miPlaylists->actions())
    if (item->data().toInt() == fresh) existing = item;
  ASSERT_NE(existing, nullptr);
  existing->trigger();
  ASSERT_EQ(Standard().FindPlaylist(fresh)->GetCount(), 14);
  ExpectCardsTrue("Add To An Existing Playlist");

  form->ActionDataModule->actAddToDefaultPlaylist->trigger();
  ASSERT_EQ(Standard().FindPlaylist(defaultID)->GetCount(), 7);
  ExpectCardsTrue("Add To Default Playlist from the database explorer");

  ASSERT_NO_FATAL_FAILURE(SelectAllInFolder(music));
  form->ActionDataModule->actAddToDefaultPlaylist->trigger();
  ASSERT_EQ(Standard().FindPlaylist(defaultID)->GetCount(), 14);
  ExpectCardsTrue("Add To Default Playlist from the folder explorer");

  form->actCreatePlaylistExplorerView->trigger();
  ASSERT_EQ(PlaylistView()->ShownPlaylistID(), defaultID);
  TKZRPLSContainer& list = *PlaylistView()->Container();
  ASSERT_EQ(list.GetCount(), 14);
  SelectRow(list, 3);
  PlaylistView()->actDeleteSelection->trigger();
  ASSERT_EQ(Standard().FindPlaylist(defaultID)->GetCount(), 13);
  ExpectCardsTrue("Remove From Playlist");
  EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join(u'|').toStdString();
}

// A folder's few files added to a long default playlist, shown in the playlist view with its
// rows read, from the folder explorer and then by the manager's Add Files: the files added are
// the only ones read, looked for and written.
TEST_F(PlaylistFill, AddingAFewFilesToALongPlaylistReadsAndWritesOnlyThem) {
  constexpr int kLong = 3000, kAdded = 5;
  const QStringList kept = Songs(home + QStringLiteral("/kept"), 10);
  const QStringList added = Songs(music, kAdded);
  TPlaylistEx* playlist = Standard().GetDefaultPlaylist();
  ASSERT_NE(playlist, nullptr);
  for (int i = 0; i < kLong; ++i)
    playlist->Add(i % 10 == 0 ? kept[i / 10 % 10] : QStringLiteral("%1/gone/%2.mp3").arg(home).arg(i), 100);
  ASSERT_TRUE(Standard().SavePlaylist(playlist->ID));
  Stored()->SetPlaylistManagerCacheMode(0);  // rows read in the background

  form->actCreatePlaylistExplorerView->trigger();
  TPlaylistViewBaseFrame* view = PlaylistView();
  ASSERT_NE(view, nullptr);
  form->SelectPlaylist(playlist->ID);
  ASSERT_EQ(view->ShownPlaylistID(), playlist->ID);
  TKZRPLSContainer& list = *view->Container();
  ASSERT_EQ(list.ReadMode(), 0);
  // The reading starts with the list's first paint, which a busy machine may not have made
  // yet: until then the window has nothing in its idle time.
  ASSERT_TRUE(QTest::qWaitFor([&list] { return list.AllCached(); }, kEventCeilingMs));
  Idle();
  ASSERT_EQ(list.TagReads(), kLong / 10);

  ASSERT_NO_FATAL_FAILURE(SelectAllInFolder(music));
  const qint64 reads = list.TagReads();
  const qint64 looked = TStandardDatabaseDataModule::FilesLookedForOnWindowThread;
  const qint64 written = RowsWritten();
  form->ActionDataModule->actAddToDefaultPlaylist->trigger();
  Idle();

  ASSERT_EQ(playlist->GetCount(), kLong + kAdded);
  ASSERT_EQ(list.GetCount(), kLong + kAdded);
  for (int i = 0; i < kAdded; ++i) EXPECT_EQ(list.Model()->Node(kLong + i)->Data.FullPath(), added[i]);
  EXPECT_LE(list.TagReads() - reads, kAdded) << "the rows already there were read again";
  EXPECT_LE(TStandardDatabaseDataModule::FilesLookedForOnWindowThread - looked, kAdded);
  // The entries' rows; the playlist's texts, and their state noted and taken back.
  EXPECT_LE(RowsWritten() - written, kAdded + 3);
  EXPECT_EQ(Standard().Database().scalar(QStringLiteral("SELECT count(*) FROM tblPlaylistEntries WHERE playlist_id = ?"),
                                         {playlist->ID}).toInt(),
            kLong + kAdded);

  // The manager's Add Files, after its chooser, on the same playlist.
  const QStringList more = Songs(home + QStringLiteral("/more"), kAdded);
  ASSERT_EQ(view->Manager()->GetSelectedPlaylistID(), playlist->ID);
  const qint64 readsBefore = list.TagReads();
  const qint64 writtenBefore = RowsWritten();
  view->Manager()->AddFilesToSelected(more);
  Idle();
  ASSERT_EQ(playlist->GetCount(), kLong + 2 * kAdded);
  ASSERT_EQ(list.GetCount(), kLong + 2 * kAdded);
  for (int i = 0; i < kAdded; ++i) EXPECT_EQ(list.Model()->Node(kLong + kAdded + i)->Data.FullPath(), more[i]);
  EXPECT_LE(list.TagReads() - readsBefore, kAdded) << "the rows already there were read again";
  EXPECT_LE(RowsWritten() - writtenBefore, kAdded + 3);
  EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join(u'|').toStdString();
}

// More tracks of a library volume than the playlist holds, added to it with Add To An
// Existing Playlist: their rows are inserted after the others', which stay as they are.
TEST_F(PlaylistFill, AddingMoreTracksThanAPlaylistHoldsWritesOnlyTheirRows) {
  constexpr int kHeld = 1000, kTracks = 1500;
  const QStringList files = Songs(music, 3);
  const qint32 id = Standard().InsertPlaylist(QStringLiteral("Held"), QString(), QString());
  TPlaylistEx* playlist = Standard().FindPlaylist(id);
  for (int i = 0; i < kHeld; ++i) playlist->Add(files[i % 3], 100);
  ASSERT_TRUE(Standard().SavePlaylist(id));

  TVantorDataModule* library = form->GetVantorDataModule();
  const qint64 volume =
      library->AddVolume(library->AddAudioFileLibrary(QStringLiteral("Records")), QStringLiteral("Disc"), 0);
  {
    platform::Transaction t(library->Database());
    for (int i = 0; i < kTracks; ++i)
      library->Database().execute(
          "INSERT INTO tblDetail (alias_id, path, filename, title, songlength, filesize) VALUES (?, ?, ?, ?, ?, ?)",
          {volume, music, QFileInfo(files[i % 3]).fileName(), QStringLiteral("Title %1").arg(i), 60, 1000});
    t.commit();
  }
  form->actCreateDBExplorerView->trigger();
  auto* view = Named<TDBEViewBaseFrame>(*form, "DBEViewBaseFrame");
  ASSERT_NE(view, nullptr);
  view->actLibraryVolumeView->trigger();
  QTreeView* tree = view->DBELibraryVolumeFrame1->LibraryVolumeTree;
  tree->setCurrentIndex(TreeWalk{tree}.Find({"Records", "Disc"}));
  TKZRContainer& list = *view->GetContainer();
  ASSERT_TRUE(QTest::qWaitFor([&] { return list.GetCount() == kTracks && !list.IsBusy(); }, kEventCeilingMs));
  Named<QAction>(*form, "actSelectAll")->trigger();
  QAction* existing = nullptr;
  for (QAction* item : view->miPlaylists->actions())
    if (item->data().toInt() == id) existing = item;
  ASSERT_NE(existing, nullptr);

  const qint64 written = RowsWritten();
  QSignalSpy done(&Standard(), &TStandardDatabaseDataModule::SelectionAddedToPlaylist);
  existing->trigger();
  ASSERT_TRUE(done.count() > 0 || done.wait(kEventCeilingMs));
  ASSERT_EQ(playlist->GetCount(), kHeld + kTracks);
  // The new entries' rows; the playlist's texts, and their state noted and taken back.
  EXPECT_LE(RowsWritten() - written, kTracks + 3);
  // Read back in key order, the rows are the playlist.
  const QStringList stored = StoredEntries(id);
  ASSERT_EQ(stored.size(), kHeld + kTracks);
  for (int i = 0; i < playlist->GetCount(); ++i) ASSERT_EQ(stored[i], playlist->GetItem(i)->FileName) << i;
}

// A volume longer than the command looks for at once: its files are looked for on a worker
// thread, the window's thread looks for none, the entries of the files found follow when it
// reports back, and the files that are gone are said as for a short selection.
TEST_F(PlaylistFill, AVolumeTooLongToLookForAtOnceIsLookedForOffTheWindowThread) {
  const QStringList files = Songs(music, 7);
  TDBEViewBaseFrame* library = OpenDatabaseViewOnVolume(*form, files);
  ASSERT_NE(library, nullptr);
  ASSERT_TRUE(QFile::remove(files[2]));
  ASSERT_TRUE(QFile::remove(files[5]));
  Named<QAction>(*form, "actSelectAll")->trigger();
  ASSERT_EQ(library->GetContainer()->GetSelectedCount(), 7);
  const TPlaylistEx* playlist = Standard().GetDefaultPlaylist();
  ASSERT_NE(playlist, nullptr);

  const int atOnce = TStandardDatabaseDataModule::FilesLookedForAtOnce;
  TStandardDatabaseDataModule::FilesLookedForAtOnce = 3;
  const qint64 looked = TStandardDatabaseDataModule::FilesLookedForOnWindowThread;
  QSignalSpy done(&Standard(), &TStandardDatabaseDataModule::SelectionAddedToPlaylist);
  QLabel* status = Named<QLabel>(*form, "StatusPanel1");
  ASSERT_NE(status, nullptr);
  form->ActionDataModule->actAddToDefaultPlaylist->trigger();
  // The command goes on, and says so, until the worker reports back.
  EXPECT_EQ(status->text(), QStringLiteral("Looking for 7 selected files..."));
  const bool reported = done.count() > 0 || done.wait(kEventCeilingMs);
  TStandardDatabaseDataModule::FilesLookedForAtOnce = atOnce;
  ASSERT_TRUE(reported);
  EXPECT_EQ(status->text(), QString());

  EXPECT_EQ(TStandardDatabaseDataModule::FilesLookedForOnWindowThread, looked);
  QStringList entries;
  for (int i = 0; i < playlist->GetCount(); ++i) entries << playlist->GetItem(i)->FileName;
  EXPECT_EQ(entries, (QStringList{files[0], files[1], files[3], files[4], files[6]}));
  EXPECT_EQ(dialogs.shown, QStringList{QStringLiteral("One or more files in the selection\r\nwere unavailable at the "
                                                      "moment.\r\r2 of 7 selected files were not found:\r") +
                                       files[2] + u'\r' + files[5]});
}

// A volume too long to store at once: its entries are appended and stored a slice at a time,
// each in a turn of the event loop of its own, so that the window answers in between; the
// busy cursor stays up and the status bar counts the entries stored until the last slice,
// and the stored rows are the playlist, in order.
TEST_F(PlaylistFill, AVolumeTooLongToStoreAtOnceIsStoredInSlicesUnderTheBusyCursor) {
  QStringList files;
  const TPlaylistEx* playlist = nullptr;
  QLabel* status = nullptr;
  ASSERT_NO_FATAL_FAILURE(SevenSongsSelected(files, playlist, status));

  struct Slice {
    int from, count;
    bool busy;           // the busy cursor is up
    bool answered;       // the window handled an event posted at the slice before
    QString status;
  };
  std::vector<Slice> slices;
  bool answered = false;
  QObject::connect(&Standard(), &TStandardDatabaseDataModule::PlaylistEntriesAppended, form.get(),
                   [&](qint32 ID, int From) {
                     if (ID != playlist->ID) return;
                     const QCursor* cursor = QGuiApplication::overrideCursor();
                     slices.push_back({From, playlist->GetCount() - From, cursor && cursor->shape() == Qt::BusyCursor,
                                       answered, status->text()});
                     answered = false;
                     QTimer::singleShot(0, form.get(), [&answered] { answered = true; });
                   });
  ASSERT_TRUE(AddInSlicesOfTwo());

  ASSERT_EQ(slices.size(), 4u);
  for (size_t i = 0; i < slices.size(); ++i) {
    EXPECT_EQ(slices[i].from, int(2 * i)) << i;
    EXPECT_EQ(slices[i].count, i < 3 ? 2 : 1) << i;
    EXPECT_TRUE(slices[i].busy) << "no busy cursor at slice " << i;
    if (i > 0) {
      EXPECT_TRUE(slices[i].answered) << "the window did not answer before slice " << i;
    }
  }
  EXPECT_EQ(slices[1].status, QStringLiteral("Adding 7 files to the playlist: 2 stored..."));
  EXPECT_EQ(status->text(), QString());
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the busy cursor stays after the add";
  QStringList entries;
  for (int i = 0; i < playlist->GetCount(); ++i) entries << playlist->GetItem(i)->FileName;
  EXPECT_EQ(entries, files);
  EXPECT_EQ(StoredEntries(playlist->ID), files);
  EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join(u'|').toStdString();
}

// The same when the file refuses the entries' rows (a full disk): the user hears it once,
// not for every slice; every entry stays in the playlist, and the next write stores them all.
TEST_F(PlaylistFill, AVolumeStoredInSlicesThatTheFileRefusesIsReportedOnce) {
  const QStringList files = Songs(music, 7);
  ASSERT_NO_FATAL_FAILURE(SelectVolume(files));
  TPlaylistEx* playlist = Standard().GetDefaultPlaylist();
  ASSERT_NE(playlist, nullptr);
  Standard().Database().execute(QStringLiteral(
      "CREATE TRIGGER refuse BEFORE INSERT ON tblPlaylistEntries BEGIN SELECT RAISE(ABORT, 'disk full'); END"));

  ASSERT_TRUE(AddInSlicesOfTwo());

  ASSERT_EQ(dialogs.shown.size(), 1) << dialogs.shown.join(u'|').toStdString();
  EXPECT_TRUE(dialogs.shown[0].contains(QStringLiteral("could not be saved"))) << dialogs.shown[0].toStdString();
  EXPECT_TRUE(dialogs.shown[0].contains(QStringLiteral("disk full"))) << dialogs.shown[0].toStdString();
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  QStringList entries;
  for (int i = 0; i < playlist->GetCount(); ++i) entries << playlist->GetItem(i)->FileName;
  EXPECT_EQ(entries, files);
  EXPECT_TRUE(StoredEntries(playlist->ID).isEmpty());

  Standard().Database().execute(QStringLiteral("DROP TRIGGER refuse"));
  ASSERT_TRUE(Standard().SavePlaylist(playlist->ID));
  EXPECT_EQ(StoredEntries(playlist->ID), files);
}

// The same with every slice's rows written by the row writer, held inside the first slice's
// write: every entry is appended and shown meanwhile, but the add is not over while its rows
// are being written; the busy cursor stays up and the status bar says the entries are being
// stored. Let go, the writer stores them all, and only then the add ends.
TEST_F(PlaylistFill, AVolumeStoredAsideEndsUnderTheBusyCursorOnceItsRowsAreWritten) {
  form.reset();
  RowWriterGate gate(1);
  rowStep = std::ref(gate);
  form = Open();
  form->show();
  QStringList files;
  const TPlaylistEx* playlist = nullptr;
  QLabel* status = nullptr;
  ASSERT_NO_FATAL_FAILURE(SevenSongsSelected(files, playlist, status));
  const qint64 inPlace = TStandardDatabaseDataModule::RowsWrittenInPlace;
  const int lookedForAtOnce = TStandardDatabaseDataModule::FilesLookedForAtOnce;
  const int storedAtOnce = TStandardDatabaseDataModule::EntriesAppendedAtOnce;
  TStandardDatabaseDataModule::RowsWrittenInPlace = -1;
  TStandardDatabaseDataModule::FilesLookedForAtOnce = 3;
  TStandardDatabaseDataModule::EntriesAppendedAtOnce = 2;
  QSignalSpy done(&Standard(), &TStandardDatabaseDataModule::SelectionAddedToPlaylist);
  form->ActionDataModule->actAddToDefaultPlaylist->trigger();

  const QString storing = QStringLiteral("Adding 7 files to the playlist: storing...");
  const bool held = QTest::qWaitFor([&] { return gate.Held() && status->text() == storing; }, kEventCeilingMs);
  const QCursor* cursor = QGuiApplication::overrideCursor();
  const bool busy = cursor && cursor->shape() == Qt::BusyCursor;
  const int appended = playlist->GetCount(), endedWhileHeld = int(done.count());
  gate.Release();
  const bool ended = done.count() > 0 || done.wait(kEventCeilingMs);
  TStandardDatabaseDataModule::RowsWrittenInPlace = inPlace;
  TStandardDatabaseDataModule::FilesLookedForAtOnce = lookedForAtOnce;
  TStandardDatabaseDataModule::EntriesAppendedAtOnce = storedAtOnce;

  ASSERT_TRUE(held) << "status: " << status->text().toStdString();
  EXPECT_EQ(appended, 7) << "entries appended while the first slice's rows were being written";
  EXPECT_TRUE(busy) << "no busy cursor while the rows were being written";
  EXPECT_EQ(endedWhileHeld, 0) << "the add ended before its rows were written";
  ASSERT_TRUE(ended);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the busy cursor stays after the add";
  EXPECT_EQ(status->text(), QString());
  EXPECT_EQ(StoredFileNames(ReadStoredPlaylist(DatabasePath(), playlist->ID)), files) << "the rows as the add ended";
  EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join(u'|').toStdString();
  form.reset();  // its row writer calls the gate
  rowStep = nullptr;
}

// The moment the window is closed while "Add To Default Playlist" of a volume is under way.
struct ExitDuringAdd {
  const char* what;
  int slicesAppended;  // slices of the add appended when it closes; 0: its look for the files has not reported back
  // The row writer is stopped inside the write of this slice's rows meanwhile, the later
  // slices' rows queued behind it; 0: it is not.
  int heldInSlice;
};

void PrintTo(const ExitDuringAdd& Case, std::ostream* Out) { *Out << Case.what; }

class PlaylistFillExit : public PlaylistFill, public testing::WithParamInterface<ExitDuringAdd> {};

// "Add To Default Playlist" of seven tracks of a volume, looked for off the window's thread
// and stored two at a time, every slice's rows by the row writer; the window is closed (as
// Alt+F4 closes it) before the look reports back, after a slice, or while the row writer is
// inside the write of a slice's rows, the rows of the slices after it queued. The exit finishes the
// command: python's sqlite3 finds all seven entries stored, in order, once the window is
// gone, the exit having said nothing; its wait for the row writer comes under the wait
// cursor.
TEST_P(PlaylistFillExit, AnAddUnderWayIsStoredWholeByTheExit) {
  const ExitDuringAdd& c = GetParam();
  form.reset();
  RowWriterGate gate;
  rowStep = std::ref(gate);
  bool awaited = false, awaitedUnderWaitCursor = false;
  rowsAwaited = [&] {
    awaited = true;
    const QCursor* cursor = QGuiApplication::overrideCursor();
    awaitedUnderWaitCursor = cursor && cursor->shape() == Qt::WaitCursor;
    gate.Release();
  };
  const qint64 inPlace = TStandardDatabaseDataModule::RowsWrittenInPlace;
  const int lookedForAtOnce = TStandardDatabaseDataModule::FilesLookedForAtOnce;
  const int storedAtOnce = TStandardDatabaseDataModule::EntriesAppendedAtOnce;
  const auto restore = qScopeGuard([&] {
    TStandardDatabaseDataModule::RowsWrittenInPlace = inPlace;
    TStandardDatabaseDataModule::FilesLookedForAtOnce = lookedForAtOnce;
    TStandardDatabaseDataModule::EntriesAppendedAtOnce = storedAtOnce;
    gate.Release();
    form.reset();  // its row writer calls the gate
    rowStep = nullptr;
    rowsAwaited = nullptr;
  });
  TStandardDatabaseDataModule::RowsWrittenInPlace = -1;
  TStandardDatabaseDataModule::FilesLookedForAtOnce = 3;
  TStandardDatabaseDataModule::EntriesAppendedAtOnce = 2;
  form = Open();
  form->show();
  QStringList files;
  const TPlaylistEx* playlist = nullptr;
  QLabel* status = nullptr;
  ASSERT_NO_FATAL_FAILURE(SevenSongsSelected(files, playlist, status));
  const qint32 id = playlist->ID;
  (void)Standard().Database();  // once the rows handed on are written: the add's slices are the next batches
  if (c.heldInSlice > 0) gate.HoldAt(quint64(Standard().PlaylistStoreWork().RowBatchesWrittenAside + c.heldInSlice));

  // Closed in a turn of its own, as the user's key press comes, right after the slice.
  int appendedAtClose = -1;
  bool heldAtClose = false, closed = false;
  QString exitFailed;
  const auto closeWindow = [&] {
    if (c.heldInSlice > 0) heldAtClose = gate.WaitHeld();
    appendedAtClose = playlist->GetCount();
    try {
      form->close();
    } catch (const platform::DatabaseError& e) {
      exitFailed = e.message();
    }
    closed = true;
  };
  const int appendedBefore = std::min(2 * c.slicesAppended, int(files.size()));
  bool posted = false;
  QObject::connect(&Standard(), &TStandardDatabaseDataModule::PlaylistEntriesAppended, form.get(), [&] {
    if (posted || playlist->GetCount() < appendedBefore) return;
    posted = true;
    QMetaObject::invokeMethod(form.get(), closeWindow, Qt::QueuedConnection);
  });
  posted = c.slicesAppended == 0;
  form->ActionDataModule->actAddToDefaultPlaylist->trigger();
  if (c.slicesAppended == 0) closeWindow();
  ASSERT_TRUE(QTest::qWaitFor([&] { return closed; }, kEventCeilingMs)) << "status: " << status->text().toStdString();
  // The program's loop runs on to its end: what the add left queued (the look's report)
  // finds it done.
  Settle();
  const QCursor* cursorAfter = QGuiApplication::overrideCursor();
  const int appendedAfter = playlist->GetCount();
  gate.Release();
  form.reset();

  EXPECT_EQ(exitFailed, QString()) << "the exit's write failed";
  EXPECT_EQ(appendedAtClose, appendedBefore) << "entries appended when the window closed";
  if (c.heldInSlice > 0) {
    EXPECT_TRUE(heldAtClose) << "the row writer was not inside the slice's write when the window closed";
    EXPECT_TRUE(awaited) << "the exit did not wait for the row writer";
    EXPECT_TRUE(!awaited || awaitedUnderWaitCursor) << "the exit waited for the row writer without the wait cursor";
  }
  EXPECT_EQ(appendedAfter, int(files.size())) << "entries in the playlist at the end";
  EXPECT_EQ(cursorAfter, nullptr) << "a busy cursor stays after the exit";
  EXPECT_EQ(StoredFileNames(ReadStoredPlaylist(DatabasePath(), id)), files) << "the rows after the exit";
  EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join(u'|').toStdString();
}

// A default playlist long enough that its texts follow its entries a moment later (by a
// writer of their own); the window is closed while "Add To Default Playlist" of seven tracks
// looks for the files. The exit stores the seven with the rest, rows and texts alike: an
// older build that reads the file next (python's sqlite3 here) reads them too, and no texts
// are left waiting for the next start.
TEST_F(PlaylistFill, AnAddTheExitFinishesIsInALongPlaylistsTextsToo) {
  TPlaylistEx* playlist = Standard().GetDefaultPlaylist();
  ASSERT_NE(playlist, nullptr);
  QStringList expected;
  for (int i = 0; i < 12000; ++i) expected << QStringLiteral("/music/a long folder/%1 - a song with a long title.mp3").arg(i);
  for (const QString& file : expected) playlist->Add(file, 1);
  ASSERT_TRUE(Standard().SavePlaylist(playlist->ID));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !Standard().PlaylistTextsWait(); }, kEventCeilingMs));
  const QString name = playlist->DisplayName;
  const qint32 id = playlist->ID;
  QStringList files;
  const TPlaylistEx* shown = nullptr;
  QLabel* status = nullptr;
  ASSERT_NO_FATAL_FAILURE(SevenSongsSelected(files, shown, status));
  expected << files;

  const int lookedForAtOnce = TStandardDatabaseDataModule::FilesLookedForAtOnce;
  const auto restore = qScopeGuard([&] { TStandardDatabaseDataModule::FilesLookedForAtOnce = lookedForAtOnce; });
  TStandardDatabaseDataModule::FilesLookedForAtOnce = 3;
  form->ActionDataModule->actAddToDefaultPlaylist->trigger();
  form->close();
  Settle();
  EXPECT_EQ(playlist->GetCount(), expected.size()) << "entries in the playlist at the end";
  form.reset();

  // The last few compared, which a failure prints, besides the whole.
  const auto tail = [](const QStringList& Files) { return Files.mid(Files.size() - 9); };
  const QStringList rows = StoredFileNames(ReadStoredPlaylist(DatabasePath(), id));
  EXPECT_EQ(tail(rows), tail(expected)) << "the rows after the exit";
  EXPECT_TRUE(rows == expected) << "the rows after the exit: " << rows.size() << " of " << expected.size();
  const QStringList texts = OlderBuildWouldRead(DatabasePath(), name);
  EXPECT_EQ(tail(texts), tail(expected)) << "the texts after the exit";
  EXPECT_TRUE(texts == expected) << "the texts after the exit: " << texts.size() << " of " << expected.size();
  EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join(u'|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, PlaylistFillExit,
                         testing::Values(ExitDuringAdd{"before the look for the files reports back", 0, 0},
                                         ExitDuringAdd{"after the first slice", 1, 0},
                                         ExitDuringAdd{"after the first slice, inside its rows' write", 1, 1},
                                         ExitDuringAdd{"between slices, the second's rows queued", 2, 1},
                                         ExitDuringAdd{"after the last slice, the later slices' rows queued", 4, 2}),
                         [](const testing::TestParamInfo<ExitDuringAdd>& info) {
                           return testnames::caseName(info.index, info.param.what);
                         });

}  // namespace
