/*
 * Prepares what a comparison with TagLib needs and collects its results. One scan of a folder
 * yields two lists in the same order, and these feed both the tag reads and the two functions that
 * empty or fill the page cache. Environment variables choose the folder, cold or warm passes and
 * numeric settings. The reporter gathers rates while benchmarks run, so its summary has figures
 * only after they have finished.
 */
#include "bench/bench_support.h"

#include <QDirIterator>
#include <QFile>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <taglib/audioproperties.h>
#include <taglib/fileref.h>
#include <taglib/tag.h>
#include <unistd.h>

BenchFiles BenchAudioFiles(const QString& Folder, bool Recursive) {
  BenchFiles n;
  QDirIterator it(Folder, {"*.mp3", "*.mp2", "*.mpc", "*.mp+", "*.ogg"}, QDir::Files,
                  Recursive ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
  while (it.hasNext()) n.q << it.next();
  // Sorting comes before the encoding loop, since the iterator promises no order; entry i of both
  // lists then names the same file.
  n.q.sort();
  for (const QString& f : n.q) n.local.push_back(QFile::encodeName(f).toStdString());
  return n;
}

BenchFiles BenchFilesFromEnvironment(bool Recursive) {
  const QString folder = qEnvironmentVariable("VANTOR_BENCH_FOLDER");
  BenchFiles files = folder.isEmpty() ? BenchFiles() : BenchAudioFiles(folder, Recursive);
  if (files.q.isEmpty())
    std::fprintf(stderr, "Set VANTOR_BENCH_FOLDER to a folder of audio files (bench/make_bench_folder.sh, "
                         "bench/make_shaped_folder.sh, bench/make_layouts_folder.sh).\n");
  return files;
}

// Unset or non-numeric text reads as 0, hence warm; any other whole number, not just 1, means
// cold.
bool BenchColdCache() { return qEnvironmentVariableIntValue("VANTOR_BENCH_COLD") != 0; }

int BenchSetting(const char* Name, int Fallback, int Low, int High) {
  bool set = false;
  const int value = qEnvironmentVariableIntValue(Name, &set);
  // A value out of range is replaced, not clamped: with 1 to 100000 and a fallback of 10, setting
  // 0 gives 10, not 1.
  return set && value >= Low && value <= High ? value : Fallback;
}

void SetPassTiming(benchmark::internal::Benchmark* Benchmark, bool Cold) {
  // A cold pass mostly waits for the disk, so the clock counts, not the processor.
  Benchmark->Unit(benchmark::kMillisecond)->UseRealTime();
  if (Cold)
    Benchmark->Iterations(3);
  else
    Benchmark->MinTime(2.0);
}

void ReadWithTagLib(const std::string& File, BenchFields& f) {
  TagLib::FileRef ref(File.c_str());
  // A file TagLib cannot read has no tag, and f then keeps what it held, so a caller reusing f may
  // see the previous file's values.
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

// The sync comes first because only clean pages can be dropped; pages still waiting to be written
// would stay cached.
void EmptyPageCache(const BenchFiles& Files) {
  ::sync();
  // Opening this for writing normally needs root; on failure the loop below gives advice file by
  // file.
  if (std::FILE* drop = std::fopen("/proc/sys/vm/drop_caches", "w")) {
    std::fputs("3", drop);
    std::fclose(drop);
    return;
  }
  for (const std::string& f : Files.local) {
    const int fd = ::open(f.c_str(), O_RDONLY);
    if (fd < 0) continue;
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
  }
}

void FillPageCache(const BenchFiles& Files) {
  std::vector<char> buffer(1 << 16);
  for (const std::string& f : Files.local) {
    std::FILE* in = std::fopen(f.c_str(), "rb");
    if (!in) continue;
    // The reading is the whole work, so the body is empty. A short read ends it: 150,000 bytes
    // arrive as 65,536, 65,536 and 18,928.
    while (std::fread(buffer.data(), 1, buffer.size(), in) == buffer.size()) {
    }
    std::fclose(in);
  }
}

std::map<std::string, double> ProcessIO() {
  // Lines look like "rchar: 123", so the last character of the key, its colon, is cut off. If the
  // file cannot be opened, the map stays empty.
  std::map<std::string, double> io;
  std::ifstream in("/proc/self/io");
  std::string key;
  double value = 0;
  while (in >> key >> value) io[key.substr(0, key.size() - 1)] = value;
  return io;
}

void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
  LoadReporter::ReportRuns(runs);
  for (const Run& run : runs) {
    // Runs without this counter are skipped; a later run of the same function replaces its earlier
    // rate.
    const auto it = run.counters.find("files/s");
    // Rate counters reach the reporter already divided by the run's time.
    if (it != run.counters.end()) rates[run.run_name.function_name] = double(it->second);
  }
}

void RatioReporter::PrintRatios(const std::string& Peer) const {
  const auto peerRate = rates.find(Peer);
  // 0 stands for a peer that did not run and leaves the ratio blank, avoiding a division by zero.
  // A rate of 3000 against 1500 prints 2.00x.
  const double peer = peerRate == rates.end() ? 0 : peerRate->second;
  for (const auto& [name, rate] : rates)
    std::printf("  %-20s %10.0f files/s  %s\n", name.c_str(), rate,
                peer > 0 ? qPrintable(QStringLiteral("%1x TagLib").arg(rate / peer, 0, 'f', 2)) : "");
  std::printf("  machine load at the end: %s\n", MachineLoad().c_str());
}
