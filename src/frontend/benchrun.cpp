// The built-in bench: the middle games and the run behind "tarvik bench".
// Each search starts from the same state as the bench program's, so both
// print the same node count.
#include "frontend/benchrun.h"

#include <chrono>
#include <cstdio>
#include <string>

#include "board/fen.h"
#include "flags.h"
#include "frontend/searchthread.h"
#include "hash/transtable.h"
#include "search/records.h"
#include "search/rootmoves.h"
#include "search/rootsearch.h"
#include "search/settings.h"
#include "search/threads.h"
#include "search/worker.h"
#include "textout.h"
#include "timectl/timecontrol.h"

// The bench total is the sum over these entries, so changing one changes the signature. The size
// is fixed in the header: an extra string does not compile, while a missing one leaves a null
// pointer at the end that runBench would still pass on.
const std::array<const char*, 12> benchPositions = {
    "r4r1k/pb1q2p1/1p3p1n/2bp4/3B4/1P1BP3/P2N1P1P/R2QK1R1 w Q - 2 19",
    "r6r/1b2kppp/4pn2/1PbpN3/p7/P5P1/1B2PPBP/1R2K2R w K - 6 19",
    "r4rk1/pp3pp1/2n2b1p/2pqp3/8/P2PP3/1P2BPPP/1RBQ1RK1 w - - 0 15",
    "r2nkb1r/5p2/1pp3p1/2p4p/2Pp1p1P/P2P2PN/1P1BP3/R4RK1 w kq - 0 17",
    "r4rk1/p1nbq1p1/2n1pp1p/1pP1P3/2p5/P1Q2NP1/1B3PBP/3R1RK1 b - - 0 19",
    "1r1qr1k1/pp3ppp/2n1b3/2Np4/8/3R2P1/PP2PPBP/3Q1RK1 b - - 2 17",
    "1rbq1rk1/p2nppbp/3p2p1/1p6/4P3/1BPP4/P3NPPP/1RBQ1RK1 w - - 4 14",
    "r1bq1r2/2pnnppk/1p1p3p/p3pN2/P3P3/1PPB4/2P2PPP/R1BQR1K1 b - - 4 14",
    "2k4r/3n1pbp/p3p1p1/2p5/NBP2P2/6P1/PP5P/3R2K1 w - - 0 21",
    "r2qk2r/pb2bppp/4pn2/pPn1p3/3Q4/3B1N2/1BPN1PPP/R4RK1 w kq - 0 15",
    "3r1rk1/pp3qbp/2n2np1/3p2B1/8/2N5/PP2BPPP/2QR1RK1 b - - 1 19",
    "r1bqr1k1/pp3ppp/1n6/3Q4/2BP4/5N2/PP1K1PPP/R6R w - - 1 15",
};

// forceMode and quitRequested are lowered too, so a caller that needs them later must save them
// first.
void prepareUntimedSearch(int depth, int nodeLimit) {
  setDepthOnlySearch(depth, nodeLimit);
  resetSearchFlags();
  setRootShuffle(false);
}

// Runs the search body on the calling thread, so the node count is ready as soon as it returns. A
// bad FEN returns before the table, the flags or the protocol modes are touched.
uint64_t benchSearchNodes(const char* fen, int depth) {
  Worker& worker = decidingWorker();
  if (!worker.pos.setPosition(fen)) return 0;
  transTable.clear();
  // These must be copies: uciMode and xboardMode are views of the live flags and change with
  // setProtocolModes below.
  const bool wasUci = uciMode, wasXboard = xboardMode;
  prepareUntimedSearch(depth);
  worker.settings = nextSearchSettings();
  setProtocolModes(true, false);
  startCapture();
  // Has to follow prepareUntimedSearch, which lowers engineBusy.
  markEngineBusy();
  searchThreadBody();
  stopCapture();
  setProtocolModes(wasUci, wasXboard);
  return worker.nodeCount();
}

namespace {
std::string positionLine(std::size_t index, uint64_t count, double seconds) {
  char text[120];
  // index counts from 0, so the first position prints as " 1/12". The cast makes the count match
  // %llu where uint64_t is another type.
  std::snprintf(text, sizeof text, "position %2zu/%zu  nodes %10llu  %7.3f s", index + 1,
                benchPositions.size(), static_cast<unsigned long long>(count), seconds);
  return text;
}
}  // namespace

uint64_t runBench(int depth) {
  resizeHashTable(BENCH_TABLE_MB);
  uint64_t total = 0;
  double seconds = 0.0;
  for (std::size_t i = 0; i < benchPositions.size(); ++i) {
    // The time covers the whole call, clearing the table included, on a clock that never runs
    // backwards.
    const auto start = std::chrono::steady_clock::now();
    const uint64_t count = benchSearchNodes(benchPositions[i], depth);
    const double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    total += count;
    seconds += spent;
    writeLine(positionLine(i, count, spent));
  }
  // Back to the default size, whatever size was set before the bench.
  resizeHashTable(DEFAULT_HASH_MB);
  char time[64];
  std::snprintf(time, sizeof time, "Time: %.3f s", seconds);
  writeLine(time);
  writeLine("Bench: " + std::to_string(total));
  // the last line as testing frameworks read it: the total, then the speed
  const uint64_t perSecond = seconds > 0 ? static_cast<uint64_t>(double(total) / seconds) : 0;
  // The speed drops its fraction: 3000001 nodes in 2 s give 1500000 nps. A zero time gives 0
  // instead of a division by zero.
  writeLine(std::to_string(total) + " nodes " + std::to_string(perSecond) + " nps");
  return total;
}
