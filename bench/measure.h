// How the bench measures: medians of several runs, each long enough to rise
// above a shared machine's noise, and a line before each long step.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// Every figure is the median of BENCH_RUNS runs; a run repeats its pass
// until MIN_RUN_SECONDS have gone by, so it rises above a shared machine's
// noise. TARVIK_BENCH_RUNS=1 makes one run, for timing the whole process
// against another build from outside.
constexpr int BENCH_RUNS = 5;
constexpr double MIN_RUN_SECONDS = 2.0;

// what one pass did and the seconds it counts for its rate
struct Pass {
  uint64_t count = 0;
  double seconds = 0;
};
struct Figure {
  uint64_t countPerPass = 0;  // from the first pass
  double rate = 0;            // median over the runs, count per second
  double secondsPerPass() const { return rate > 0 ? double(countPerPass) / rate : 0; }
};
int benchRuns();
Figure measureRuns(const std::function<Pass()>& pass);
// one line before each long step: what comes and how it is measured
void announce(const std::string& what);
