// Playlists as the real main window keeps them: an add made from a view is in the database
// when it is made, so the main window killed right after it (SIGKILL, standing in for a
// crash or a power cut) loses none of it, also when the build before the playlist store
// opens the database next, nor the order its user made, nor anything when the kill comes
// while a long playlist's texts are being written, nor any write before the one the row
// writer's thread was in the middle of (of which nothing is kept); a long playlist sorted
// right before the window ends opens sorted; an imported playlist keeps its entries'
// titles, so an export after a restart still names an entry whose file is missing. The
// files are made by lame, twolame and oggenc and tagged by python3-mutagen; python's sqlite3
// reads what is stored, and replays the older build.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QProcess>
#include <QTest>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>

#include <algorithm>

#include "core/PlaylistEntryStore.h"
#include "core/RegVantor.h"
#include "core/VantorDataModule.h"
#include "main_form_fixture.h"
#include "platform/database.h"
#include "playback/PlaylistClassUnit.h"
#include "playlists/ExportPLSToolBaseFormUnit.h"
#include "playlists/ImportPLSToolBaseFormUnit.h"
#include "playlists/KZRPLSContainer.h"
#include "playlists/PlaylistManagerPlaylistFrameUnit.h"
#include "playlists/PlaylistViewBaseFrameUnit.h"
#include "support/event_wait.h"
#include "support/mutagen_peer.h"
#include "support/older_build.h"
#include "support/probe_process.h"
#include "support/qstring_print.h"
#include "support/row_writer_gate.h"
#include "support/stored_playlists.h"
#include "support/when_shown.h"

namespace {

class PlaylistStorage : public MainWindow {
 protected:
  void SetUp() override {
    MainWindow::SetUp();
    music = TaggingFolder(QStringLiteral("music"));
  }

  // Count files made by the three encoders in turn, tagged by mutagen.
  QStringList Songs(int Count) {
    const QString streams[] = {kMp3, kMp2, kOgg};
    QStringList files;
    for (int i = 0; i < Count; ++i) {
      const QString& stream = streams[i % 3];
      const QString file =
          music + QStringLiteral("/%1 Track.%2").arg(i, 4, 10, QLatin1Char('0')).arg(QFileInfo(stream).suffix());
      EXPECT_TRUE(QFile::copy(stream, file));
      QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
      files << file;
    }
    TagTitlesAndAlbum(files, QStringLiteral("Five Thousand"));
    return files;
  }

  // The stored playlist of that name as python's sqlite3 reads it from the standard
  // database: its entries' file names, and their titles as the Titles text holds them.
  QJsonObject Stored(const QString& Name) const { return ReadStoredPlaylist(DatabasePath(), Name); }

  // A long playlist's files that are gone, as a playlist keeps them.
  QStringList GoneFiles() const { return LongPlaylistFiles(music + QStringLiteral("/gone/a folder of long names")); }

  // The default playlist holding just Files, saved with its texts written by a main window
  // that then ends.
  void SetDefaultPlaylist(const QStringList& Files) {
    auto module = Start();
    TPlaylistEx* playlist = module->GetDefaultPlaylist();
    ASSERT_NE(playlist, nullptr);
    playlist->RemoveIf([](const TPlaylistItemEx&) { return true; });
    for (const QString& file : Files) playlist->Add(file, 1);
    ASSERT_TRUE(module->SavePlaylist(playlist->ID));
    module->WriteWaitingTextsNow();
  }

  // A probe runs on Qt's offscreen platform, whatever this test runs on.
  static void Offscreen(QProcess& Probe) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    Probe.setProcessEnvironment(env);
  }

  // The sqlite3 shell, with the program's collation loaded, finds the file whole.
  void ExpectFileWhole() const {
    const PeerResult check = runProgram(
        QStringLiteral("/usr/bin/sqlite3"),
        {QStringLiteral("-cmd"), QStringLiteral(".load " VANTOR_BINARY_DIR "/bin/nocase_u"), DatabasePath(),
         QStringLiteral("PRAGMA integrity_check")});
    ASSERT_TRUE(check.ran) << "the sqlite3 shell (Debian package sqlite3) is needed";
    EXPECT_EQ(check.out.trimmed(), QStringLiteral("ok")) << check.err.toStdString();
  }

  // SIGKILL: nothing of the program's exit runs.
  static void Kill(QProcess& Probe) {
    Probe.kill();
    ASSERT_TRUE(Probe.waitForFinished(kEventCeilingMs));
    ASSERT_EQ(Probe.exitStatus(), QProcess::CrashExit);
  }

  QString music;
};

// "Add To Default Playlist" of 5,000 library tracks, run by the main window in a process of
// its own that is then killed: the playlist holds every one of them when the database is
// opened again.
TEST_F(PlaylistStorage, AnAddOfFiveThousandTracksOutlivesAKill) {
  const QStringList files = Songs(5000);
  {
    TRegVantor settings;
    TVantorDataModule library(nullptr, QStringLiteral("/dev/cdrom"), &settings);
    const qint64 volume = library.AddVolume(library.AddAudioFileLibrary(QStringLiteral("Records")),
                                            QStringLiteral("Disc"), 0);
    ASSERT_TRUE(library.AddFilesToVolume(volume, files, false));
  }
  QProcess probe;
  Offscreen(probe);
  probe.start(QStringLiteral(VANTOR_BINARY_DIR "/bin/playlist_add_probe"), {});
  ASSERT_TRUE(probe.waitForStarted(kEventCeilingMs));
  QByteArray said;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        said += probe.readAllStandardOutput();
        return said.contains('\n') || probe.state() == QProcess::NotRunning;
      },
      5 * kEventCeilingMs))
      << probe.readAllStandardError().toStdString();
  EXPECT_EQ(said.trimmed(), "added 5000 of 5000") << probe.readAllStandardError().toStdString();
  ASSERT_NO_FATAL_FAILURE(Kill(probe));

  ASSERT_NO_FATAL_FAILURE(ExpectFileWhole());
  const QStringList stored = StoredFileNames(Stored(QStringLiteral("Autocreated Playlist")));
  EXPECT_EQ(stored.size(), files.size());
  EXPECT_TRUE(QSet<QString>(stored.begin(), stored.end()) == QSet<QString>(files.begin(), files.end()))
      << "the stored entries are not the files added";

  // The program started again finds them in the default playlist.
  auto module = Start();
  const TPlaylistEx* playlist = module->GetDefaultPlaylist();
  ASSERT_NE(playlist, nullptr);
  EXPECT_EQ(playlist->DisplayName, QStringLiteral("Autocreated Playlist"));
  EXPECT_EQ(playlist->GetCount(), 5000);
}

// "Add To Default Playlist" of seven library tracks, run by the main window in a process of
// its own, their files looked for off the window's thread and their entries stored two at a
// time by the row writer; the window is closed (as Alt+F4 closes it) while the add is under
// way: before the look for the files reports back, after the first slice, between slices.
// The program runs on to its end as it does, and python's sqlite3 then finds every track
// stored once.
TEST_F(PlaylistStorage, AnAddUnderWayWhenTheWindowIsClosedIsStoredWhole) {
  const QStringList files = Songs(7);
  {
    TRegVantor settings;
    TVantorDataModule library(nullptr, QStringLiteral("/dev/cdrom"), &settings);
    const qint64 volume = library.AddVolume(library.AddAudioFileLibrary(QStringLiteral("Records")),
                                            QStringLiteral("Disc"), 0);
    ASSERT_TRUE(library.AddFilesToVolume(volume, files, false));
  }
  for (const int closeAfter : {0, 2, 4}) {
    SCOPED_TRACE(QStringLiteral("closed after %1 entries").arg(closeAfter).toStdString());
    ASSERT_NO_FATAL_FAILURE(SetDefaultPlaylist({}));
    QProcess probe;
    Offscreen(probe);
    EXPECT_EQ(startProbe(probe, QStringLiteral(VANTOR_BINARY_DIR "/bin/playlist_add_probe"),
                         {QStringLiteral("--close-after=%1").arg(closeAfter), QStringLiteral("--looked-for-at-once=3"),
                          QStringLiteral("--appended-at-once=2"), QStringLiteral("--rows-aside")},
                         QStringLiteral("closed at ")),
              QString::number(closeAfter));
    ASSERT_TRUE(probe.waitForFinished(5 * kEventCeilingMs)) << "the program did not end";
    EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(probe.exitCode(), 0);

    ASSERT_NO_FATAL_FAILURE(ExpectFileWhole());
    const QStringList stored = StoredFileNames(Stored(QStringLiteral("Autocreated Playlist")));
    EXPECT_EQ(stored.size(), files.size());
    EXPECT_TRUE(QSet<QString>(stored.begin(), stored.end()) == QSet<QString>(files.begin(), files.end()))
        << "the stored entries are not the files added";
  }
}

// Files dropped on the default playlist in the playlist view, and the main window killed
// right after: the build before the playlist store, replayed statement for statement, finds
// them; whatever it then does (its start and exit alone, which write every playlist back,
// or a file added), the main window started again lists every file dropped before the kill
// beside the older build's change. A long playlist's texts follow its entries a moment
// later: killed after that moment, the older build finds the dropped files too; killed
// before it, the older build finds the playlist as it was, and the next start holds both
// the dropped files and what the older build's user changed.
TEST_F(PlaylistStorage, FilesDroppedBeforeAKillOutliveAnOlderBuildsRun) {
  const QStringList songs = Songs(3);
  const QStringList dropped = songs.mid(0, 2);
  const QString playlistName = QStringLiteral("Autocreated Playlist");
  const QStringList longList = GoneFiles();
  QStringList longWithoutThird = longList;
  longWithoutThird.removeAt(3);
  const struct {
    const char* what;
    QStringList before;  // the playlist before the drop
    bool waitForTexts;   // killed once the texts followed the drop
    std::vector<QJsonArray> changes;
    QStringList olderBuildReads, expected;
  } cases[] = {
      {"opened and closed", {}, false, {}, dropped, dropped},
      {"a file added", {}, false, {OlderAdd(playlistName, songs[2], 5)}, dropped, songs},
      {"a long playlist, its texts followed", longList, true, {}, longList + dropped, longList + dropped},
      {"a long playlist, killed before its texts followed, an entry removed by the older build", longList, false,
       {OlderRemove(playlistName, 3)}, longList, longWithoutThird + dropped},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(SetDefaultPlaylist(c.before));
    QProcess probe;
    Offscreen(probe);
    QStringList arguments = dropped;
    if (c.waitForTexts) arguments.prepend(QStringLiteral("--wait-for-texts"));
    EXPECT_EQ(startProbe(probe, QStringLiteral(VANTOR_BINARY_DIR "/bin/playlist_drop_probe"), arguments,
                         QStringLiteral("added ")),
              QString::number(c.before.size() + dropped.size()));
    ASSERT_NO_FATAL_FAILURE(Kill(probe));

    const QJsonObject run = RunOlderBuild(DatabasePath(), c.changes);
    EXPECT_EQ(OlderBuildRead(run, playlistName), c.olderBuildReads) << "what the older build found";

    auto form = Open();
    const TPlaylistEx* playlist = form->GetStandardDataModule()->GetDefaultPlaylist();
    ASSERT_NE(playlist, nullptr);
    const QStringList files = PlaylistFileNames(*playlist);
    EXPECT_EQ(files, c.expected);
    EXPECT_EQ(StoredFileNames(Stored(playlistName)), c.expected);
  }
}

// A long playlist (its texts follow its entries a second later): files dropped on it, two
// rows removed and ten moved down one by one with the view's commands, and the main window
// killed within that second. The build before the playlist store, replayed, reads the
// playlist as it was; whether it then changes nothing (its exit writes the playlist back as
// it read it) or makes changes of its own (an entry removed, one put at the front, a file
// added), the main window started again holds the order its user made, with every one of
// the older build's changes and none of them twice.
TEST_F(PlaylistStorage, TheOrderMadeBeforeAKillOutlivesAnOlderBuildsRun) {
  const QStringList dropped = Songs(2);
  const QString playlistName = QStringLiteral("Autocreated Playlist");
  const QStringList before = GoneFiles();
  // The probe's commands, and the playlist after them.
  QStringList commands;
  QStringList edited = before + dropped;
  for (const int row : {3, 5000}) {
    commands << QStringLiteral("--remove=%1").arg(row);
    edited.removeAt(row);
  }
  for (int move = 0; move < 10; ++move) {
    const int row = 10 + move * 1100;
    commands << QStringLiteral("--move-down=%1").arg(row);
    edited.swapItemsAt(row, row + 1);
  }
  QStringList changedByOlder = edited;
  changedByOlder.removeOne(before[7]);
  changedByOlder.move(changedByOlder.indexOf(before[100]), 0);
  changedByOlder << music + QStringLiteral("/older.mp3");
  const struct {
    const char* what;
    std::vector<QJsonArray> changes;
    QStringList expected;
  } cases[] = {
      {"the older build changes nothing", {}, edited},
      {"the older build removes, moves and adds",
       {OlderRemove(playlistName, 7), OlderMove(playlistName, 99, 0), OlderAdd(playlistName, music + "/older.mp3", 1)},
       changedByOlder},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(SetDefaultPlaylist(before));
    QProcess probe;
    Offscreen(probe);
    EXPECT_EQ(startProbe(probe, QStringLiteral(VANTOR_BINARY_DIR "/bin/playlist_drop_probe"), dropped + commands,
                         QStringLiteral("added ")),
              QString::number(edited.size()));
    ASSERT_NO_FATAL_FAILURE(Kill(probe));
    EXPECT_EQ(StoredFileNames(Stored(playlistName)), edited) << "the rows at the kill";

    const QJsonObject run = RunOlderBuild(DatabasePath(), c.changes);
    ASSERT_EQ(OlderBuildRead(run, playlistName), before) << "the texts followed before the kill";

    auto form = Open();
    const TPlaylistEx* playlist = form->GetStandardDataModule()->GetDefaultPlaylist();
    ASSERT_NE(playlist, nullptr);
    const QStringList files = PlaylistFileNames(*playlist);
    EXPECT_EQ(files, c.expected);
    int kept = 0;
    for (int move = 0; move < 10; ++move) {
      // The entries at row and row + 1 after the removals (of places 3 and 5000) trade places.
      const int row = 10 + move * 1100, at = row + (row >= 5000 ? 2 : 1);
      kept += files.indexOf(before[at + 1]) < files.indexOf(before[at]);
    }
    EXPECT_EQ(kept, 10) << "of the ten moves made before the kill";
    EXPECT_EQ(StoredFileNames(Stored(playlistName)), c.expected);
  }
}

// A long playlist's texts are being written on their own thread when the main window is
// killed: a reader holds the file, so that the write waits in its transaction with its
// journal beside the file, and the kill comes then. The file is whole; the build before the
// playlist store reads the texts as they were before the drop; the main window started
// again lists the dropped files, and a moment later its texts do too.
TEST_F(PlaylistStorage, AKillWhileTheTextsAreWrittenLosesNothing) {
  const QStringList dropped = Songs(2);
  const QString playlistName = QStringLiteral("Autocreated Playlist");
  const QStringList before = GoneFiles();
  ASSERT_NO_FATAL_FAILURE(SetDefaultPlaylist(before));
  QProcess probe;
  Offscreen(probe);
  ASSERT_EQ(startProbe(probe, QStringLiteral(VANTOR_BINARY_DIR "/bin/playlist_drop_probe"),
                       QStringList{QStringLiteral("--run-on-go")} + dropped, QStringLiteral("added ")),
            QString::number(before.size() + dropped.size()));
  const QString journal = DatabasePath() + QStringLiteral("-journal");
  {
    platform::Connection reader(DatabasePath(), platform::Connection::Mode::ReadExisting);
    reader.execute(QStringLiteral("BEGIN"));
    ASSERT_GT(reader.scalar(QStringLiteral("SELECT count(*) FROM tblPlaylists")).toInt(), 0);  // the lock, held
    probe.write("go\n");
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(journal); }, kEventCeilingMs)) << "the texts' write began";
    ASSERT_NO_FATAL_FAILURE(Kill(probe));
    reader.execute(QStringLiteral("ROLLBACK"));
  }
  {
    platform::Connection check(DatabasePath(), platform::Connection::Mode::OpenExisting);
    EXPECT_EQ(check.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
  }
  EXPECT_EQ(OlderBuildRead(RunOlderBuild(DatabasePath()), playlistName), before) << "what the older build found";

  auto form = Open();
  TStandardDatabaseDataModule* standard = form->GetStandardDataModule();
  const TPlaylistEx* playlist = standard->GetDefaultPlaylist();
  ASSERT_NE(playlist, nullptr);
  EXPECT_EQ(PlaylistFileNames(*playlist), before + dropped);
  EXPECT_EQ(StoredFileNames(Stored(playlistName)), before + dropped);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !standard->PlaylistTextsWait(); }, kEventCeilingMs));
  EXPECT_EQ(OlderBuildWouldRead(DatabasePath(), playlistName), before + dropped);
}

// A long playlist sorted by file name in the playlist view and a row then moved down, every
// write of rows going to the row writer's thread; the main window is killed while that
// writer is inside the transaction of one of those writes, every statement of it run but the
// last. The file is whole, and holds the playlist as it was before that write, with every write before
// it: the order before the sort when the sort's write was under way, the sorted order
// without the move when the move's was. The build before the playlist store, replayed, finds
// the same in the texts (written with the rows) and writes them back unchanged; the main
// window started again lists what the rows held.
TEST_F(PlaylistStorage, AKillInTheMiddleOfALongWriteOfRowsLeavesEveryWriteBeforeIt) {
  const QString playlistName = QStringLiteral("Autocreated Playlist");
  // Names that any collation sorts by their numbers, stored in the reverse order. Their files
  // are gone: they stand in a short folder of their own, however deep the test's folder is,
  // so that the playlist's texts are short enough to be written with its rows.
  QStringList before;
  for (int i = 6000; i > 0; --i) before << QStringLiteral("/gone/%1.mp3").arg(i, 5, 10, QLatin1Char('0'));
  qsizetype texts = 0;
  for (const QString& name : before) texts += name.toUtf8().size() + 4;  // with "|1" and CR LF
  ASSERT_LT(texts, TPlaylistEntryStore::kTextsWrittenWithEveryChange) << "the texts would wait behind the rows";
  QStringList sorted = before;
  std::reverse(sorted.begin(), sorted.end());
  const struct {
    const char* what;
    int heldIn;  // the row writer's batch the kill comes in
    QStringList expected;
  } cases[] = {
      {"killed in the sort's write", 1, before},
      {"killed in the move's write, after the sort's", 2, sorted},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(SetDefaultPlaylist(before));
    QProcess probe;
    Offscreen(probe);
    EXPECT_EQ(startProbe(probe, QStringLiteral(VANTOR_BINARY_DIR "/bin/playlist_drop_probe"),
                         {QStringLiteral("--rows-aside"), QStringLiteral("--hold-rows=%1").arg(c.heldIn),
                          QStringLiteral("--sort=Filename"), QStringLiteral("--move-down=0")},
                         QStringLiteral("added ")),
              QString::number(before.size()));
    ASSERT_NO_FATAL_FAILURE(Kill(probe));

    ASSERT_NO_FATAL_FAILURE(ExpectFileWhole());
    EXPECT_EQ(StoredFileNames(Stored(playlistName)), c.expected) << "the rows at the kill";
    // A playlist this short has its texts written with its rows.
    EXPECT_EQ(OlderBuildRead(RunOlderBuild(DatabasePath()), playlistName), c.expected) << "what the older build found";

    auto form = Open();
    const TPlaylistEx* playlist = form->GetStandardDataModule()->GetDefaultPlaylist();
    ASSERT_NE(playlist, nullptr);
    EXPECT_EQ(PlaylistFileNames(*playlist), c.expected);
  }
}

// A long playlist sorted with a click on a header of the playlist view, its new order written
// by the row writer's thread, held in the middle of that write while the first row is moved
// down behind it; the writer is let go as the window ends, at once (no event let through):
// closed, through the exit's write, or gone without it, as when its owner is destroyed. The
// next window lists the playlist as it was left, and python's sqlite3 finds the rows (and,
// after the exit's write, the texts an older build reads) in that order too.
TEST_F(PlaylistStorage, ALongPlaylistSortedRightBeforeTheWindowEndsOpensSorted) {
  // Names that any collation sorts by their numbers, stored in the reverse order.
  QStringList before;
  for (int i = 6000; i > 0; --i) before << home + QStringLiteral("/gone/%1.mp3").arg(i, 5, 10, QLatin1Char('0'));
  QStringList expected = before;
  std::reverse(expected.begin(), expected.end());
  expected.swapItemsAt(0, 1);
  const struct {
    const char* what;
    bool closed;  // through the exit's write
  } cases[] = {{"closed", true}, {"gone without its exit", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    qint32 id = 0;
    {
      RowWriterGate gate;
      rowStep = std::ref(gate);
      auto form = Open();
      // Let go before the window ends, however the test ends: its end waits for the writer.
      const auto letGo = qScopeGuard([&gate] { gate.Release(); });
      form->show();
      TStandardDatabaseDataModule* standard = form->GetStandardDataModule();
      TPlaylistEx* playlist = standard->GetDefaultPlaylist();
      ASSERT_NE(playlist, nullptr);
      id = playlist->ID;
      playlist->RemoveIf([](const TPlaylistItemEx&) { return true; });
      for (const QString& file : before) playlist->Add(file, 1);
      ASSERT_TRUE(standard->SavePlaylist(id));
      ASSERT_GT(qint64(before.size()), TStandardDatabaseDataModule::RowsWrittenInPlace) << "not long enough";
      (void)standard->Database();  // once the rows handed on are written
      // The sort's write is the next batch.
      gate.HoldAt(quint64(standard->PlaylistStoreWork().RowBatchesWrittenAside) + 1);

      form->actCreatePlaylistExplorerView->trigger();
      auto* view = Named<TPlaylistViewBaseFrame>(*form, "PlaylistViewBaseFrame");
      ASSERT_NE(view, nullptr);
      form->SelectPlaylist(id);
      ASSERT_EQ(view->ShownPlaylistID(), id);
      TKZRPLSContainer& list = *view->Container();
      ASSERT_EQ(list.GetCount(), before.size());
      QHeaderView* header = list.Tree()->header();
      const int byName = list.Model()->ColumnOf(QStringLiteral("Filename"));
      ASSERT_GE(byName, 0);
      if (header->isSectionHidden(byName)) header->showSection(byName);
      QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                        QPoint(header->sectionViewportPosition(byName) + header->sectionSize(byName) / 2,
                               header->height() / 2));
      ASSERT_TRUE(gate.WaitHeld()) << "the sort's order was not written by the row writer";
      SelectRow(list, 0);
      view->actMoveDown->trigger();
      ASSERT_EQ(PlaylistFileNames(*playlist), expected) << "the click did not sort the list";
      ASSERT_TRUE(standard->PlaylistRowsWait());
      gate.Release();
      if (c.closed) form->close();
      form.reset();
      rowStep = nullptr;
    }
    EXPECT_EQ(StoredFileNames(ReadStoredPlaylist(DatabasePath(), id)), expected) << "the rows";
    if (c.closed) {
      EXPECT_EQ(OlderBuildWouldRead(DatabasePath(), QStringLiteral("Autocreated Playlist")), expected);
    }

    auto form = Open();
    const TPlaylistEx* playlist = form->GetStandardDataModule()->GetDefaultPlaylist();
    ASSERT_NE(playlist, nullptr);
    EXPECT_EQ(PlaylistFileNames(*playlist), expected);
  }
  EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join(u'|').toStdString();
}

// A playlist file with a missing entry, imported in the playlist manager; the window then
// ends without its exit (nothing is written then), and the next one exports the playlist:
// every entry keeps the title the playlist file gave it.
TEST_F(PlaylistStorage, AnImportedPlaylistKeepsItsTitlesAcrossARestart) {
  const QString song = Songs(1).value(0);
  const QString ghost = music + QStringLiteral("/Ghost.mp3");
  const QString list = home + QStringLiteral("/mix.m3u");
  QFile m3u(list);
  ASSERT_TRUE(m3u.open(QIODevice::WriteOnly));
  m3u.write(("#EXTM3U\n#EXTINF:100,Ghost - Missing\n" + ghost + "\n#EXTINF:200,Alpha - From The List\n" + song + "\n")
                .toUtf8());
  m3u.close();
  const auto playlistView = [this](TVantorMainForm& form) {
    form.actCreatePlaylistExplorerView->trigger();
    return Named<TPlaylistViewBaseFrame>(form, "PlaylistViewBaseFrame");
  };

  auto form = Open();
  TPlaylistViewBaseFrame* view = playlistView(*form);
  ASSERT_NE(view, nullptr);
  WhenShown<TImportPLSToolBaseForm>([list](TImportPLSToolBaseForm& dialog) {
    dialog.SetPlaylistFile(list);
    dialog.TitleComboBox->setEditText(QStringLiteral("Imported"));
    dialog.OKButton->click();
  });
  view->Manager()->actImportPlaylist->trigger();
  const TStandardDatabaseDataModule* standard = form->GetStandardDataModule();
  qint32 id = -1;
  for (int i = 0; i < standard->GetPlaylistCount(); ++i)
    if (standard->GetPlaylist(i)->DisplayName == QStringLiteral("Imported")) id = standard->GetPlaylist(i)->ID;
  ASSERT_NE(id, -1);
  EXPECT_EQ(Stored(QStringLiteral("Imported"))["titles"].toString(),
            QStringLiteral("Ghost - Missing\r\nAlpha - From The List\r\n"));
  form.reset();  // no close: the exit's write of every playlist does not run

  form = Open();
  view = playlistView(*form);
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(view->Manager()->SelectPlaylistID(id));
  const QString out = home + QStringLiteral("/out");
  ASSERT_TRUE(QDir().mkpath(out));
  // The export titles entries by "Playlist Export Format" from the files' tags; with a format
  // of a field the song's tag lacks (Remix), every entry shows the title it kept.
  form->GetStandardDataModule()->RegVantor->SetPlaylistExportInfoFormat(QStringLiteral("Remix"));
  WhenShown<TExportPLSToolBaseForm>([out](TExportPLSToolBaseForm& dialog) {
    dialog.TypeComboBox->setCurrentText(QStringLiteral("M3U"));
    dialog.ExtendedCheckBox->setChecked(true);
    dialog.RelativePathCheckBox->setChecked(false);
    dialog.SetFolder(out);
    dialog.FilenameEdit->setText(QStringLiteral("list"));
    dialog.btnOK->click();
  });
  view->Manager()->actExportSelectedPlaylist->trigger();
  const PeerResult written = runPython("import sys\nprint(open(sys.argv[1], encoding='utf-8').read(), end='')",
                                       {out + QStringLiteral("/list.M3U")});
  ASSERT_EQ(written.exitCode, 0) << written.err.toStdString();
  const QStringList lines = written.out.split(QRegularExpression(QStringLiteral("\r?\n")), Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 5) << written.out.toStdString();
  EXPECT_EQ(lines[1], QStringLiteral("#EXTINF:100,Ghost - Missing"));
  EXPECT_EQ(lines[2], ghost);
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^#EXTINF:-?\\d+,Alpha - From The List$")).match(lines[3]).hasMatch())
      << lines[3].toStdString();
  EXPECT_EQ(lines[4], song);
}

}  // namespace
