#pragma once
// The main routine of a benchmark whose code needs a Qt application object of class App
// (QCoreApplication, QApplication): Google Benchmark's own main, with that object alive,
// and the machine's load printed beside every figure.
#include <benchmark/benchmark.h>

#include "bench/bench_load.h"

#define VANTOR_QT_BENCHMARK_MAIN(App)   \
  int main(int argc, char** argv) {     \
    App app(argc, argv);                \
    benchmark::Initialize(&argc, argv); \
    RunBenchmarksWithLoad();            \
    benchmark::Shutdown();              \
    return 0;                           \
  }
