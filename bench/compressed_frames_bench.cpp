// The explorer's whole folder scan (bench/scan_list.h) over folders of files whose tags hold
// compressed frames that claim gigabytes, beside a folder of ordinary files.
//
// A bomb file holds eight text frames (the list's text fields) before its audio, each a zlib
// stream that unpacks to far more than any file holds: in the folder "Bombs" streams of
// about 1 MB that unpack to 1 GiB each, in "SmallBombs" streams of about 100 KB that unpack
// to 100 MiB each (small enough to be read, and unpacked until the tag's budget is spent).
// Every other file is an ID3v2.3 tag, whose frames state the size they unpack to, the others
// ID3v2.4 tags, whose frames do not. An ordinary file holds the same audio and the same
// frames stored plainly with short texts, and a cover picture of as many bytes as the frames
// of a file of "Bombs" take, so those two folders hold as many bytes.
//
// The folders are scanned in turn, one pass each per round, each round starting with the
// next, so a change of the machine's load meets all alike; each pass is printed with the
// machine's load, and the closing lines give each folder's milliseconds per file, by the
// clock and in the process's CPU time, and their ratio to the ordinary files'. The run
// starts with an untimed pass of each (every file read once). The messages the list shows
// about the bomb files (the frames it kept as stored) are counted, as a user closes them,
// not printed.
//
//   compressed_frames_bench [benchmark flags]   makes the folders in a temporary folder
//   VANTOR_BENCH_FILES=N      files per folder (default 10)
//   VANTOR_BENCH_FRAMES=N     compressed frames per bomb file, 1 to 8 (default 8)
//   VANTOR_BENCH_ROUNDS=N     rounds (default 4)
#include <zlib.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>

#include "bench/bench_load.h"
#include "bench/bench_support.h"
#include "bench/scan_list.h"
#include "bench/tag_bytes.h"
#include "platform/dialogs.h"

namespace {

using namespace tagbytes;

const char* const TextIDs[] = {"TIT2", "TPE1", "TALB", "TCOM", "TEXT", "TPE2", "TPE3", "TPE4"};

// The zlib stream of a text frame's data: encoding 0, then Claimed bytes of one letter.
QByteArray bombStream(qint64 Claimed) {
  z_stream stream{};
  deflateInit(&stream, Z_BEST_COMPRESSION);
  const QByteArray chunk(1 << 20, 'a');
  QByteArray out;
  QByteArray buffer(1 << 16, '\0');
  const auto feed = [&](const QByteArray& in, int flush) {
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    stream.avail_in = uInt(in.size());
    do {
      stream.next_out = reinterpret_cast<Bytef*>(buffer.data());
      stream.avail_out = uInt(buffer.size());
      deflate(&stream, flush);
      out.append(buffer.constData(), buffer.size() - stream.avail_out);
    } while (stream.avail_out == 0);
  };
  feed(QByteArray(1, '\0'), Z_NO_FLUSH);
  for (qint64 done = 0; done < Claimed; done += chunk.size()) feed(chunk, Z_NO_FLUSH);
  feed(QByteArray(), Z_FINISH);
  deflateEnd(&stream);
  return out;
}

bool write(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

enum Folder { Bombs, SmallBombs, Ordinary, Folders };
const char* const FolderNames[] = {"Bombs", "SmallBombs", "Ordinary"};

// The eight frames of a bomb file, each the stream unpacking to Claimed bytes.
QByteArray bombFrames(const QByteArray& Stream, qint64 Claimed, bool v24, int frames) {
  QByteArray packed;
  // ID3v2.3 states the unpacked size in plain bytes; these ID3v2.4 frames set no data-length
  // indicator.
  for (int f = 0; f < frames; ++f)
    packed += v24 ? frame(TextIDs[f], Stream, true, 0, 0x08)
                  : frame(TextIDs[f], sizeBytes(quint32(Claimed + 1), false) + Stream, false, 0, 0x80);
  return packed;
}

// The folders, Count files each; false when a file could not be written.
bool makeFolders(const QString (&folders)[Folders], int count, int frames) {
  QFile source(QStringLiteral(VANTOR_SOURCE_DIR "/tests/data/streams/cbr_mpeg1_l3.mp3"));
  if (!source.open(QIODevice::ReadOnly)) return false;
  const QByteArray audio = source.readAll();
  const qint64 claimed[] = {qint64(1) << 30, qint64(100) << 20};
  const QByteArray streams[] = {bombStream(claimed[Bombs]), bombStream(claimed[SmallBombs])};
  for (const Folder folder : {Bombs, SmallBombs})
    std::printf("%s: each frame %lld bytes of zlib that unpack to %lld\n", FolderNames[folder],
                static_cast<long long>(streams[folder].size()), static_cast<long long>(claimed[folder] + 1));
  for (const QString& folder : folders) QDir().mkpath(folder);
  for (int i = 0; i < count; ++i) {
    const bool v24 = i % 2;
    const QString name = QStringLiteral("/track%1.mp3").arg(i, 3, 10, QLatin1Char('0'));
    const QByteArray packed = bombFrames(streams[Bombs], claimed[Bombs], v24, frames);
    QByteArray plain;
    for (int f = 0; f < frames; ++f)
      plain += frame(TextIDs[f], '\0' + QStringLiteral("%1 %2").arg(TextIDs[f]).arg(i).toLatin1(), v24);
    // The cover of an ordinary file takes the bytes the frames of a big bomb take.
    const qint64 picture = std::max<qint64>(packed.size() - plain.size() - 20, 16);
    QByteArray cover = QByteArray("\0image/png\0\x03\0", 13) + QByteArray("\x89PNG\r\n\x1a\n", 8);
    for (qint64 at = cover.size(), seed = i + 1; at < picture; ++at)
      cover += char((seed = seed * 1103515245 + 12345) >> 16);
    if (!write(folders[Bombs] + name, tag(v24 ? 4 : 3, packed) + audio) ||
        !write(folders[SmallBombs] + name,
               tag(v24 ? 4 : 3, bombFrames(streams[SmallBombs], claimed[SmallBombs], v24, frames)) + audio) ||
        !write(folders[Ordinary] + name, tag(v24 ? 4 : 3, plain + frame("APIC", cover, v24)) + audio))
      return false;
  }
  return true;
}

struct Scene {
  QString folders[Folders];
  ScanList* scan = nullptr;
  // Over all passes, by folder: seconds by the clock and of CPU, and files.
  double seconds[Folders] = {}, cpu[Folders] = {}, loaded[Folders] = {};
};

void BM_Pass(benchmark::State& state, Folder folder, Scene* scene) {
  qint64 loaded = 0;
  double seconds = 0, cpu = 0;
  for (auto _ : state) {
    QElapsedTimer clock;
    clock.start();
    const std::clock_t started = std::clock();
    loaded += scene->scan->Pass(scene->folders[folder]);
    cpu += double(std::clock() - started) / CLOCKS_PER_SEC;
    seconds += double(clock.nsecsElapsed()) / 1e9;
  }
  scene->seconds[folder] += seconds;
  scene->cpu[folder] += cpu;
  scene->loaded[folder] += double(loaded);
  state.counters["files/s"] = benchmark::Counter(double(loaded), benchmark::Counter::kIsRate);
  state.counters["cpu_ms/file"] = loaded ? 1000 * cpu / double(loaded) : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  CountedDialogs dialogs;
  platform::setDialogs(&dialogs);
  const int count = BenchSetting("VANTOR_BENCH_FILES", 10, 1, 100000);
  const int frames = BenchSetting("VANTOR_BENCH_FRAMES", 8, 1, int(std::size(TextIDs)));
  const int rounds = BenchSetting("VANTOR_BENCH_ROUNDS", 4, 1, 1000);
  QTemporaryDir work;
  Scene scene;
  for (const Folder folder : {Bombs, SmallBombs, Ordinary})
    scene.folders[folder] = work.path() + u'/' + QLatin1String(FolderNames[folder]);
  if (!work.isValid() || !makeFolders(scene.folders, count, frames)) {
    std::fprintf(stderr, "The folders could not be written under %s.\n", qPrintable(work.path()));
    return 2;
  }
  ScanList scan;
  scene.scan = &scan;
  for (int round = 1; round <= rounds; ++round) {
    for (int turn = 0; turn < Folders; ++turn) {
      const Folder folder = Folder((round - 1 + turn) % Folders);
      const std::string name = std::string(FolderNames[folder]) + "/round:" + std::to_string(round);
      benchmark::RegisterBenchmark(name.c_str(), BM_Pass, folder, &scene)
          ->Iterations(1)
          ->UseRealTime()
          ->Unit(benchmark::kMillisecond);
    }
  }
  benchmark::Initialize(&argc, argv);
  for (const QString& folder : scene.folders) scan.Pass(folder);  // warm-up
  RunBenchmarksWithLoad();
  benchmark::Shutdown();
  platform::setDialogs(nullptr);

  std::printf("\n%d files per folder (%d compressed frames per bomb file), %d rounds of one pass each, in turn; "
              "%d messages about the bomb files\n",
              count, frames, rounds, dialogs.shown);
  double perFile[Folders] = {}, cpuPerFile[Folders] = {};
  for (const Folder folder : {Ordinary, Bombs, SmallBombs}) {
    perFile[folder] = scene.loaded[folder] > 0 ? 1000 * scene.seconds[folder] / scene.loaded[folder] : 0;
    cpuPerFile[folder] = scene.loaded[folder] > 0 ? 1000 * scene.cpu[folder] / scene.loaded[folder] : 0;
    std::printf("  %-10s %8.3f ms per file by the clock, %8.3f ms of CPU", FolderNames[folder], perFile[folder],
                cpuPerFile[folder]);
    if (folder != Ordinary && perFile[Ordinary] > 0 && cpuPerFile[Ordinary] > 0)
      std::printf("   %.2fx / %.2fx the ordinary files'", perFile[folder] / perFile[Ordinary],
                  cpuPerFile[folder] / cpuPerFile[Ordinary]);
    std::printf("\n");
  }
  std::printf("  machine load at the end: %s\n", MachineLoad().c_str());
  return 0;
}
