// Reads the same folder five ways in one run -- the audio file object's quick load (a new
// object per file, and one object for the whole folder as the explorer's list reads it),
// its full load as the library's add reads each file (one object for the whole run, the
// load the add makes, then every column of the file's track record, in the add's order),
// TagLib's FileRef as the peer to measure against, and the quick load's floor: the calls
// to the system that the quick load makes (open, status, the reads at the same offsets
// and of the same sizes, close), recorded from it file by file and made again with
// nothing done with the bytes -- each reading at least the same fields (title, artist,
// album, year, track, genre, bit rate, sample rate, length), and prints files per second,
// the ratios to TagLib, and per file the bytes read, the read calls and the bytes the
// storage delivered, as /proc/self/io counts them. A warm pass follows an untimed warm-up
// (every file read once, one pass of the reader); the machine load is printed beside
// every figure.
//
//   VANTOR_BENCH_FOLDER=DIR tag_read_compare_bench [benchmark flags]
//   VANTOR_BENCH_COLD=1 ...      empties the page cache before every pass over the folder
//                                (all caches as root, else the folder's files); the floor's
//                                calls are then recorded from a cold load too
//   --benchmark_filter=TagLib    runs one reader alone, for its peak memory (printed last)
//   VANTOR_BENCH_ROUNDS=N        then N rounds of one pass per reader, taken in turn, and
//                                the ratios of their total times (the figures to compare on a
//                                machine whose load changes), each with the mean machine load
//                                over its passes
//   VANTOR_BENCH_PASS=QuickLoad  only an untimed warm-up and one pass of that reader (no
//                                benchmark), for counting instructions:
//       valgrind --tool=callgrind --toggle-collect='*measuredPass*' build/bin/tag_read_compare_bench
//     gives the instructions of that one pass (divide by the files for one load)
#include <QCoreApplication>
#include <QElapsedTimer>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "bench/bench_support.h"
#include "bench/read_call_recorder.h"
#include "core/TrackRecord.h"
#include "platform/local_zone.h"
#include "tags/MP3Object.h"

namespace {

void quickLoad(TMP3Object& obj, const QString& file, BenchFields& f) {
  obj.QuickLoadFromFile(file);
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

// What the library's add does with each file: the load, then the record's columns.
void readForRecord(TMP3Object& obj, const QString& file, const platform::LocalZone& zone, BenchFields& f) {
  TTrackValues row;
  row.Reserve();
  row.Add("alias_id", 1);
  if (!LoadForRecord(obj, file).isEmpty()) return;
  AppendFileColumns(row, file, obj, TTrackRoute::Add, zone);
  benchmark::DoNotOptimize(row);
  f.length = int(row.Values.size());
}

enum class Reader { Quick, QuickReused, Full, TagLib, Floor };

const std::pair<const char*, Reader> Readers[] = {{"QuickLoad", Reader::Quick},
                                                  {"QuickLoadReused", Reader::QuickReused},
                                                  {"FullLoad", Reader::Full},
                                                  {"TagLib", Reader::TagLib},
                                                  {"QuickLoadFloor", Reader::Floor}};
constexpr int ReaderCount = int(std::size(Readers));
constexpr int TagLibIndex = 3;
constexpr int FloorIndex = 4;

struct Folder {
  BenchFiles files;
  std::vector<ReadCalls> floor;  // per file, the calls of its quick load
};

// The objects a pass keeps for the whole folder: the explorer's list's (QuickReused) and
// the library add's (Full). The quick load makes its own for every file.
struct PassObjects {
  TMP3Object reused;
  TMP3Object adding{true, true, false};
  platform::LocalZone zone;
  PassObjects() { reused.SetFolderRun(true); }
};

void readFile(Reader reader, const Folder& folder, qsizetype i, PassObjects& objects, BenchFields& f) {
  const BenchFiles& files = folder.files;
  switch (reader) {
    case Reader::TagLib:
      ReadWithTagLib(files.local[size_t(i)], f);
      break;
    case Reader::QuickReused:
      quickLoad(objects.reused, files.q[i], f);
      break;
    case Reader::Full:
      readForRecord(objects.adding, files.q[i], objects.zone, f);
      break;
    case Reader::Floor:
      f.length = int(ReplayReadCalls(files.local[size_t(i)], folder.floor[size_t(i)]));
      break;
    case Reader::Quick: {
      TMP3Object obj;
      quickLoad(obj, files.q[i], f);
    }
  }
}

// The calls of each file's quick load, a new object per file, in the state of the page
// cache the passes will meet.
std::vector<ReadCalls> recordFloor(const BenchFiles& files, bool cold) {
  if (cold)
    EmptyPageCache(files);
  else
    FillPageCache(files);
  std::vector<ReadCalls> calls;
  calls.reserve(files.local.size());
  BenchFields f;
  for (qsizetype i = 0; i < files.q.size(); ++i) {
    calls.push_back(RecordReadCalls(files.local[size_t(i)], [&] {
      TMP3Object obj;
      quickLoad(obj, files.q[i], f);
    }));
  }
  return calls;
}

void BM_ReadFolder(benchmark::State& state, Reader reader, const Folder* folder, bool cold) {
  const BenchFiles& files = folder->files;
  BenchFields f;
  qint64 loaded = 0;
  double rchar = 0, syscr = 0, disk = 0;
  PassObjects objects;
  if (!cold) {
    // Warm-up: every file in the page cache and one untimed pass of the reader, whatever
    // ran before (a cold run, another reader, another program).
    FillPageCache(files);
    for (qsizetype i = 0; i < files.q.size(); ++i) readFile(reader, *folder, i, objects, f);
  }
  for (auto _ : state) {
    if (cold) {
      state.PauseTiming();
      EmptyPageCache(files);
      state.ResumeTiming();
    }
    auto before = ProcessIO();
    for (qsizetype i = 0; i < files.q.size(); ++i) {
      readFile(reader, *folder, i, objects, f);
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

// The 1-minute load average.
double loadAverage() {
  std::ifstream in("/proc/loadavg");
  double load = 0;
  in >> load;
  return load;
}

// Passes of the readers taken in turn, round after round (each round in another order),
// so that a change of the machine's load meets all of them alike: the ratios the shared
// machine lets one compare. The total time of each reader's passes, its ratio to TagLib
// and to the floor, and the mean load average after its passes.
void PrintInterleaved(const Folder& folder, bool cold, int rounds) {
  const BenchFiles& files = folder.files;
  double seconds[ReaderCount] = {};
  double load[ReaderCount] = {};
  PassObjects objects;
  BenchFields f;
  if (!cold) FillPageCache(files);
  for (int round = 0; round < rounds; ++round) {
    for (int k = 0; k < ReaderCount; ++k) {
      const int r = (round + k) % ReaderCount;
      if (cold) EmptyPageCache(files);
      QElapsedTimer clock;
      clock.start();
      for (qsizetype i = 0; i < files.q.size(); ++i) {
        readFile(Readers[r].second, folder, i, objects, f);
        benchmark::DoNotOptimize(f);
      }
      seconds[r] += clock.nsecsElapsed() / 1e9;
      load[r] += loadAverage();
    }
  }
  std::printf("\nInterleaved: %d rounds of one pass per reader (%s cache), machine load %s\n", rounds,
              cold ? "cold" : "warm", MachineLoad().c_str());
  const double passed = double(files.q.size()) * rounds;
  for (int r = 0; r < ReaderCount; ++r)
    std::printf("  %-18s %8.0f files/s  %.2fx TagLib  %3.0f%% of the floor  load %.2f\n", Readers[r].first,
                passed / seconds[r], seconds[TagLibIndex] / seconds[r], 100 * seconds[FloorIndex] / seconds[r],
                load[r] / rounds);
}

// One pass of one reader after an untimed one, for an instruction count: nothing else of
// the run lies inside this function.
[[gnu::noinline]] void measuredPass(Reader reader, const Folder& folder, PassObjects& objects, BenchFields& f) {
  for (qsizetype i = 0; i < folder.files.q.size(); ++i) {
    readFile(reader, folder, i, objects, f);
    benchmark::DoNotOptimize(f);
  }
}

int OnePass(const Folder& folder, const QString& name) {
  for (const auto& [readerName, reader] : Readers) {
    if (name != QLatin1String(readerName)) continue;
    PassObjects objects;
    BenchFields f;
    FillPageCache(folder.files);
    for (qsizetype i = 0; i < folder.files.q.size(); ++i) readFile(reader, folder, i, objects, f);
    measuredPass(reader, folder, objects, f);
    std::printf("one pass of %s over %lld files\n", readerName, static_cast<long long>(folder.files.q.size()));
    return 0;
  }
  std::fprintf(stderr, "VANTOR_BENCH_PASS names no reader.\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QString folderName = qEnvironmentVariable("VANTOR_BENCH_FOLDER");
  Folder folder;
  folder.files = BenchFilesFromEnvironment(false);
  if (folder.files.q.isEmpty()) return 2;
  const bool cold = BenchColdCache();
  folder.floor = recordFloor(folder.files, cold);
  if (qEnvironmentVariableIsSet("VANTOR_BENCH_PASS")) return OnePass(folder, qEnvironmentVariable("VANTOR_BENCH_PASS"));

  const char* suffix = cold ? "/cold" : "/warm";
  for (const auto& [name, reader] : Readers) {
    SetPassTiming(
        benchmark::RegisterBenchmark((std::string(name) + suffix).c_str(), BM_ReadFolder, reader, &folder, cold),
        cold);
  }
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  std::printf("\n%lld files in %s (%s cache)\n", static_cast<long long>(folder.files.q.size()),
              qPrintable(folderName), cold ? "cold" : "warm");
  std::printf("  the quick load's calls (the floor): %s\n", DescribeReadCalls(folder.floor).c_str());
  reporter.PrintRatios(std::string("TagLib") + suffix);
  bool roundsSet = false;
  const int rounds = qEnvironmentVariableIntValue("VANTOR_BENCH_ROUNDS", &roundsSet);
  if (roundsSet && rounds > 0) PrintInterleaved(folder, cold, rounds);
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  std::printf("  peak memory of this run: %ld KiB\n", usage.ru_maxrss);
  return 0;
}
