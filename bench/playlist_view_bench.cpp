// The playlist view on stored playlists in a sandboxed user with the shipped settings tree
// and a real standard database.
//
// The list on a playlist of 10,000 entries (9,000 small tagged MP3 files, 1,000 names of
// files that are gone), shown in a tree view (offscreen):
// - loading the playlist and painting the first screen;
// - sorting by title (every row filled first), moving and deleting 1,000 selected rows,
//   removing the unavailable rows and shuffling, each including the write of what the
//   change touched in the playlist store, as every change makes it;
// - the write of a playlist in which nothing changed;
// - 1,000 of its files moved by the program in one batch: the list's rows and the stored
//   playlists follow them, and the playlist is written, in one transaction;
// - the background reader: files per second and the longest idle tick.
// Goal: every command under 100 ms, no idle tick over 30 ms.
//
// The real main window's playlist view on its default playlist of 100,000 entries (10,000
// files, the other names of files that are gone), stored as the program stores it:
// - the opening: the program started and the playlist chosen in the playlist view, until
//   its list is painted (CPU time of the main thread);
// - one file dropped on the list, one selected row removed with "Remove From Playlist",
//   one selected row moved with "Move Down", each through the view's command and the write
//   into the standard database, with the repaint that follows. CPU time per command (the
//   whole process); goal: at most 30 ms. The texts a build before the playlist store reads
//   follow a moment later, once for the changes of that moment: their write is timed on its
//   own. Beside them the list shuffled whole ("Randomize List"), which writes every row.
// - the texts' write a moment after each of those commands, as the running program makes it
//   (on the text writer's thread): the window's thread's CPU time from the command's end
//   until the texts are written, its longest stretch without an answer meanwhile (the
//   longest gap between turns of its event loop) and when the texts were written; and Move
//   Down run again and again while the texts are being written, its longest and its usual
//   time (what the window's user waits for while the writer holds the file).
//
// Filling that playlist from the other views, CPU time of the main thread (which the window
// waits for) with the longest stretch in which the window answered nothing:
// - "Add To Default Playlist" of a library volume of 100,000 tracks in the database
//   explorer (10,000 files, each ten times), into an empty default playlist, until the playlist
//   view shows it: its files are looked for on a worker thread;
// - "Add To Default Playlist" of a folder of 600 files in the folder explorer, into the
//   playlist of 100,000 entries shown in the playlist view with its rows read in the
//   background, until the background reader is done: only the rows added are read.
// Beside them the opening's longest stretch without an answer.
//
//   QT_QPA_PLATFORM=offscreen playlist_view_bench
#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <ctime>
#include <functional>
#include <memory>

#include "bench/bench_user.h"
#include "core/IdleTasks.h"
#include "core/PathChanges.h"
#include "core/RegVantor.h"
#include "core/SettingsInstaller.h"
#include "core/StandardDatabaseDataModuleUnit.h"
#include "core/VantorInterfaceUnit.h"
#include "core/VantorDataModule.h"
#include "explorer/AudioExplorerTreeFrame.h"
#include "library/DBEViewBaseFrameUnit.h"
#include "mainwindow/ActionDataModuleUnit.h"
#include "mainwindow/MainFormView.h"
#include "mainwindow/PathChangeFollowers.h"
#include "platform/database.h"
#include "mainwindow/VantorMainFormUnit.h"
#include "platform/sound.h"
#include "playlists/KZRPLSContainer.h"
#include "playlists/PlaylistManagerPlaylistFrameUnit.h"
#include "playlists/PlaylistViewBaseFrameUnit.h"
#include "playback/PlaylistClassUnit.h"
#include "bench/bench_load.h"
#include "bench/bench_main_form.h"
#include "bench/library_volume_view.h"
#include "bench/window_answer.h"
#include "tests/support/small_song.h"

namespace {

constexpr int kEntries = 10000;
constexpr int kMissingEvery = 10;  // every tenth entry names a file that is gone
constexpr int kSelected = 1000;
constexpr int kLongPlaylist = 100000;

// File i, its song's number shuffled against the file's, of 500 artists and 1000 albums.
QByteArray SmallMP3(int i) {
  return SmallSong("Song " + QByteArray::number((i * 7919) % kEntries), "Artist " + QByteArray::number(i % 500),
                   "Album " + QByteArray::number(i % 1000), i % 80);
}

// A user of its own: XDG folders in a temporary folder, the shipped settings tree, and a
// folder of music.
struct Sandbox {
  QTemporaryDir dir;
  QString error;
  QString music;

  Sandbox() {
    if (!MakeBenchUser(dir.path(), &error)) return;
    music = dir.path() + QStringLiteral("/music");
    QDir().mkpath(music);
  }
  // The names of Count entries; the files of those Written accepts are written.
  QStringList MakeFiles(int Count, const std::function<bool(int)>& Written) {
    QStringList files;
    for (int i = 0; i < Count; ++i) {
      const QString file = QStringLiteral("%1/%2 - Track %3.mp3").arg(music).arg(i % 500).arg(i, 6, 10, QChar(u'0'));
      files << file;
      if (!Written(i)) continue;
      QFile out(file);
      if (!out.open(QIODevice::WriteOnly) || out.write(SmallMP3(i)) < 0) {
        error = QStringLiteral("Cannot write %1").arg(file);
        return files;
      }
    }
    return files;
  }
};

// Writes what a change touched after every change, as the view does.
class RowWriter : public IPlaylistViewCallbacks {
 public:
  TStandardDatabaseDataModule* module = nullptr;
  qint32 id = -1;
  void ClearCurrentItem() override {}
  void LoadSelectedPlaylist() override {}
  void SelectPlaylistInMainWindow() override {}
  void RefreshPlaylistEntry() override { module->SavePlaylist(id); }
};

struct Scene {
  Sandbox sandbox;
  QString& error = sandbox.error;
  QStringList files;
  std::unique_ptr<TStandardDatabaseDataModule> module;
  RowWriter writer;
  TPlaylistEx* playlist = nullptr;
  std::vector<TPlaylistItemEx> stored;  // the playlist as stored, entries with their rows
  QTreeView tree;
  std::unique_ptr<TKZRPLSContainer> list;

  Scene() {
    if (!error.isEmpty()) return;
    files = sandbox.MakeFiles(kEntries, [](int i) { return i % kMissingEvery != kMissingEvery - 1; });
    if (!error.isEmpty()) return;
    TStandardDatabaseStartup startup;
    startup.Arguments = QStringList{QStringLiteral("Vantor2")};
    startup.ProbeCDDrives = [] { return QStringList(); };
    startup.SoundOutput = [] { return std::make_unique<platform::PulledSoundOutput>(); };
    module = std::make_unique<TStandardDatabaseDataModule>(nullptr, startup);
    writer.module = module.get();
    writer.id = module->InsertPlaylist(QStringLiteral("Bench"), QString(), QString());
    playlist = module->FindPlaylist(writer.id);
    for (const QString& f : files) playlist->Add(f, 180);
    module->SavePlaylist(writer.id);
    keepStored();
    list = std::make_unique<TKZRPLSContainer>(nullptr, &tree, true, true, nullptr, &writer);
    list->SetReadTagsMode(1);
    tree.setObjectName(QStringLiteral("PlaylistExplorerContentsListView"));
    tree.resize(900, 700);
    tree.show();
  }

  void keepStored() {
    stored.clear();
    for (int i = 0; i < playlist->GetCount(); ++i) stored.push_back(*playlist->GetItem(i));
  }
  // The playlist as made, stored, and loaded afresh (rows not filled yet): what the last
  // command changed is undone in memory and in the store.
  void reload() {
    playlist->RemoveIf([](const TPlaylistItemEx&) { return true; });
    for (const TPlaylistItemEx& item : stored) *playlist->AddNew() = item;
    playlist->Renumber(-1);
    module->SavePlaylist(writer.id);
    keepStored();
    list->SetPlaylist(playlist);
    list->ClearList();
    list->LoadPlaylist();
  }
  void paint() {
    tree.viewport()->repaint();
    QCoreApplication::processEvents();
  }
  // Every tenth row, from the second: 1,000 rows spread over the list.
  void selectSpread() {
    QItemSelection selection;
    for (int r = 1; r < list->GetCount() && int(selection.size()) < kSelected; r += list->GetCount() / kSelected)
      selection.select(list->Model()->index(r, 0), list->Model()->index(r, 0));
    list->Selection()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }
};

// Made on first use, gone before the application object (and before the other scene).
std::unique_ptr<Scene> theScene;
Scene& scene() {
  if (!theScene) theScene = std::make_unique<Scene>();
  return *theScene;
}

// Runs Command on a freshly loaded list (Prepare runs untimed before it).
void TimeCommand(benchmark::State& state, const std::function<void(Scene&)>& Prepare,
                 const std::function<void(Scene&)>& Command) {
  Scene& s = scene();
  if (!s.error.isEmpty()) {
    state.SkipWithError(qPrintable(s.error));
    return;
  }
  for (auto _ : state) {
    s.reload();
    if (Prepare) Prepare(s);
    QElapsedTimer clock;
    clock.start();
    Command(s);
    state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
  }
}

void BM_LoadAndFirstPaint(benchmark::State& state) {
  TimeCommand(state, nullptr, [](Scene& s) {
    s.list->ClearList();
    s.list->LoadPlaylist();
    s.paint();
  });
}

void BM_SortByTitle(benchmark::State& state) {
  TimeCommand(state, nullptr, [](Scene& s) { s.list->HeaderClick(s.list->Model()->ColumnOf(QStringLiteral("Title"))); });
}

void BM_Move1000Selected(benchmark::State& state) {
  TimeCommand(state, [](Scene& s) { s.selectSpread(); },
              [](Scene& s) { s.list->MoveSelection(s.list->GetFirstSelected()->Row + 1); });
}

void BM_Delete1000Selected(benchmark::State& state) {
  TimeCommand(state, [](Scene& s) {
    s.selectSpread();
    s.list->Model()->SetCurrent(s.list->Model()->Node(5000));
  }, [](Scene& s) { s.list->DeleteSelected(); });
}

void BM_RemoveUnavailable(benchmark::State& state) {
  // Until the rows are gone: the files are looked at on a worker thread, the removal follows
  // on the window's thread.
  TimeCommand(state, nullptr, [](Scene& s) {
    bool ended = false;
    const QMetaObject::Connection heard = QObject::connect(
        s.list.get(), &TKZRPLSContainer::UnavailableRemoved, [&ended](const QStringList&, bool) { ended = true; });
    s.list->RemoveUnavailable();
    while (!ended) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QObject::disconnect(heard);
  });
}

void BM_Shuffle(benchmark::State& state) {
  TimeCommand(state, nullptr, [](Scene& s) { s.list->Randomize(); });
}

void BM_WriteUnchanged(benchmark::State& state) {
  TimeCommand(state, nullptr, [](Scene& s) { s.module->SavePlaylist(s.writer.id); });
}

// What the main window does with the playlists when Move Files took 1,000 of the list's
// files to another folder.
void BM_Follow1000Moved(benchmark::State& state) {
  TPathChanges moved;
  TimeCommand(state, [&moved](Scene& s) {
    moved = TPathChanges();
    for (int i = 1; i < kEntries; i += kEntries / kSelected)
      moved.Add(s.files[i], s.sandbox.dir.path() + QStringLiteral("/moved/") + QFileInfo(s.files[i]).fileName());
  }, [&moved](Scene& s) {
    TPathChangeTargets targets;
    targets.Lists = {s.list.get()};
    targets.Standard = s.module.get();
    FollowPathChanges(targets, moved);
  });
}

// The background reader over the whole list, by the event loop as the program runs it.
void BM_BackgroundReader(benchmark::State& state) {
  Scene& s = scene();
  if (!s.error.isEmpty()) {
    state.SkipWithError(qPrintable(s.error));
    return;
  }
  qint64 longest = 0;
  for (auto _ : state) {
    s.reload();
    TIdleTasks& tasks = TIdleTasks::Instance();
    tasks.ResetLongestTick();
    QElapsedTimer clock;
    clock.start();
    s.list->SetReadTagsMode(0);
    while (tasks.Has(s.list.get())) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    s.list->SetReadTagsMode(1);
    longest = std::max(longest, tasks.LongestTickMs());
  }
  state.SetItemsProcessed(state.iterations() * kEntries);
  state.counters["longest_tick_ms"] = double(longest);
}

// The real main window with its playlist view showing its default playlist of 100,000
// entries.
struct WindowScene {
  Sandbox sandbox;
  QString& error = sandbox.error;
  QStringList files;
  QString dropped;  // a file that is not in the playlist yet
  std::unique_ptr<TVantorMainForm> form;
  TPlaylistViewBaseFrame* view = nullptr;
  TPlaylistEx* playlist = nullptr;

  WindowScene() {
    if (!error.isEmpty()) return;
    files = sandbox.MakeFiles(kLongPlaylist + 1, [](int i) { return i % kMissingEvery == 0 || i == kLongPlaylist; });
    if (!error.isEmpty()) return;
    dropped = files.takeLast();
    {
      TRegVantor settings;
      settings.SetCDAudioDrive(QStringLiteral("/dev/cdrom"));
      // Rows are read when played: no background reading runs while the commands are timed.
      settings.SetPlaylistManagerCacheMode(1);
    }
    makeForm();
    TStandardDatabaseDataModule* module = form->GetStandardDataModule();
    const qint32 id = module->InsertPlaylist(QStringLiteral("Long"), QString(), QString());
    TPlaylistEx* made = module->FindPlaylist(id);
    for (const QString& f : files) made->Add(f, 180);
    if (!module->SavePlaylist(id)) {
      error = QStringLiteral("The playlist was not stored");
      return;
    }
    module->SetDefaultPlaylistID(id);
    // Started again, as the user finds it the next day.
    form.reset();
    open();
  }
  void makeForm() {
    form = std::make_unique<TVantorMainForm>(nullptr, BenchMainFormStartup());
    form->show();
    form->FirstActivation();
  }
  // The program started, its playlist view opened and the default playlist chosen there,
  // until the list is painted.
  void open() {
    makeForm();
    form->actCreatePlaylistExplorerView->trigger();
    view = form->findChild<TPlaylistViewBaseFrame*>(QStringLiteral("PlaylistViewBaseFrame"));
    playlist = form->GetStandardDataModule()->GetDefaultPlaylist();
    if (!view || !playlist || !view->Manager()->SelectPlaylistID(playlist->ID) ||
        view->Container()->GetCount() != playlist->GetCount() || playlist->GetCount() < kLongPlaylist) {
      error = QStringLiteral("The playlist view does not show the default playlist");
      return;
    }
    settle();
    view->Container()->Tree()->viewport()->repaint();
  }
  // Until the window has nothing left to do.
  void settle() { SettleBenchWindow(); }
  void select(int Row) {
    TKZRPLSContainer& list = *view->Container();
    list.Selection()->select(list.Model()->index(Row, 0),
                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    list.Selection()->setCurrentIndex(list.Model()->index(Row, 0), QItemSelectionModel::NoUpdate);
  }
};

std::unique_ptr<WindowScene> theWindowScene;
WindowScene& windowScene() {
  if (!theWindowScene) {
    theScene.reset();  // one user at a time
    theWindowScene = std::make_unique<WindowScene>();
  }
  return *theWindowScene;
}

// Runs Command in the window, one command per pass, with the repaint that follows it;
// Prepare runs untimed before it. CPU time of the whole process.
void TimeWindowCommand(benchmark::State& state, const std::function<void(WindowScene&)>& Prepare,
                       const std::function<void(WindowScene&)>& Command) {
  WindowScene& s = windowScene();
  if (!s.error.isEmpty()) {
    state.SkipWithError(qPrintable(s.error));
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    // The texts the command before left waiting are written (BM_WaitingTextsOf100000).
    if (s.form) s.form->GetStandardDataModule()->WriteWaitingTextsNow();
    if (Prepare) Prepare(s);
    s.settle();
    state.ResumeTiming();
    Command(s);
    QCoreApplication::processEvents();
  }
  state.counters["entries"] = double(s.playlist->GetCount());
}

void NoteUnanswered(benchmark::State& state, qint64 Ms) {
  double& longest = state.counters["longest_unanswered_ms"];
  longest = std::max(longest, double(Ms));
}

// The opening: the main window made (the standard database's playlists read), its playlist
// view opened and the default playlist of 100,000 entries chosen there, painted. CPU time
// of the main thread, which the window waits for.
void BM_OpenDefault100000(benchmark::State& state) {
  TimeWindowCommand(state, [](WindowScene& s) { s.form.reset(); }, [&state](WindowScene& s) {
    Unanswered watch;
    s.open();
    NoteUnanswered(state, watch.LongestMs());
  });
}

void BM_DropOneFileOn100000(benchmark::State& state) {
  TimeWindowCommand(state, nullptr, [](WindowScene& s) { s.view->DropFiles({s.dropped}); });
}

void BM_RemoveOneOf100000(benchmark::State& state) {
  TimeWindowCommand(state, [](WindowScene& s) { s.select(s.view->Container()->GetCount() / 2); },
                    [](WindowScene& s) { s.view->actDeleteSelection->trigger(); });
}

void BM_MoveOneDownIn100000(benchmark::State& state) {
  TimeWindowCommand(state, [](WindowScene& s) { s.select(s.view->Container()->GetCount() / 3); },
                    [](WindowScene& s) { s.view->actMoveDown->trigger(); });
}

// The texts a build before the playlist store reads, written a moment after a change of a
// long playlist (once for the changes of that moment): the write alone, after one file
// dropped on the list.
void BM_WaitingTextsOf100000(benchmark::State& state) {
  TimeWindowCommand(state, [](WindowScene& s) { s.view->DropFiles({s.dropped}); },
                    [](WindowScene& s) { s.form->GetStandardDataModule()->WriteWaitingTextsNow(); });
}

// The texts' write after one command (0 a file dropped, 1 a row removed, 2 a row moved
// down), as the running program makes it. Timed: the window's thread's CPU time from the
// command's end until the texts are written, in the passes where nothing else wakes it;
// in every other pass a tick every 5 ms tells how long its event loop went without a turn.
void BM_DelayedTextsAfterOneChangeOf100000(benchmark::State& state) {
  WindowScene& s = windowScene();
  if (!s.error.isEmpty()) {
    state.SkipWithError(qPrintable(s.error));
    return;
  }
  TStandardDatabaseDataModule* module = s.form->GetStandardDataModule();
  double longestGap = 0, writtenAfter = 0, windowCpu = 0;
  int pass = 0;
  for (auto _ : state) {
    module->WriteWaitingTextsNow();
    s.select(s.view->Container()->GetCount() / 3);
    s.settle();
    if (state.range(0) == 0) s.view->DropFiles({s.dropped});
    if (state.range(0) == 1) s.view->actDeleteSelection->trigger();
    if (state.range(0) == 2) s.view->actMoveDown->trigger();
    QCoreApplication::processEvents();  // the command's own repaint
    const bool ticking = pass++ % 2 == 1;
    QElapsedTimer clock, sinceTick;
    clock.start();
    sinceTick.start();
    double gap = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] { gap = std::max(gap, double(sinceTick.restart())); });
    if (ticking) tick.start(5);
    const double cpu = ThreadCpuMs();
    const QDeadlineTimer ceiling(60000);
    // Asleep until the next event, as the program's event loop.
    while (module->PlaylistTextsWait() && !ceiling.hasExpired())
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double used = ThreadCpuMs() - cpu;
    tick.stop();
    state.SetIterationTime(used / 1e3);
    if (ticking) {
      longestGap = std::max(longestGap, std::max(gap, double(sinceTick.elapsed())));
    } else {
      windowCpu = std::max(windowCpu, used);
    }
    writtenAfter = std::max(writtenAfter, double(clock.elapsed()));
  }
  state.counters["window_cpu_ms_max"] = windowCpu;
  state.counters["longest_unanswered_ms"] = longestGap;
  state.counters["texts_written_after_ms_max"] = writtenAfter;
}

// Move Down run every 20 ms for three seconds after a first one: the texts are written a
// second after it while the window goes on changing the playlist. Timed: the longest
// command (wall time: a wait for the file counts).
void BM_MovesWhileTextsAreWritten100000(benchmark::State& state) {
  WindowScene& s = windowScene();
  if (!s.error.isEmpty()) {
    state.SkipWithError(qPrintable(s.error));
    return;
  }
  TStandardDatabaseDataModule* module = s.form->GetStandardDataModule();
  double longest = 0, total = 0;
  int moves = 0;
  const qint64 writtenBefore = module->PlaylistStoreWork().TextsWrittenAside;
  for (auto _ : state) {
    module->WriteWaitingTextsNow();
    int row = s.view->Container()->GetCount() / 3;
    s.select(row);
    s.settle();
    QElapsedTimer clock;
    clock.start();
    double iterationLongest = 0;
    QTimer tick;  // wakes the event loop between the commands
    tick.start(5);
    while (clock.elapsed() < 3000) {
      QElapsedTimer command;
      command.start();
      s.view->actMoveDown->trigger();
      const double took = double(command.nsecsElapsed()) / 1e6;
      iterationLongest = std::max(iterationLongest, took);
      total += took;
      ++moves;
      s.select(++row);
      const QDeadlineTimer next(20);
      while (!next.hasExpired()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    state.SetIterationTime(iterationLongest / 1e3);
    longest = std::max(longest, iterationLongest);
  }
  state.counters["longest_move_ms"] = longest;
  state.counters["mean_move_ms"] = moves ? total / moves : 0;
  state.counters["texts_written_meanwhile"] = double(module->PlaylistStoreWork().TextsWrittenAside - writtenBefore);
}

// A whole new order: "Randomize List" writes the playlist's rows afresh (on the row writer's
// thread, which the process's time counts until it is through).
void BM_ShuffleAll100000(benchmark::State& state) {
  TimeWindowCommand(state, nullptr, [](WindowScene& s) {
    s.view->actRandomizeList->trigger();
    s.form->GetStandardDataModule()->WaitForPlaylistRows();
  });
}

// ---- Filling the long playlist from the other views

constexpr int kFolderFiles = 600;

// Every row of List selected, once it holds Rows rows and reads none of them any more: when
// it holds another number, Show has it list them (false when it cannot) and the wait ends
// after CeilingMs at the most. Whether Rows rows are selected.
bool SelectAllRows(TKZRContainer& List, int Rows, int CeilingMs, const std::function<bool()>& Show) {
  if (List.GetCount() != Rows) {
    if (!Show()) return false;
    const QDeadlineTimer deadline(CeilingMs);
    while ((List.GetCount() != Rows || List.IsBusy()) && !deadline.hasExpired())
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  List.SelectAll();
  return List.GetSelectedCount() == Rows;
}

// A library volume of 100,000 tracks, each of the 10,000 files there ten times: made once, then shown in the database explorer with every row selected.
bool ShowVolume(WindowScene& s) {
  static bool made = false;
  TVantorDataModule* library = s.form->GetVantorDataModule();
  if (!made) {
    made = true;
    const qint64 volume =
        library->AddVolume(library->AddAudioFileLibrary(QStringLiteral("Records")), QStringLiteral("Disc"), 0);
    platform::Transaction t(library->Database());
    for (int i = 0; i < kLongPlaylist; ++i) {
      const QFileInfo file(s.files[i - i % kMissingEvery]);  // each file there, ten times
      const QString title = QStringLiteral("Song %1").arg(i);
      library->Database().execute(
          "INSERT INTO tblDetail (alias_id, path, filename, artist, title, titlesortorder, songlength, filesize) "
          "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
          {volume, file.path(), file.fileName(), QStringLiteral("Artist %1").arg(i % 500), title, title, 180, 4000});
    }
    t.commit();
  }
  s.form->actCreateDBExplorerView->trigger();
  auto* view = s.form->findChild<TDBEViewBaseFrame*>(QStringLiteral("DBEViewBaseFrame"));
  if (!view) return false;
  return SelectAllRows(*view->GetContainer(), kLongPlaylist, 600000, [view] { return ShowBenchVolume(*view); });
}

// Add To Default Playlist of the volume into an empty default playlist, until the files
// were looked for, the entries stored and the playlist view shows them.
void BM_AddVolume100000ToDefault(benchmark::State& state) {
  qint32 longID = -1;
  TimeWindowCommand(state, [&longID](WindowScene& s) {
    TStandardDatabaseDataModule* module = s.form->GetStandardDataModule();
    if (longID < 0) longID = module->DefaultPlaylistID;
    // The last pass's playlist goes (the view shows another first); a new empty one is the
    // default.
    s.view->Manager()->SelectPlaylistID(longID);
    if (module->DefaultPlaylistID != longID) module->DeletePlaylist(module->DefaultPlaylistID);
    module->SetDefaultPlaylistID(module->InsertPlaylist(QStringLiteral("Volume"), QString(), QString()));
    s.form->RefreshPlaylistList();
    if (!ShowVolume(s)) s.error = QStringLiteral("The database explorer does not show the volume");
  }, [&state](WindowScene& s) {
    if (!s.error.isEmpty()) return;
    TStandardDatabaseDataModule* module = s.form->GetStandardDataModule();
    Unanswered watch;
    QEventLoop added;
    QObject::connect(module, &TStandardDatabaseDataModule::SelectionAddedToPlaylist, &added, &QEventLoop::quit);
    s.form->ActionDataModule->actAddToDefaultPlaylist->trigger();
    if (kLongPlaylist > TStandardDatabaseDataModule::FilesLookedForAtOnce) added.exec();
    s.settle();
    NoteUnanswered(state, watch.LongestMs());
    if (module->GetDefaultPlaylist()->GetCount() != kLongPlaylist)
      s.error = QStringLiteral("The default playlist did not get the volume's files");
  });
  WindowScene& s = windowScene();
  if (!s.error.isEmpty()) state.SkipWithError(qPrintable(s.error));
  // The long playlist is the default again for the cases after this one.
  if (s.form && longID >= 0) s.form->GetStandardDataModule()->SetDefaultPlaylistID(longID);
}

// A folder of 600 files, listed in the folder explorer with every row selected.
bool ShowFolder(WindowScene& s) {
  const QString folder = s.sandbox.dir.path() + QStringLiteral("/folder");
  if (!QFileInfo::exists(folder)) {
    QDir().mkpath(folder);
    for (int i = 0; i < kFolderFiles; ++i) {
      QFile out(QStringLiteral("%1/Added %2.mp3").arg(folder).arg(i, 3, 10, QChar(u'0')));
      if (!out.open(QIODevice::WriteOnly) || out.write(SmallMP3(i)) < 0) return false;
    }
  }
  s.form->actCreateMP3ExplorerView->trigger();
  auto* view = dynamic_cast<TMainFormFolderView*>(s.form->View(ViewIndex::FolderExplorer));
  if (!view) return false;
  TKZRContainer* list = s.form->GetActiveContainer();
  if (!list) return false;
  return SelectAllRows(*list, kFolderFiles, 60000, [view, &folder] { return view->TreeFrame()->BrowseTo(folder); });
}

// Add To Default Playlist of the folder into the playlist of 100,000 entries, shown in the
// playlist view with its rows read in the background (the program's first reading mode),
// until the background reader is done.
void BM_AddFolderTo100000(benchmark::State& state) {
  TimeWindowCommand(state, [](WindowScene& s) {
    TStandardDatabaseDataModule* module = s.form->GetStandardDataModule();
    if (!s.view->Manager()->SelectPlaylistID(module->DefaultPlaylistID) ||
        s.view->ShownPlaylistID() != module->DefaultPlaylistID) {
      s.error = QStringLiteral("The playlist view does not show the default playlist");
      return;
    }
    s.view->Container()->SetReadTagsMode(0);
    s.settle();  // every row read once
    if (!ShowFolder(s)) s.error = QStringLiteral("The folder explorer does not list the folder");
  }, [&state](WindowScene& s) {
    if (!s.error.isEmpty()) return;
    Unanswered watch;
    s.form->ActionDataModule->actAddToDefaultPlaylist->trigger();
    s.settle();
    NoteUnanswered(state, watch.LongestMs());
  });
  WindowScene& s = windowScene();
  if (!s.error.isEmpty()) state.SkipWithError(qPrintable(s.error));
  if (s.view) s.view->Container()->SetReadTagsMode(1);
}

}  // namespace

BENCHMARK(BM_LoadAndFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortByTitle)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Move1000Selected)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Delete1000Selected)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RemoveUnavailable)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Shuffle)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteUnchanged)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Follow1000Moved)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BackgroundReader)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_OpenDefault100000)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_DropOneFileOn100000)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_RemoveOneOf100000)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_MoveOneDownIn100000)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_WaitingTextsOf100000)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_DelayedTextsAfterOneChangeOf100000)->Arg(0)->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(6);
BENCHMARK(BM_MovesWhileTextsAreWritten100000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ShuffleAll100000)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_AddVolume100000ToDefault)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_AddFolderTo100000)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  RunBenchmarksWithLoad();
  benchmark::Shutdown();
  theScene.reset();
  theWindowScene.reset();
  return 0;
}
