#pragma once
// The main routine of a benchmark whose code needs a Qt application object of class App
// (QCoreApplication, QApplication): Google Benchmark's own main, with that object alive.
#include <benchmark/benchmark.h>

#define VANTOR_QT_BENCHMARK_MAIN(App)    \
  int main(int argc, char** argv) {      \
    App app(argc, argv);                 \
    benchmark::Initialize(&argc, argv);  \
    benchmark::RunSpecifiedBenchmarks(); \
    benchmark::Shutdown();               \
    return 0;                            \
  }
