// The explorer's whole folder scan -- listing, quick load of every file, filling the list
// shown in a tree view -- beside TagLib's plain read of the same files, in files per second
// by the clock; and how soon the first rows are in the list after the scan starts. Progress
// and cancel are asked as the progress window asks them: the cancel question lets the event
// loop run after every file.
// The two are taken in turn, one pass each per round, every other round TagLib first, so a
// change of the machine's load meets both alike; each pass is printed with the machine's
// load, and the closing lines give each reader's rate over all its passes and the ratio. A
// warm run starts with an untimed pass of each (every file read once).
//
//   VANTOR_BENCH_FOLDER=DIR folder_scan_bench [benchmark flags]
//   VANTOR_BENCH_ROUNDS=N ...  N rounds (default 4)
//   VANTOR_BENCH_COLD=1 ...    empties the page cache before every pass (all caches as
//                              root, else the folder's files)
#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>

#include "bench/bench_support.h"
#include "bench/scan_list.h"

namespace {

enum class Reader { WholeScan, TagLib };

struct Scene {
  QString folder;
  BenchFiles files;
  bool cold = false;
  ScanList* scan = nullptr;
  // Over all passes, by reader: seconds and files.
  double seconds[2] = {};
  double loaded[2] = {};
};

void BM_Pass(benchmark::State& state, Reader reader, Scene* scene) {
  BenchFields f;
  qint64 loaded = 0;
  double seconds = 0, firstRowsMs = 0;
  for (auto _ : state) {
    if (scene->cold) {
      state.PauseTiming();
      EmptyPageCache(scene->files);
      state.ResumeTiming();
    }
    QElapsedTimer clock;
    clock.start();
    if (reader == Reader::WholeScan) {
      loaded += scene->scan->Pass(scene->folder);
      firstRowsMs = double(scene->scan->firstRows) / 1e6;
    } else {
      for (const std::string& file : scene->files.local) {
        ReadWithTagLib(file, f);
        benchmark::DoNotOptimize(f);
        ++loaded;
      }
    }
    seconds += double(clock.nsecsElapsed()) / 1e9;
  }
  scene->seconds[int(reader)] += seconds;
  scene->loaded[int(reader)] += double(loaded);
  state.counters["files/s"] = benchmark::Counter(double(loaded), benchmark::Counter::kIsRate);
  if (reader == Reader::WholeScan) state.counters["first_rows_ms"] = firstRowsMs;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  Scene scene;
  scene.folder = qEnvironmentVariable("VANTOR_BENCH_FOLDER");
  scene.files = BenchFilesFromEnvironment(true);
  if (scene.files.q.isEmpty()) return 2;
  scene.cold = BenchColdCache();
  ScanList scan;
  scene.scan = &scan;
  bool roundsSet = false;
  int rounds = qEnvironmentVariableIntValue("VANTOR_BENCH_ROUNDS", &roundsSet);
  if (!roundsSet || rounds < 1) rounds = 4;

  const std::string cache = scene.cold ? "cold" : "warm";
  for (int round = 1; round <= rounds; ++round) {
    const Reader first = round % 2 ? Reader::WholeScan : Reader::TagLib;
    for (const Reader reader : {first, first == Reader::WholeScan ? Reader::TagLib : Reader::WholeScan}) {
      const std::string name = std::string(reader == Reader::WholeScan ? "WholeScan/" : "TagLib/") + cache +
                               "/round:" + std::to_string(round);
      benchmark::RegisterBenchmark(name.c_str(), BM_Pass, reader, &scene)
          ->Iterations(1)
          ->UseRealTime()
          ->Unit(benchmark::kMillisecond);
    }
  }
  benchmark::Initialize(&argc, argv);
  if (!scene.cold) {
    // Warm-up: every file in the page cache, and one untimed pass of each reader.
    FillPageCache(scene.files);
    scan.Pass(scene.folder);
    BenchFields f;
    for (const std::string& file : scene.files.local) ReadWithTagLib(file, f);
  }
  RunBenchmarksWithLoad();
  benchmark::Shutdown();

  std::printf("\n%lld files under %s (%s cache), %d rounds of one pass each, taken in turn\n",
              static_cast<long long>(scene.files.q.size()), qPrintable(scene.folder), cache.c_str(), rounds);
  const double rate[2] = {scene.seconds[0] > 0 ? scene.loaded[0] / scene.seconds[0] : 0,
                          scene.seconds[1] > 0 ? scene.loaded[1] / scene.seconds[1] : 0};
  std::printf("  %-10s %8.0f files/s  %.2fx TagLib\n", "WholeScan", rate[0], rate[1] > 0 ? rate[0] / rate[1] : 0.0);
  std::printf("  %-10s %8.0f files/s\n", "TagLib", rate[1]);
  std::printf("  machine load at the end: %s\n", MachineLoad().c_str());
  return 0;
}
