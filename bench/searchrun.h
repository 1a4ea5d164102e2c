// Reproducible searches for the bench and for the test that pins the bench's
// node count: no root shuffle, no clock, an empty table for every position.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "board/fen.h"
#include "flags.h"
#include "frontend/benchrun.h"
#include "frontend/searchthread.h"
#include "hash/transtable.h"
#include "search/records.h"
#include "search/rootmoves.h"
#include "search/rootsearch.h"
#include "textout.h"
#include "timectl/timecontrol.h"

// the table size every bench search runs with
constexpr int BENCH_HASH_MB = BENCH_TABLE_MB;
// the depth of the bench signature that the tests pin
constexpr int SIGNATURE_DEPTH = 6;

// one position a line; blank lines and lines starting with '#' are skipped;
// a file that cannot be read ends the bench, which would otherwise count nothing
inline std::vector<std::string> readPositionFile(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  if (!in) {
    std::fprintf(stderr, "tarvik_bench: cannot read %s\n", path.c_str());
    std::exit(1);
  }
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    lines.push_back(line);
  }
  return lines;
}

// no time limit at all: only the depth (or the node limit) ends the search
inline void setUntimedSearch(int depth, int nodeBudget = 0) { prepareUntimedSearch(depth, nodeBudget); }

// runs the search thread's body on this thread and returns what it printed
inline std::vector<std::string> runCapturedSearch() {
  startCapture();
  markEngineBusy();
  searchThreadBody();
  return stopCapture();
}

// a fresh search of fen to depth in UCI mode; the node count, 0 for a bad FEN
inline uint64_t cleanSearchNodes(const std::string& fen, int depth) {
  return benchSearchNodes(fen.c_str(), depth);
}
