// Reads the same folder three ways in one run -- the audio file object's quick load, its
// full load, and TagLib's FileRef as the peer to measure against -- each reading the same
// fields (title, artist, album, year, track, genre, bit rate, sample rate, length), and
// prints files per second, the ratios to TagLib, and per file the bytes read, the read
// calls and the bytes the storage delivered, as /proc/self/io counts them.
//
//   VANTOR_BENCH_FOLDER=DIR tag_read_compare_bench [benchmark flags]
//   VANTOR_BENCH_COLD=1 ...      empties the page cache before every pass over the folder
//                                (all caches as root, else the folder's files)
//   --benchmark_filter=TagLib    runs one reader alone, for its peak memory (printed last)
#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <taglib/audioproperties.h>
#include <taglib/fileref.h>
#include <taglib/tag.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tags/MP3Object.h"

namespace {

struct Names {
  QStringList q;                  // for the audio file object
  std::vector<std::string> local;  // for TagLib, in the file system's encoding
};

Names audioFiles(const QString& folder) {
  Names n;
  QDirIterator it(folder, {"*.mp3", "*.mp2", "*.mpc", "*.mp+", "*.ogg"}, QDir::Files);
  while (it.hasNext()) n.q << it.next();
  n.q.sort();
  for (const QString& f : n.q) n.local.push_back(QFile::encodeName(f).toStdString());
  return n;
}

// The fields every reader takes, so none gets away with less work than the others.
struct Fields {
  QString title, artist, album, genre;
  int year = 0, track = 0, bitrate = 0, sampleRate = 0, length = 0;
};

void readWithObject(const QString& file, bool quick, Fields& f) {
  TMP3Object obj;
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

void readWithTagLib(const std::string& file, Fields& f) {
  TagLib::FileRef ref(file.c_str());
  if (const TagLib::Tag* tag = ref.tag()) {
    f.title = QString::fromStdWString(tag->title().toWString());
    f.artist = QString::fromStdWString(tag->artist().toWString());
    f.album = QString::fromStdWString(tag->album().toWString());
    f.genre = QString::fromStdWString(tag->genre().toWString());
    f.year = int(tag->year());
    f.track = int(tag->track());
  }
  if (const TagLib::AudioProperties* p = ref.audioProperties()) {
    f.bitrate = p->bitrate();
    f.sampleRate = p->sampleRate();
    f.length = p->lengthInSeconds();
  }
}

// rchar and syscr of this process.
std::map<std::string, double> processIO() {
  std::map<std::string, double> io;
  std::ifstream in("/proc/self/io");
  std::string key;
  double value = 0;
  while (in >> key >> value) io[key.substr(0, key.size() - 1)] = value;
  return io;
}

void emptyPageCache(const Names& files) {
  ::sync();
  if (std::FILE* drop = std::fopen("/proc/sys/vm/drop_caches", "w")) {
    std::fputs("3", drop);
    std::fclose(drop);
    return;
  }
  for (const std::string& f : files.local) {
    const int fd = ::open(f.c_str(), O_RDONLY);
    if (fd < 0) continue;
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
  }
}

enum class Reader { Quick, Full, TagLib };

void BM_ReadFolder(benchmark::State& state, Reader reader, const Names* files, bool cold) {
  Fields f;
  qint64 loaded = 0;
  double rchar = 0, syscr = 0, disk = 0;
  for (auto _ : state) {
    if (cold) {
      state.PauseTiming();
      emptyPageCache(*files);
      state.ResumeTiming();
    }
    auto before = processIO();
    for (qsizetype i = 0; i < files->q.size(); ++i) {
      if (reader == Reader::TagLib)
        readWithTagLib(files->local[size_t(i)], f);
      else
        readWithObject(files->q[i], reader == Reader::Quick, f);
      benchmark::DoNotOptimize(f);
      ++loaded;
    }
    auto after = processIO();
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

// Passes the results on to the console and keeps each reader's files per second.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const auto it = run.counters.find("files/s");
      // Rate counters reach the reporter already divided by the run's time.
      if (it != run.counters.end()) rates[run.run_name.function_name] = double(it->second);
    }
  }
  std::map<std::string, double> rates;
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QString folder = qEnvironmentVariable("VANTOR_BENCH_FOLDER");
  const Names files = folder.isEmpty() ? Names() : audioFiles(folder);
  if (files.q.isEmpty()) {
    std::fprintf(stderr, "Set VANTOR_BENCH_FOLDER to a folder of audio files (bench/make_bench_folder.sh, "
                         "bench/make_shaped_folder.sh).\n");
    return 2;
  }
  const bool cold = qEnvironmentVariableIntValue("VANTOR_BENCH_COLD") != 0;
  const char* suffix = cold ? "/cold" : "/warm";
  for (const auto& [name, reader] :
       {std::pair{"QuickLoad", Reader::Quick}, std::pair{"FullLoad", Reader::Full}, std::pair{"TagLib", Reader::TagLib}}) {
    auto* b = benchmark::RegisterBenchmark((std::string(name) + suffix).c_str(), BM_ReadFolder, reader, &files, cold);
    // Files per second by the clock: a cold pass mostly waits for the disk.
    b->Unit(benchmark::kMillisecond)->UseRealTime();
    // A cold pass costs a cache drop each; three passes are enough to average over.
    if (cold) b->Iterations(3);
    else b->MinTime(2.0);
  }
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  std::printf("\n%lld files in %s (%s cache)\n", static_cast<long long>(files.q.size()), qPrintable(folder),
              cold ? "cold" : "warm");
  const auto peerRate = reporter.rates.find(std::string("TagLib") + suffix);
  const double peer = peerRate == reporter.rates.end() ? 0 : peerRate->second;
  for (const auto& [name, rate] : reporter.rates)
    std::printf("  %-16s %10.0f files/s  %s\n", name.c_str(), rate,
                peer > 0 ? qPrintable(QStringLiteral("%1x TagLib").arg(rate / peer, 0, 'f', 2)) : "");
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  std::printf("  peak memory of this run: %ld KiB\n", usage.ru_maxrss);
  return 0;
}
