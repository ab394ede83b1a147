// The playlist view's list on a stored playlist of 10,000 entries (9,000 small tagged MP3
// files, 1,000 names of files that are gone), shown in a tree view (offscreen), in a
// sandboxed user with the shipped settings tree and a real standard database:
// - loading the playlist and painting the first screen;
// - sorting by title (every row filled first), moving and deleting 1,000 selected rows,
//   removing the unavailable rows and shuffling, each including the write of the
//   playlist's row that every change makes;
// - the row write alone;
// - 1,000 of its files moved by the program in one batch: the list's rows and the stored
//   playlists follow them, and the playlist's row is written, in one transaction;
// - the background reader: files per second and the longest idle tick.
// Goal: every command under 100 ms, no idle tick over 30 ms.
//
//   QT_QPA_PLATFORM=offscreen playlist_view_bench
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTreeView>
#include <benchmark/benchmark.h>
#include <memory>

#include "core/IdleTasks.h"
#include "core/PathChanges.h"
#include "core/SettingsInstaller.h"
#include "core/StandardDatabaseDataModuleUnit.h"
#include "core/VantorInterfaceUnit.h"
#include "mainwindow/PathChangeFollowers.h"
#include "platform/sound.h"
#include "playlists/KZRPLSContainer.h"
#include "playback/PlaylistClassUnit.h"
#include "bench/bench_load.h"
#include "tests/support/small_song.h"

namespace {

constexpr int kEntries = 10000;
constexpr int kMissingEvery = 10;  // every tenth entry names a file that is gone
constexpr int kSelected = 1000;

// File i, its song's number shuffled against the file's, of 500 artists and 1000 albums.
QByteArray SmallMP3(int i) {
  return SmallSong("Song " + QByteArray::number((i * 7919) % kEntries), "Artist " + QByteArray::number(i % 500),
                   "Album " + QByteArray::number(i % 1000), i % 80);
}

// Writes the playlist's row after every change, as the view does.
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
  QTemporaryDir dir;
  QString error;
  QStringList files;
  std::unique_ptr<TStandardDatabaseDataModule> module;
  RowWriter writer;
  TPlaylistEx* playlist = nullptr;
  QTreeView tree;
  std::unique_ptr<TKZRPLSContainer> list;

  Scene() {
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
      qputenv(name, QString(dir.path() + u'/' + QLatin1String(name)).toLocal8Bit());
    if (!InstallSettingsTree(QCoreApplication::applicationDirPath() + QStringLiteral("/vantor2-settings.reg"), &error))
      return;
    const QString folder = dir.path() + QStringLiteral("/music");
    QDir().mkpath(folder);
    for (int i = 0; i < kEntries; ++i) {
      const QString file = QStringLiteral("%1/%2 - Track %3.mp3").arg(folder).arg(i % 500).arg(i, 5, 10, QChar(u'0'));
      files << file;
      if (i % kMissingEvery == kMissingEvery - 1) continue;
      QFile out(file);
      if (!out.open(QIODevice::WriteOnly) || out.write(SmallMP3(i)) < 0) {
        error = QStringLiteral("Cannot write %1").arg(file);
        return;
      }
    }
    TStandardDatabaseStartup startup;
    startup.Arguments = QStringList{QStringLiteral("Vantor2")};
    startup.ProbeCDDrives = [] { return QStringList(); };
    startup.SoundOutput = [] { return std::make_unique<platform::PulledSoundOutput>(); };
    module = std::make_unique<TStandardDatabaseDataModule>(nullptr, startup);
    writer.module = module.get();
    writer.id = module->InsertPlaylist(QStringLiteral("Bench"), QString(), QString());
    playlist = module->FindPlaylist(writer.id);
    list = std::make_unique<TKZRPLSContainer>(nullptr, &tree, true, true, nullptr, &writer);
    list->SetReadTagsMode(1);
    tree.setObjectName(QStringLiteral("PlaylistExplorerContentsListView"));
    tree.resize(900, 700);
    tree.show();
  }

  // The playlist as made, loaded afresh (rows not filled yet).
  void reload() {
    while (playlist->GetCount()) playlist->DeleteByIndex(playlist->GetItem(0)->Index);
    for (const QString& f : files) playlist->Add(f, 180);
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

// Made on first use, gone before the application object.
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
  TimeCommand(state, nullptr, [](Scene& s) { s.list->RemoveUnavailable(); });
}

void BM_Shuffle(benchmark::State& state) {
  TimeCommand(state, nullptr, [](Scene& s) { s.list->Randomize(); });
}

void BM_RowWrite(benchmark::State& state) {
  TimeCommand(state, nullptr, [](Scene& s) { s.module->SavePlaylist(s.writer.id); });
}

// What the main window does with the playlists when Move Files took 1,000 of the list's
// files to another folder.
void BM_Follow1000Moved(benchmark::State& state) {
  TPathChanges moved;
  TimeCommand(state, [&moved](Scene& s) {
    moved = TPathChanges();
    for (int i = 1; i < kEntries; i += kEntries / kSelected)
      moved.Add(s.files[i], s.dir.path() + QStringLiteral("/moved/") + QFileInfo(s.files[i]).fileName());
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

}  // namespace

BENCHMARK(BM_LoadAndFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortByTitle)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Move1000Selected)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Delete1000Selected)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RemoveUnavailable)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Shuffle)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RowWrite)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Follow1000Moved)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BackgroundReader)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  RunBenchmarksWithLoad();
  benchmark::Shutdown();
  theScene.reset();
  return 0;
}
