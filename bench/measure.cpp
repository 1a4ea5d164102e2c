/*
 * Turns a caller's pass into a median rate: each run repeats the pass until the minimum wall time
 * is over, divides summed counts by summed seconds, and the middle of the sorted rates becomes the
 * figure.
 */
#include "measure.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "textout.h"

int benchRuns() {
  const char* runs = std::getenv("TARVIK_BENCH_RUNS");
  return runs && std::atoi(runs) > 0 ? std::atoi(runs) : BENCH_RUNS;
}

Figure measureRuns(const std::function<Pass()>& pass) {
  Figure figure;
  std::vector<double> rates;
  for (int run = 0; run < benchRuns(); run++) {
    Pass total;
    const auto start = std::chrono::steady_clock::now();
    do {
      const Pass p = pass();
      // Kept from the first pass only, so it doesn't grow with repeats. A first pass that counts
      // nothing ends its run at once.
      if (run == 0 && total.count == 0) figure.countPerPass = p.count;
      total.count += p.count;
      total.seconds += p.seconds;
    } while (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() <
                 MIN_RUN_SECONDS &&
             total.count > 0);
    rates.push_back(total.seconds > 0 ? double(total.count) / total.seconds : 0);
  }
  std::sort(rates.begin(), rates.end());
  figure.rate = rates[rates.size() / 2];
  return figure;
}

void announce(const std::string& what) {
  char runs[96];
  std::snprintf(runs, sizeof runs, ", %d runs of %.0f s or more, the median ...", benchRuns(),
                MIN_RUN_SECONDS);
  writeLine("bench: " + what + runs);
}
