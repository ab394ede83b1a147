// The main window's start with a large last folder, as a user with a real collection meets
// it after the splash: the time until the window is usable -- its first activation done,
// the folder explorer showing rows, its commands enabled, its list not busy -- and the time
// until it is settled, every file of the folder listed.
// - a sandboxed user (XDG folders in a temporary folder) with the shipped settings tree;
// - the last-opened folder of the explorer: VANTOR_BENCH_FOLDER, e.g. 10,000 files made by
//   bench/make_realistic_folder.sh (ID3v2 tags with covers, UTF-16 text, replay gain,
//   several encoders).
// Goal: usable within 1 s, cold (the splash's fixed wait comes before it).
//
//   VANTOR_BENCH_FOLDER=DIR startup_usable_bench
//   VANTOR_BENCH_COLD=1 ...   empties the page cache before every start (all caches as
//                             root, else the folder's files)
// The machine's load is printed beside the figures: on a shared machine they are noisy.
#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

#include "bench/bench_support.h"
#include "core/RegVantor.h"
#include "core/SettingsInstaller.h"
#include "mainwindow/VantorMainFormUnit.h"
#include "explorer/KZRMP3Container.h"

namespace {

QString LoadAverage() {
  QFile load(QStringLiteral("/proc/loadavg"));
  return load.open(QIODevice::ReadOnly) ? QString::fromLatin1(load.readLine()).trimmed() : QString();
}

// The user with the shipped settings and the folder as the explorer's last folder.
struct StartScene {
  QTemporaryDir dir;
  BenchFiles files;
  QString error;

  StartScene() {
    files = BenchFilesFromEnvironment(false);
    if (files.q.isEmpty()) {
      error = QStringLiteral("no files: set VANTOR_BENCH_FOLDER");
      return;
    }
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
      qputenv(name, QString(dir.path() + u'/' + QLatin1String(name)).toLocal8Bit());
    if (!InstallSettingsTree(QCoreApplication::applicationDirPath() + QStringLiteral("/vantor2-settings.reg"), &error))
      return;
    TRegVantor settings;
    settings.SetMP3ELastPath(qEnvironmentVariable("VANTOR_BENCH_FOLDER"));
  }
};

const TKZRMP3Container* Explorer(const TVantorMainForm& form) {
  return dynamic_cast<const TKZRMP3Container*>(const_cast<TVantorMainForm&>(form).GetContainer(ViewIndex::FolderExplorer));
}

// Usable: the first activation is done, the explorer shows rows and is not busy, and its
// file commands are enabled.
bool Usable(const TVantorMainForm& form) {
  const TKZRMP3Container* list = Explorer(form);
  if (!list || list->IsBusy() || list->GetCount() == 0) return false;
  for (const char* name : {"actCopyFiles", "actDeleteFiles", "actConfigureColumns"}) {
    const QAction* action = form.findChild<QAction*>(QLatin1String(name));
    if (!action || !action->isEnabled()) return false;
  }
  return true;
}

bool Settled(const TVantorMainForm& form, qsizetype Files) {
  const TKZRMP3Container* list = Explorer(form);
  return list && !list->IsBusy() && !list->IsLoading() && list->GetCount() >= Files;
}

void BM_StartWithLargeLastFolder(benchmark::State& state, bool Cold) {
  static StartScene scene;
  if (!scene.error.isEmpty()) {
    state.SkipWithError(qPrintable(scene.error));
    return;
  }
  double usableMs = 0, settledMs = 0;
  int passes = 0;
  for (auto _ : state) {
    if (Cold) EmptyPageCache(scene.files);
    // The splash comes first and stays up a second or two: the fonts and the style are
    // loaded by then. A stand-in shows for the same purpose, outside the time.
    auto splash = std::make_unique<QLabel>(QStringLiteral("Vantor2 is starting"));
    splash->show();
    QCoreApplication::processEvents();
    QElapsedTimer clock;
    clock.start();
    auto form = std::make_unique<TVantorMainForm>();
    const qint64 constructed = clock.elapsed();
    splash.reset();
    form->show();
    const QDeadlineTimer deadline(60000);
    qint64 usable = -1;
    while (!Settled(*form, scene.files.q.size()) && !deadline.hasExpired()) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      if (usable < 0 && Usable(*form)) usable = clock.elapsed();
    }
    const qint64 settled = clock.elapsed();
    state.SetIterationTime(double(settled) / 1000.0);
    if (!Settled(*form, scene.files.q.size()) || usable < 0) {
      const TKZRMP3Container* list = Explorer(*form);
      std::fprintf(stderr, "explorer list: %s, %d rows of %lld, busy %d, loading %d; usable %lld\n",
                   list ? "present" : "missing", list ? list->GetCount() : 0,
                   static_cast<long long>(scene.files.q.size()), list && list->IsBusy(), list && list->IsLoading(),
                   static_cast<long long>(usable));
      state.SkipWithError("the window did not settle within a minute");
      return;
    }
    usableMs += double(usable);
    settledMs += double(settled);
    ++passes;
    std::printf("  pass %d (%s): constructed after %lld ms, usable after %lld ms, settled after %lld ms; load %s\n",
                passes, Cold ? "cold" : "warm", static_cast<long long>(constructed), static_cast<long long>(usable),
                static_cast<long long>(settled), qPrintable(LoadAverage()));
    form.reset();  // closes the window and writes its settings, outside the time
    QCoreApplication::processEvents();
  }
  state.counters["files"] = double(scene.files.q.size());
  state.counters["usable_ms"] = passes ? usableMs / passes : 0;
  state.counters["settled_ms"] = passes ? settledMs / passes : 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Headless unless a platform was chosen: the bench measures the window's work, not a display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const bool cold = BenchColdCache();
  benchmark::RegisterBenchmark(cold ? "StartWithLargeLastFolder/cold" : "StartWithLargeLastFolder/warm",
                               BM_StartWithLargeLastFolder, cold)
      ->UseManualTime()
      ->Iterations(3)
      ->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  std::printf("load before: %s\n", qPrintable(LoadAverage()));
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("load after: %s\n", qPrintable(LoadAverage()));
  return 0;
}
