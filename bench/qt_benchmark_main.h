#pragma once
// The main routine of a benchmark whose code needs a Qt application object of class App
// (QCoreApplication, QApplication): Google Benchmark's own main, with that object alive,
// and the machine's load printed beside every figure.
#include <QtGlobal>
#include <benchmark/benchmark.h>
#include <functional>

#include "bench/bench_load.h"

// The benchmarks named on the command line, run with an App alive. A benchmark of windows
// measures their work, not a display: with Offscreen, Qt's offscreen platform unless one was
// chosen. AtEnd runs once they are done, while the App still lives, for what must go first.
template <class App>
int RunQtBenchmarks(int& argc, char** argv, bool Offscreen, const std::function<void()>& AtEnd = {}) {
  if (Offscreen && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  App app(argc, argv);
  benchmark::Initialize(&argc, argv);
  RunBenchmarksWithLoad();
  benchmark::Shutdown();
  if (AtEnd) AtEnd();
  return 0;
}

#define VANTOR_QT_BENCHMARK_MAIN(App) \
  int main(int argc, char** argv) { return RunQtBenchmarks<App>(argc, argv, false); }
