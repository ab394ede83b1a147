// Reads the same folder four ways in one run -- the audio file object's quick load (a new
// object per file, and one object for the whole folder as the explorer's list reads it),
// its full load, and TagLib's FileRef as the peer to measure against -- each reading the same
// fields (title, artist, album, year, track, genre, bit rate, sample rate, length), and
// prints files per second, the ratios to TagLib, and per file the bytes read, the read
// calls and the bytes the storage delivered, as /proc/self/io counts them. A warm pass
// follows an untimed warm-up (every file read once, one pass of the reader); the machine
// load is printed beside every figure.
//
//   VANTOR_BENCH_FOLDER=DIR tag_read_compare_bench [benchmark flags]
//   VANTOR_BENCH_COLD=1 ...      empties the page cache before every pass over the folder
//                                (all caches as root, else the folder's files)
//   --benchmark_filter=TagLib    runs one reader alone, for its peak memory (printed last)
//   VANTOR_BENCH_ROUNDS=N        then N rounds of one pass per reader, taken in turn, and
//                                the ratios of their total times (the figures to compare on a
//                                machine whose load changes)
#include <QCoreApplication>
#include <QElapsedTimer>
#include <sys/resource.h>

#include <cstdio>

#include "bench/bench_support.h"
#include "tags/MP3Object.h"

namespace {

void readWithObject(TMP3Object& obj, const QString& file, bool quick, BenchFields& f) {
  if (quick)
    obj.QuickLoadFromFile(file);
  else
    obj.LoadFromFile(file);
  f.title = obj.GetUnifiedTitle();
  f.artist = obj.GetUnifiedArtist();
  f.album = obj.GetUnifiedAlbum();
  f.year = obj.GetUnifiedYearValue();
  f.track = obj.GetUnifiedTrackNumber();
  f.genre = obj.GetUnifiedGenre();
  f.bitrate = obj.GetBitrate();
  f.sampleRate = obj.GetFrequency();
  f.length = int(obj.GetSongLength());
}

enum class Reader { Quick, QuickReused, Full, TagLib };

// `reused` is the one object of the folder for QuickReused; the others make their own.
void readFile(Reader reader, const BenchFiles& files, qsizetype i, TMP3Object& reused, BenchFields& f) {
  if (reader == Reader::TagLib) {
    ReadWithTagLib(files.local[size_t(i)], f);
  } else if (reader == Reader::QuickReused) {
    readWithObject(reused, files.q[i], true, f);
  } else {
    TMP3Object obj;
    readWithObject(obj, files.q[i], reader == Reader::Quick, f);
  }
}

void BM_ReadFolder(benchmark::State& state, Reader reader, const BenchFiles* files, bool cold) {
  BenchFields f;
  qint64 loaded = 0;
  double rchar = 0, syscr = 0, disk = 0;
  TMP3Object reused;
  reused.SetFolderRun(true);
  if (!cold) {
    // Warm-up: every file in the page cache and one untimed pass of the reader, whatever
    // ran before (a cold run, another reader, another program).
    FillPageCache(*files);
    for (qsizetype i = 0; i < files->q.size(); ++i) readFile(reader, *files, i, reused, f);
  }
  for (auto _ : state) {
    if (cold) {
      state.PauseTiming();
      EmptyPageCache(*files);
      state.ResumeTiming();
    }
    auto before = ProcessIO();
    for (qsizetype i = 0; i < files->q.size(); ++i) {
      readFile(reader, *files, i, reused, f);
      benchmark::DoNotOptimize(f);
      ++loaded;
    }
    auto after = ProcessIO();
    rchar += after["rchar"] - before["rchar"];
    syscr += after["syscr"] - before["syscr"];
    disk += after["read_bytes"] - before["read_bytes"];
  }
  state.counters["files/s"] = benchmark::Counter(double(loaded), benchmark::Counter::kIsRate);
  state.counters["bytes/file"] = loaded ? rchar / double(loaded) : 0;
  state.counters["reads/file"] = loaded ? syscr / double(loaded) : 0;
  // What the storage delivered (nothing when the page cache held it all).
  state.counters["disk/file"] = loaded ? disk / double(loaded) : 0;
}

// Passes of the readers taken in turn, round after round (each round in another order),
// so that a change of the machine's load meets all of them alike: the ratios the shared
// machine lets one compare. The total time of each reader's passes, and its ratio to TagLib.
void PrintInterleaved(const BenchFiles& files, bool cold, int rounds) {
  const std::pair<const char*, Reader> readers[] = {
      {"QuickLoad", Reader::Quick}, {"QuickLoadReused", Reader::QuickReused}, {"FullLoad", Reader::Full},
      {"TagLib", Reader::TagLib}};
  constexpr int Count = int(std::size(readers));
  double seconds[Count] = {};
  TMP3Object reused;
  reused.SetFolderRun(true);
  BenchFields f;
  if (!cold) FillPageCache(files);
  for (int round = 0; round < rounds; ++round) {
    for (int k = 0; k < Count; ++k) {
      const int r = (round + k) % Count;
      if (cold) EmptyPageCache(files);
      QElapsedTimer clock;
      clock.start();
      for (qsizetype i = 0; i < files.q.size(); ++i) {
        readFile(readers[r].second, files, i, reused, f);
        benchmark::DoNotOptimize(f);
      }
      seconds[r] += clock.nsecsElapsed() / 1e9;
    }
  }
  std::printf("\nInterleaved: %d rounds of one pass per reader (%s cache), machine load %s\n", rounds,
              cold ? "cold" : "warm", MachineLoad().c_str());
  const double passed = double(files.q.size()) * rounds;
  for (int r = 0; r < Count; ++r)
    std::printf("  %-18s %8.0f files/s  %.2fx TagLib\n", readers[r].first, passed / seconds[r],
                seconds[Count - 1] / seconds[r]);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QString folder = qEnvironmentVariable("VANTOR_BENCH_FOLDER");
  const BenchFiles files = BenchFilesFromEnvironment(false);
  if (files.q.isEmpty()) return 2;
  const bool cold = BenchColdCache();
  const char* suffix = cold ? "/cold" : "/warm";
  for (const auto& [name, reader] :
       {std::pair{"QuickLoad", Reader::Quick}, std::pair{"QuickLoadReused", Reader::QuickReused},
        std::pair{"FullLoad", Reader::Full}, std::pair{"TagLib", Reader::TagLib}}) {
    SetPassTiming(
        benchmark::RegisterBenchmark((std::string(name) + suffix).c_str(), BM_ReadFolder, reader, &files, cold), cold);
  }
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  std::printf("\n%lld files in %s (%s cache)\n", static_cast<long long>(files.q.size()), qPrintable(folder),
              cold ? "cold" : "warm");
  reporter.PrintRatios(std::string("TagLib") + suffix);
  bool roundsSet = false;
  const int rounds = qEnvironmentVariableIntValue("VANTOR_BENCH_ROUNDS", &roundsSet);
  if (roundsSet && rounds > 0) PrintInterleaved(files, cold, rounds);
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  std::printf("  peak memory of this run: %ld KiB\n", usage.ru_maxrss);
  return 0;
}
