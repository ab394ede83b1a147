// The explorer's whole folder scan -- listing, quick load of every file, filling the list
// shown in a tree view -- beside TagLib's plain read of the same files, in one run, in
// files per second by the clock; and how soon the first rows are in the list after the
// scan starts. Progress and cancel are asked as the progress window asks them: the cancel
// question lets the event loop run after every file. A warm pass follows an untimed
// warm-up (every file read once, one pass); the machine load is printed beside every figure.
//
//   VANTOR_BENCH_FOLDER=DIR folder_scan_bench [benchmark flags]
//   VANTOR_BENCH_COLD=1 ...   empties the page cache before every pass (all caches as
//                             root, else the folder's files)
#include <QApplication>
#include <QElapsedTimer>
#include <QTreeView>
#include <cstdio>

#include "bench/bench_support.h"
#include "explorer/KZRMP3Container.h"

namespace {

void BM_WholeScan(benchmark::State& state, const QString& folder, const BenchFiles* files, bool cold) {
  QTreeView tree;
  tree.resize(800, 600);
  tree.show();
  TKZRMP3Container list(nullptr, &tree, TKZRContainer::ExplorerViewKey(), false, false);
  list.Model()->SetColumns({{"Filename", 0, 120, FindColumnDef("Filename")},
                            {"Artist", 0, 120, FindColumnDef("Artist")},
                            {"Title", 0, 120, FindColumnDef("Title")},
                            {"Bitrate", 2, 50, FindColumnDef("Bitrate")}});
  // The window is on screen before the scan starts, as in the program.
  QCoreApplication::processEvents();
  QElapsedTimer clock;
  qint64 firstRows = -1;
  QObject::connect(list.Model(), &QAbstractItemModel::rowsInserted, [&] {
    if (firstRows < 0) firstRows = clock.nsecsElapsed();
  });
  int statusCalls = 0;
  list.OnStatus = [&](int, const QString&) { ++statusCalls; };
  list.OnStart = [](int, int, const QString&) {};
  list.OnCancel = [] {
    QCoreApplication::processEvents();
    return false;
  };

  if (!cold) {
    // Warm-up: every file in the page cache and one untimed scan.
    FillPageCache(*files);
    list.LoadFolderRecursive(folder);
    list.FillList();
  }
  statusCalls = 0;
  qint64 loaded = 0;
  double firstRowsTotal = 0, firstRowsWorst = 0;
  for (auto _ : state) {
    if (cold) {
      state.PauseTiming();
      EmptyPageCache(*files);
      state.ResumeTiming();
    }
    firstRows = -1;
    clock.start();
    list.LoadFolderRecursive(folder);
    list.FillList();
    loaded += list.GetCount();
    const double ms = double(firstRows) / 1e6;
    firstRowsTotal += ms;
    firstRowsWorst = std::max(firstRowsWorst, ms);
  }
  state.counters["files/s"] = benchmark::Counter(double(loaded), benchmark::Counter::kIsRate);
  state.counters["first_rows_ms"] = firstRowsTotal / double(state.iterations());
  state.counters["first_rows_worst_ms"] = firstRowsWorst;
  state.counters["status/scan"] = double(statusCalls) / double(state.iterations());
}

void BM_TagLibPlainRead(benchmark::State& state, const BenchFiles* files, bool cold) {
  BenchFields f;
  qint64 loaded = 0;
  if (!cold) {
    FillPageCache(*files);  // warm-up, as for the scan
    for (const std::string& file : files->local) ReadWithTagLib(file, f);
  }
  for (auto _ : state) {
    if (cold) {
      state.PauseTiming();
      EmptyPageCache(*files);
      state.ResumeTiming();
    }
    for (const std::string& file : files->local) {
      ReadWithTagLib(file, f);
      benchmark::DoNotOptimize(f);
      ++loaded;
    }
  }
  state.counters["files/s"] = benchmark::Counter(double(loaded), benchmark::Counter::kIsRate);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QString folder = qEnvironmentVariable("VANTOR_BENCH_FOLDER");
  const BenchFiles files = BenchFilesFromEnvironment(true);
  if (files.q.isEmpty()) return 2;
  const bool cold = BenchColdCache();
  const std::string suffix = cold ? "/cold" : "/warm";
  SetPassTiming(benchmark::RegisterBenchmark(("WholeScan" + suffix).c_str(), BM_WholeScan, folder, &files, cold), cold);
  SetPassTiming(benchmark::RegisterBenchmark(("TagLib" + suffix).c_str(), BM_TagLibPlainRead, &files, cold), cold);
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::printf("\n%lld files under %s (%s cache)\n", static_cast<long long>(files.q.size()), qPrintable(folder),
              cold ? "cold" : "warm");
  reporter.PrintRatios("TagLib" + suffix);
  return 0;
}
