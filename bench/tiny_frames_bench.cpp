// The full load (an editor's) and the quick load (the folder list's) of files whose ID3v2
// tags hold millions of tiny frames, beside ordinary files: for each file and load the CPU
// time and the most memory the load held at once, with the frames the tag object kept and
// the messages of the load.
//
// Every file holds a tag of about the same size (VANTOR_BENCH_TAG_MB, default 62 MiB) before
// the same short audio:
//   Ordinary        ten texts and a front cover that fills the tag
//   UserTexts5000   ten texts, 5,000 user texts as taggers write them, and the cover
//   TinyUserTexts   user texts of a one-letter value, nothing else (ID3v2.4)
//   TinyUnknown     frames of an id no reader knows, of one byte each (ID3v2.4)
//   TinyArtists     artist frames of one letter each, which a reader joins (ID3v2.3)
//   TinyPacked      compressed user texts of one letter each (ID3v2.3)
//   TinyPackedText  compressed artist frames of one letter each (ID3v2.4)
//   TinyV22         user texts of a one-letter value (ID3v2.2)
//
// Then the explorer's whole folder scan (bench/scan_list.h) over a folder of ordinary songs
// (short texts, no picture), over the same folder with the files above in it too, and over a
// folder of as many files of tiny frames (the kinds above in turn): the milliseconds each scan
// takes, by the clock and of CPU. The list's messages are counted as
// a user closes them.
//
//   tiny_frames_bench [benchmark flags]
//   VANTOR_BENCH_TAG_MB=N      the tags' size in MiB (1 to 250)
//   VANTOR_BENCH_ROUNDS=N      loads of each file and kind (default 1)
//   VANTOR_BENCH_FILES=N       ordinary songs in the scanned folder (default 200)
#include <zlib.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>
#include <functional>
#include <map>
#include <unistd.h>

#include "bench/allocation_peak.h"
#include "bench/bench_load.h"
#include "bench/bench_support.h"
#include "bench/scan_list.h"
#include "bench/tag_bytes.h"
#include "platform/dialogs.h"
#include "platform/file_state.h"
#include "tags/MP3Object.h"

namespace {

using namespace tagbytes;

struct Kind {
  const char* name;
  int version;
  std::function<QByteArray(qint64 size)> frames;
};

// Frames of Unit repeated to about Size bytes.
QByteArray repeated(const QByteArray& Unit, qint64 Size) { return Unit.repeated(qsizetype(Size / Unit.size())); }

QByteArray texts(bool v24) {
  QByteArray Frames;
  for (const char* ID : {"TIT2", "TPE1", "TALB", "TCOM", "TEXT", "TPE2", "TCON", "TRCK", "TDRC", "TENC"})
    Frames += frame(ID, QByteArray(1, '\0') + QByteArray(ID) + " of the file", v24);
  return Frames;
}

QByteArray cover(qint64 Size, bool v24) {
  QByteArray Picture = QByteArray("\0image/png\0\x03\0", 13) + QByteArray("\x89PNG\r\n\x1a\n", 8);
  Picture += QByteArray(qsizetype(std::max<qint64>(0, Size - 10 - Picture.size())), 'p');
  return frame("APIC", Picture, v24);
}

// A zlib stream of Data, ID3v2.3's compressed frame body: the unpacked size, then the stream.
QByteArray packedV23(const QByteArray& Data) { return sizeBytes(quint32(Data.size()), false) + qCompress(Data).sliced(4); }
// ID3v2.4's: the data-length indicator's size, then the stream.
QByteArray packedV24(const QByteArray& Data) { return sizeBytes(quint32(Data.size()), true) + qCompress(Data).sliced(4); }

const Kind Kinds[] = {
    {"Ordinary", 4, [](qint64 Size) { return texts(true) + cover(Size - texts(true).size(), true); }},
    {"UserTexts5000", 4,
     [](qint64 Size) {
       QByteArray Frames = texts(true);
       for (int i = 0; i < 5000; ++i)
         Frames += frame("TXXX", QByteArray(1, '\0') + "CUSTOM_" + QByteArray::number(i) + '\0' + "value " +
                                     QByteArray::number(i * 7),
                         true);
       return Frames + cover(Size - Frames.size(), true);
     }},
    {"TinyUserTexts", 4, [](qint64 Size) { return repeated(frame("TXXX", QByteArray("\0\0x", 3), true), Size); }},
    {"TinyUnknown", 4, [](qint64 Size) { return repeated(frame("XTIN", "x", true), Size); }},
    {"TinyArtists", 3, [](qint64 Size) { return repeated(frame("TPE1", QByteArray("\0x", 2), false), Size); }},
    {"TinyPacked", 3,
     [](qint64 Size) { return repeated(frame("TXXX", packedV23(QByteArray("\0\0x", 3)), false, 0, 0x80), Size); }},
    {"TinyPackedText", 4,
     [](qint64 Size) { return repeated(frame("TPE1", packedV24(QByteArray("\0x", 2)), true, 0, 0x09), Size); }},
    // ID3v2.2's frames: a three-letter id and a three-byte size.
    {"TinyV22", 2, [](qint64 Size) { return repeated(QByteArray("TXX\0\0\x03\0\0x", 9), Size); }},
};

struct Measured {
  double cpu = 0;      // seconds of the process's CPU time
  double peakMB = 0;   // MiB held at once at most
  qint64 frames = 0;   // frames the tag object holds
  qint64 messages = 0; // the load's messages
};

double cpuNow() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

qint64 framesHeld(const TMP3Object& Object) {
  const TID32Object& Tag = *Object.ID3v2Tag;
  qint64 Held = qint64(Tag.KeptFrames.size());
  for (const QString& ID : Tag.KnownFrameIDs) {
    if (const TID32BaseFrame* F = Tag.PeekFrame(ID)) {
      Held += F->Present;
      continue;
    }
    Held += qint64(Tag.List(ID).size());
  }
  return Held;
}

Measured measure(const QString& Path, bool Quick) {
  Measured Result;
  allocation_peak::Reset();
  const double Started = cpuNow();
  {
    TMP3Object Object;
    if (Quick)
      Object.QuickLoadFromFile(Path);
    else
      Object.LoadFromFile(Path);
    benchmark::DoNotOptimize(Object.GetArtist());
    Result.frames = framesHeld(Object);
    Result.messages = Object.ID3v2Tag->LoadErrors.size();
  }
  Result.cpu = cpuNow() - Started;
  Result.peakMB = double(allocation_peak::PeakSinceReset()) / (1 << 20);
  return Result;
}

std::map<std::string, Measured> Results;

void BM_Load(benchmark::State& State, QString Path, bool Quick, std::string Key) {
  Measured Sum;
  int Runs = 0;
  for (auto _ : State) {
    const Measured M = measure(Path, Quick);
    Sum.cpu += M.cpu;
    Sum.peakMB = std::max(Sum.peakMB, M.peakMB);
    Sum.frames = M.frames;
    Sum.messages = M.messages;
    ++Runs;
  }
  Sum.cpu /= std::max(Runs, 1);
  State.counters["cpu_s"] = Sum.cpu;
  State.counters["peak_MiB"] = Sum.peakMB;
  State.counters["frames"] = double(Sum.frames);
  State.counters["messages"] = double(Sum.messages);
  Results[Key] = Sum;
}

// Scans Folder Passes times after one untimed scan; milliseconds per scan by the clock and of
// CPU.
std::pair<double, double> scanFolder(ScanList& Scan, const QString& Folder, int Passes) {
  Scan.Pass(Folder);
  QElapsedTimer Clock;
  Clock.start();
  const double Started = cpuNow();
  for (int i = 0; i < Passes; ++i) Scan.Pass(Folder);
  return {double(Clock.nsecsElapsed()) / 1e6 / Passes, 1000 * (cpuNow() - Started) / Passes};
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication App(argc, argv);
  CountedDialogs Dialogs;
  platform::setDialogs(&Dialogs);
  const qint64 TagSize = qint64(BenchSetting("VANTOR_BENCH_TAG_MB", 62, 1, 250)) << 20;
  const int Rounds = BenchSetting("VANTOR_BENCH_ROUNDS", 1, 1, 100);
  if (!allocation_peak::Counting()) std::printf("(memory not counted in this build)\n");
  QFile Source(QStringLiteral(VANTOR_SOURCE_DIR "/tests/data/streams/cbr_mpeg1_l3.mp3"));
  QTemporaryDir Work;
  if (!Source.open(QIODevice::ReadOnly) || !Work.isValid()) return 2;
  const QByteArray Audio = Source.readAll();
  for (const Kind& K : Kinds) {
    const QString Path = Work.filePath(QLatin1String(K.name) + QStringLiteral(".mp3"));
    QFile Out(Path);
    const QByteArray Frames = K.frames(TagSize);
    if (!Out.open(QIODevice::WriteOnly) || Out.write(tag(K.version, Frames) + Audio) < 0) return 2;

    Out.close();
    std::printf("%-15s %9lld bytes of frames\n", K.name, static_cast<long long>(Frames.size()));
    for (const bool Quick : {false, true}) {
      const std::string Key = std::string(K.name) + (Quick ? "/quick" : "/full");
      benchmark::RegisterBenchmark(Key.c_str(), BM_Load, Path, Quick, Key)
          ->Iterations(Rounds)
          ->Unit(benchmark::kMillisecond);
    }
  }
  // The files settle first, as the files of a folder have: a load takes a file changed just
  // now for one that may still change, and reads its pictures at once.
  QThread::msleep(platform::FileState::SettleMs + 500);
  benchmark::Initialize(&argc, argv);
  RunBenchmarksWithLoad();
  benchmark::Shutdown();

  std::printf("\n%-15s %12s %10s %9s %9s   %12s %10s %9s\n", "tag", "full CPU ms", "full MiB", "frames", "messages",
              "quick CPU ms", "quick MiB", "frames");
  for (const Kind& K : Kinds) {
    const Measured& Full = Results[std::string(K.name) + "/full"];
    const Measured& Quick = Results[std::string(K.name) + "/quick"];
    std::printf("%-15s %12.3f %10.1f %9lld %9lld   %12.3f %10.1f %9lld\n", K.name, 1000 * Full.cpu, Full.peakMB,
                static_cast<long long>(Full.frames), static_cast<long long>(Full.messages), 1000 * Quick.cpu,
                Quick.peakMB, static_cast<long long>(Quick.frames));
  }

  // The folder scans: ordinary songs, then the same with this benchmark's files, then as many
  // files of tiny frames alone (hard links, the kinds in turn).
  const int Songs = BenchSetting("VANTOR_BENCH_FILES", 200, 1, 100000);
  const QString Plain = Work.filePath(QStringLiteral("Plain")), Mixed = Work.filePath(QStringLiteral("Mixed"));
  const QString Tiny = Work.filePath(QStringLiteral("Tiny"));
  for (const QString& Folder : {Plain, Mixed, Tiny}) QDir().mkpath(Folder);
  for (int i = 0; i < Songs; ++i) {
    const QString Name = QStringLiteral("/song%1.mp3").arg(i, 5, 10, QLatin1Char('0'));
    QFile Out(Plain + Name);
    QByteArray Texts;
    for (const char* ID : {"TIT2", "TPE1", "TALB", "TCON", "TRCK"})
      Texts += frame(ID, QByteArray(1, '\0') + ID + " " + QByteArray::number(i), true);
    if (!Out.open(QIODevice::WriteOnly) || Out.write(tag(4, Texts) + Audio) < 0) return 2;
    Out.close();
    if (::link(QFile::encodeName(Plain + Name).constData(), QFile::encodeName(Mixed + Name).constData()) != 0) return 2;
    const Kind& Linked = Kinds[2 + i % (std::size(Kinds) - 2)];  // the kinds of tiny frames
    const QString Target = Work.filePath(QLatin1String(Linked.name) + QStringLiteral(".mp3"));
    if (::link(QFile::encodeName(Target).constData(), QFile::encodeName(Tiny + Name).constData()) != 0) return 2;
  }
  for (const Kind& K : Kinds) {
    const QString Name = QLatin1String(K.name) + QStringLiteral(".mp3");
    if (::link(QFile::encodeName(Work.filePath(Name)).constData(), QFile::encodeName(Mixed + u'/' + Name).constData()))
      return 2;
  }
  QThread::msleep(platform::FileState::SettleMs + 500);
  ScanList Scan;
  constexpr int Passes = 5;
  const auto [PlainClock, PlainCPU] = scanFolder(Scan, Plain, Passes);
  const auto [MixedClock, MixedCPU] = scanFolder(Scan, Mixed, Passes);
  const auto [TinyClock, TinyCPU] = scanFolder(Scan, Tiny, Passes);
  std::printf("\nThe folder scan, %d passes each (%d messages shown in all):\n", Passes, Dialogs.shown);
  std::printf("  %d ordinary songs:                  %9.1f ms by the clock, %9.1f ms of CPU\n", Songs, PlainClock,
              PlainCPU);
  std::printf("  the same and this benchmark's %d: %9.1f ms by the clock, %9.1f ms of CPU (%.2fx / %.2fx)\n",
              int(std::size(Kinds)), MixedClock, MixedCPU, MixedClock / PlainClock, MixedCPU / PlainCPU);
  std::printf("  %d files of tiny frames:           %9.1f ms by the clock, %9.1f ms of CPU (%.2fx / %.2fx)\n", Songs,
              TinyClock, TinyCPU, TinyClock / PlainClock, TinyCPU / PlainCPU);
  platform::setDialogs(nullptr);
  std::printf("machine load at the end: %s\n", MachineLoad().c_str());
  return 0;
}
