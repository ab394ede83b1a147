#pragma once
// The machine's load beside every figure: a benchmark's figures mean little without the
// load of the machine that took them. LoadReporter prints /proc/loadavg after every
// benchmark's line(s) on the console.
#include <benchmark/benchmark.h>
#include <cstdio>
#include <fstream>
#include <string>

// "1-min 5-min 15-min running/total last-pid" as /proc/loadavg states it, or "unknown".
inline std::string MachineLoad() {
  std::ifstream in("/proc/loadavg");
  std::string line;
  return std::getline(in, line) ? line : std::string("unknown");
}

class LoadReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    std::printf("    machine load: %s\n", MachineLoad().c_str());
    std::fflush(stdout);
  }
};

// Runs the benchmarks named on the command line with a LoadReporter; after Initialize.
inline void RunBenchmarksWithLoad() {
  LoadReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
}
