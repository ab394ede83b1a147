#pragma once
// What the benchmarks that measure against TagLib share: the audio files of a folder, the
// fields every reader must take, TagLib's plain read of them, emptying the page cache
// before a cold pass, the process's I/O counters, and a reporter that keeps each run's
// files per second for the closing summary, and a warm-up pass before warm passes; and
// what the benchmarks of the explorer's list share: settings from the environment and the
// list's messages, closed at once and counted.

#include <QString>
#include <QStringList>
#include <benchmark/benchmark.h>

#include "bench/bench_load.h"
#include "platform/dialogs.h"
#include <map>
#include <string>
#include <vector>

struct BenchFiles {
  QStringList q;                   // for the program's own readers
  std::vector<std::string> local;  // for TagLib, in the file system's encoding
};

// The audio files (by extension, any case) of Folder, and of its sub-folders when asked,
// in name order.
BenchFiles BenchAudioFiles(const QString& Folder, bool Recursive);

// The files of the folder VANTOR_BENCH_FOLDER names; empty (with a hint on the error
// stream) when it names none or holds no audio files.
BenchFiles BenchFilesFromEnvironment(bool Recursive);
// VANTOR_BENCH_COLD=1: the page cache is emptied before every pass.
bool BenchColdCache();
// Files per second by the clock; three passes when cold (each costs a cache drop), at
// least two seconds of passes when warm.
void SetPassTiming(benchmark::internal::Benchmark* Benchmark, bool Cold);

// The fields every reader takes, so none gets away with less work than the others.
struct BenchFields {
  QString title, artist, album, genre;
  int year = 0, track = 0, bitrate = 0, sampleRate = 0, length = 0;
};

// TagLib's plain read: a FileRef, its tag and its audio properties.
void ReadWithTagLib(const std::string& File, BenchFields& Fields);

// All caches as root, else the files' pages.
void EmptyPageCache(const BenchFiles& Files);
// Reads every file whole once, so a warm pass finds them all in the page cache even right
// after a cold run or another program's work.
void FillPageCache(const BenchFiles& Files);

// The counters of /proc/self/io (rchar, syscr, read_bytes, ...).
std::map<std::string, double> ProcessIO();

// Passes the results on to the console (with the machine load) and keeps each run's files
// per second.
class RatioReporter : public LoadReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override;
  std::map<std::string, double> rates;  // by function name
  // Prints every rate with its ratio to the rate named Peer (when it ran).
  void PrintRatios(const std::string& Peer) const;
};

// The whole number the environment variable Name holds, when it is from Low to High;
// otherwise Fallback.
int BenchSetting(const char* Name, int Fallback, int Low, int High);

// The messages of the list, closed at once and counted.
class CountedDialogs final : public platform::Dialogs {
 public:
  int shown = 0;
  void ShowMessage(const QString&) override { ++shown; }
  platform::MsgButton MessageDlg(const QString&, platform::MsgType, platform::MsgButtons) override {
    ++shown;
    return platform::MsgButton::OK;
  }
  bool InputQuery(const QString&, const QString&, QString&) override { return false; }
};
