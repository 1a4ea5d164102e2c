// The parallel search: the bench positions to a fixed depth with 1, 2, 4
// and 8 threads, each count in a process of its own pinned to as many cores
// (where the machine has them), as time to depth and nodes per second.
#include <sched.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench.h"
#include "frontend/searchthread.h"
#include "hash/transtable.h"
#include "search/rootsearch.h"
#include "search/threads.h"
#include "searchrun.h"
#include "textout.h"

namespace {

// 1 has to stay first: benchSmp compares the later runs with it.
constexpr int SMP_THREAD_COUNTS[] = {1, 2, 4, 8};
// Shared by all thread counts, so the runs differ in threads and cores but not in table size.
constexpr int SMP_HASH_MB = 64;

std::string dataFile(const char* name) { return (std::filesystem::path(TARVIK_BENCH_DATA) / name).string(); }

// The fields follow the order of the smp-run line. All zeros mean that the child reported nothing.
struct SmpFigure {
  double seconds = 0;
  uint64_t nodes = 0;
  uint64_t deciding = 0;  // the deciding thread's own nodes: its work to reach the depth
};

// this process's cores, in order
std::vector<int> ownCores() {
  std::vector<int> cores;
  cpu_set_t set;
  CPU_ZERO(&set);
  // Pid 0 asks for the caller's own mask, so cores barred from outside do not appear. On failure
  // the list stays empty.
  if (sched_getaffinity(0, sizeof set, &set) != 0) return cores;
  for (int c = 0; c < CPU_SETSIZE; c++)
    if (CPU_ISSET(size_t(c), &set)) cores.push_back(c);
  return cores;
}

// Writes the form taskset -c takes: cores 0, 2, 4, 6 with count 2 give "0,2". A count beyond the
// list stops at its end.
std::string coreList(const std::vector<int>& cores, int count) {
  std::string list;
  for (int i = 0; i < count && i < int(cores.size()); i++) {
    if (i > 0) list += ',';
    list += std::to_string(cores[size_t(i)]);
  }
  return list;
}

// one thread count in a child pinned to its cores; what it printed last
SmpFigure runPinned(const std::string& cores, int threads, int depth) {
  // /proc/<pid>/exe leads to this program's file whatever name it was started by. The pid is
  // written out because /proc/self/exe would mean taskset by the time it is opened.
  const std::string command = "/usr/bin/taskset -c " + cores + " /proc/" + std::to_string(getpid()) +
                              "/exe smp-run " + std::to_string(threads) + " " + std::to_string(depth);
  SmpFigure figure;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return figure;
  char line[256];
  while (std::fgets(line, sizeof line, pipe)) {
    double seconds = 0;
    unsigned long long nodes = 0, deciding = 0;
    // Other output of the child does not match all three fields and is skipped; of several
    // matching lines the last one counts.
    if (std::sscanf(line, "smp-run %lf %llu %llu", &seconds, &nodes, &deciding) == 3)
      figure = {seconds, nodes, deciding};
  }
  pclose(pipe);
  return figure;
}

}  // namespace

void benchSmpRun(int threads, int depth) {
  const std::vector<std::string> fens = readPositionFile(dataFile("middlegames.epd"));
  resizeHashTable(SMP_HASH_MB);
  setSearchThreads(threads);
  SmpFigure figure;
  for (const std::string& fen : fens) {
    // totalNodes is not set back here, so only its growth over one search is added, while
    // cleanSearchNodes returns the count that goes to deciding.
    const uint64_t before = totalNodes;
    const auto start = std::chrono::steady_clock::now();
    figure.deciding += cleanSearchNodes(fen, depth);
    figure.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    figure.nodes += totalNodes - before;
  }
  char text[96];
  // runPinned reads this line back with sscanf, so the leading word, the order and the number of
  // fields must change in both places together.
  std::snprintf(text, sizeof text, "smp-run %.4f %llu %llu", figure.seconds,
                static_cast<unsigned long long>(figure.nodes),
                static_cast<unsigned long long>(figure.deciding));
  writeLine(text);
}

void benchSmp(int depth) {
  const std::vector<int> cores = ownCores();
  writeLine("bench: smp, the twelve middle games at depth " + std::to_string(depth) + ", " +
            std::to_string(cores.size()) + " cores available, one run per thread count");
  SmpFigure one;
  for (int threads : SMP_THREAD_COUNTS) {
    // With fewer cores than threads the run still takes place on the cores there are, and its line
    // says so at the end.
    const int usable = std::min(threads, int(cores.size()));
    const SmpFigure f = runPinned(coreList(cores, usable), threads, depth);
    if (threads == 1) one = f;
    const double nps = f.seconds > 0 ? double(f.nodes) / f.seconds : 0;
    const double oneNps = one.seconds > 0 ? double(one.nodes) / one.seconds : 0;
    char text[240];
    // Speed-up compares times, scaling compares node rates. If one thread takes 8 s for 8 million
    // nodes and four take 2.5 s for 9 million, the speed-up is 3.20 and the scaling 3.60; the gap
    // is the extra million nodes. A run without a result prints zeros instead of dividing by them.
    std::snprintf(text, sizeof text,
                  "threads %d  time %7.3f s  speed-up %5.2f  nodes %10llu  %9.0f nps  scaling %5.2f  "
                  "deciding thread %9llu nodes (%4.2f fewer)%s",
                  threads, f.seconds, f.seconds > 0 ? one.seconds / f.seconds : 0,
                  static_cast<unsigned long long>(f.nodes), nps, oneNps > 0 ? nps / oneNps : 0,
                  static_cast<unsigned long long>(f.deciding),
                  f.deciding > 0 ? double(one.deciding) / double(f.deciding) : 0,
                  usable < threads ? "  (fewer cores than threads)" : "");
    writeLine(text);
  }
}
