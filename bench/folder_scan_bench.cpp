// The explorer's whole folder scan -- listing, quick load of every file, filling the list
// shown in a tree view -- in files per second, and how soon the first rows are in the
// list after the scan starts. Progress and cancel are asked as the progress window asks
// them: the cancel question lets the event loop run after every file.
//
//   VANTOR_BENCH_FOLDER=DIR folder_scan_bench [benchmark flags]
//   VANTOR_BENCH_COLD=1 ...   empties the page cache before every scan
#include <QApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QTreeView>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "explorer/KZRMP3Container.h"

namespace {

QStringList audioFiles(const QString& folder) {
  QStringList files;
  QDirIterator it(folder, {"*.mp3", "*.mp2", "*.mpc", "*.mp+", "*.ogg"}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) files << it.next();
  return files;
}

void emptyPageCache(const QStringList& files) {
  ::sync();
  if (std::FILE* drop = std::fopen("/proc/sys/vm/drop_caches", "w")) {
    std::fputs("3", drop);
    std::fclose(drop);
    return;
  }
  for (const QString& f : files) {
    const int fd = ::open(QFile::encodeName(f).constData(), O_RDONLY);
    if (fd < 0) continue;
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
  }
}

void BM_WholeScan(benchmark::State& state, const QString& folder, const QStringList* files, bool cold) {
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

  qint64 loaded = 0;
  double firstRowsTotal = 0, firstRowsWorst = 0;
  for (auto _ : state) {
    if (cold) {
      state.PauseTiming();
      emptyPageCache(*files);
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

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QString folder = qEnvironmentVariable("VANTOR_BENCH_FOLDER");
  const QStringList files = folder.isEmpty() ? QStringList() : audioFiles(folder);
  if (files.isEmpty()) {
    std::fprintf(stderr, "Set VANTOR_BENCH_FOLDER to a folder of audio files (bench/make_bench_folder.sh).\n");
    return 2;
  }
  const bool cold = qEnvironmentVariableIntValue("VANTOR_BENCH_COLD") != 0;
  auto* b = benchmark::RegisterBenchmark(cold ? "WholeScan/cold" : "WholeScan/warm", BM_WholeScan, folder, &files, cold);
  b->Unit(benchmark::kMillisecond);
  if (cold) b->Iterations(3);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("\n%lld files under %s (%s cache)\n", static_cast<long long>(files.size()), qPrintable(folder),
              cold ? "cold" : "warm");
  return 0;
}
