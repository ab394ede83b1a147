// The Audio File Explorer's list of a folder with the files of its sub-folders, in the real
// main window (offscreen), on trees of 5,000 and 20,000 folders with a small MP3 file in
// every tenth folder:
// - show: the tree's "Recurse" on the folder, until every row is read;
// - leave: another folder chosen in the tree, until its list is shown (the recursive list's
//   watches let go);
// - refresh: the Refresh command on the recursive list, which lists it again as it was.
// Each reports the CPU time of the window's thread and the longest stretch in which the
// window could not answer (the longest gap between the ticks of a 1 ms timer on its thread).
// Goal: cost in proportion to the folders and files, no stretch over a few hundred ms.
//
//   QT_QPA_PLATFORM=offscreen recursive_list_bench
//   VANTOR_BENCH_FILES_EVERY=N ...  a file in every Nth folder (default 10)
#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <ctime>
#include <map>
#include <memory>

#include "bench/bench_load.h"
#include "bench/bench_main_form.h"
#include "bench/qt_benchmark_main.h"
#include "bench/bench_user.h"
#include "bench/window_answer.h"
#include "core/IdleTasks.h"
#include "core/RegVantor.h"
#include "core/StandardDatabaseDataModuleUnit.h"
#include "explorer/AudioExplorerTreeFrame.h"
#include "explorer/KZRMP3Container.h"
#include "mainwindow/MainFormView.h"
#include "mainwindow/VantorMainFormUnit.h"
#include "tests/support/small_song.h"

namespace {

// One small MP3 file in every tenth folder (VANTOR_BENCH_FILES_EVERY=N: every Nth).
int FilesEvery() {
  bool set = false;
  const int every = qEnvironmentVariableIntValue("VANTOR_BENCH_FILES_EVERY", &set);
  return set && every > 0 ? every : 10;
}
constexpr int kPerTop = 100;     // folders below each folder of the first level

// The longest time the window's thread went without running its event loop while a command
// ran: a 1 ms timer's ticks, and the command's start and end.
class AnswerProbe {
 public:
  AnswerProbe() {
    timer_.setInterval(1);
    QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
  }
  void start() {
    longest_ = 0;
    clock_.start();
    last_ = 0;
    timer_.start();
  }
  qint64 stop() {
    tick();
    timer_.stop();
    return longest_;
  }

 private:
  void tick() {
    const qint64 now = clock_.elapsed();
    longest_ = std::max(longest_, now - last_);
    last_ = now;
  }
  QTimer timer_;
  QElapsedTimer clock_;
  qint64 last_ = 0, longest_ = 0;
};

struct Scene {
  QTemporaryDir dir;
  QString error;
  QString music, other;
  int folders = 0, files = 0;
  std::unique_ptr<TVantorMainForm> form;
  TAudioExplorerTreeFrame* tree = nullptr;
  TKZRMP3Container* list = nullptr;

  explicit Scene(int Folders) {
    if (!MakeBenchUser(dir.path(), &error)) return;
    // The tree's home root is the benchmark's folder.
    qputenv("HOME", QFile::encodeName(dir.path()));
    music = dir.path() + QStringLiteral("/music");
    other = dir.path() + QStringLiteral("/other");
    QDir().mkpath(other);
    // Folders in all, the music folder among them: first-level folders of kPerTop each.
    QDir().mkpath(music);
    folders = 1;
    for (int top = 0; folders < Folders; ++top) {
      const QString first = QStringLiteral("%1/artist %2").arg(music).arg(top, 4, 10, QChar(u'0'));
      QDir().mkpath(first);
      ++folders;
      for (int sub = 0; sub < kPerTop - 1 && folders < Folders; ++sub, ++folders) {
        const QString folder = QStringLiteral("%1/album %2").arg(first).arg(sub, 3, 10, QChar(u'0'));
        QDir().mkpath(folder);
        if (folders % FilesEvery() != 0) continue;
        QFile out(folder + QStringLiteral("/01 - song.mp3"));
        if (!out.open(QIODevice::WriteOnly) || out.write(SmallSong(folders)) < 0) {
          error = QStringLiteral("Cannot write %1").arg(out.fileName());
          return;
        }
        ++files;
      }
    }
    form = std::make_unique<TVantorMainForm>(nullptr, BenchMainFormStartup());
    form->resize(1200, 800);
    form->show();
    form->FirstActivation();
    auto* folder = dynamic_cast<TMainFormFolderView*>(form->View(ViewIndex::FolderExplorer));
    tree = folder ? folder->TreeFrame() : nullptr;
    list = folder ? dynamic_cast<TKZRMP3Container*>(folder->Container()) : nullptr;
    if (!tree || !list) error = QStringLiteral("The main window has no Audio File Explorer");
  }

  // Until the list is read whole, the list before let go, and the window has nothing left
  // to do.
  bool settle() {
    const QDeadlineTimer deadline(600000);
    do QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    while ((list->IsBusy() || list->IsLoading() || list->LettingGo() || !TIdleTasks::Instance().IsEmpty()) &&
           !deadline.hasExpired());
    return !deadline.hasExpired();
  }
  void showRecursive() {
    tree->BrowseTo(music);
    settle();
    tree->actRecurse->trigger();
  }
};

std::map<int, std::unique_ptr<Scene>> scenes;
Scene& scene(int Folders) {
  if (!scenes.count(Folders)) {
    scenes.clear();  // one user at a time
    scenes[Folders] = std::make_unique<Scene>(Folders);
  }
  return *scenes[Folders];
}

// Command timed, Prepare untimed before it; both settle.
void TimeCommand(benchmark::State& state, const std::function<void(Scene&)>& Prepare,
                 const std::function<void(Scene&)>& Command) {
  Scene& s = scene(int(state.range(0)));
  if (!s.error.isEmpty()) {
    state.SkipWithError(qPrintable(s.error));
    return;
  }
  AnswerProbe probe;
  double cpu = 0;
  qint64 longest = 0;
  int rows = 0, watched = 0;
  for (auto _ : state) {
    Prepare(s);
    if (!s.settle()) {
      state.SkipWithError("The list did not settle");
      return;
    }
    QElapsedTimer clock;
    const double before = ThreadCpuMs();
    clock.start();
    probe.start();
    Command(s);
    const bool settled = s.settle();
    longest = std::max(longest, probe.stop());
    state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    cpu += ThreadCpuMs() - before;
    rows = s.list->GetCount();
    watched = int(s.list->WatchedFolders().size());
    if (!settled) {
      state.SkipWithError("The list did not settle");
      return;
    }
  }
  state.counters["folders"] = s.folders;
  state.counters["rows"] = rows;
  state.counters["watched"] = watched;
  state.counters["thread_cpu_ms"] = cpu / double(state.iterations());
  state.counters["longest_stretch_ms"] = double(longest);
}

void BM_ShowRecursive(benchmark::State& state) {
  TimeCommand(state, [](Scene& s) { s.tree->BrowseTo(s.music); }, [](Scene& s) { s.tree->actRecurse->trigger(); });
}

void BM_LeaveRecursive(benchmark::State& state) {
  TimeCommand(state, [](Scene& s) { s.showRecursive(); }, [](Scene& s) { s.tree->BrowseTo(s.other); });
}

void BM_RefreshRecursive(benchmark::State& state) {
  TimeCommand(state, [](Scene& s) { s.showRecursive(); }, [](Scene& s) { s.tree->actRefresh->trigger(); });
}

}  // namespace

BENCHMARK(BM_ShowRecursive)->Arg(5000)->Arg(20000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LeaveRecursive)->Arg(5000)->Arg(20000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RefreshRecursive)->Arg(5000)->Arg(20000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
  return RunQtBenchmarks<QApplication>(argc, argv, true, [] { scenes.clear(); });
}
