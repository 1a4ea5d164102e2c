// The bench program: dispatches to its sections and holds the perft section,
// which times the rules core on six well-known perft positions.
#include "bench.h"

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "board/fen.h"
#include "board/perft.h"
#include "frontend/game.h"
#include "measure.h"
#include "textout.h"

namespace {

// quickDepth has no count beside it: that one sits in quickCounts, tied to this row by its place
// in the array. deepCount belongs to deepDepth.
struct PerftCase {
  const char* name;
  const char* fen;
  int quickDepth, deepDepth;
  uint64_t deepCount;
};

// Row order matters: benchPerft reads quickCounts with a running index, so a position added,
// removed or moved here needs the same change there. Where both depths are equal, as for the rook
// endgame at 6 and 6, the two tables hold the same count, 11030083.
const PerftCase perftCases[] = {
    {"initial", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 5, 6, 119060324},
    {"kiwipete", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 4, 5, 193690690},
    {"rook endgame", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 6, 6, 11030083},
    {"promotions", "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 5, 5, 15833292},
    {"discovered checks", "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 4, 5, 89941194},
    {"middle game", "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", 4, 5,
     164075551},
};

// Giving this as the expected count turns the comparison in benchPerft off, so a position can be
// timed before its count is known.
constexpr uint64_t UNKNOWN_COUNT = 0;
// In the order of perftCases, at quickDepth: 4865609 is the initial position at depth 5, 4085603
// kiwipete at depth 4.
constexpr uint64_t quickCounts[] = {4865609, 4085603, 11030083, 15833292, 2103487, 3894594};

// 4865609 nodes in 0.05 s print as 97.31 Mnps. Zero seconds give a rate of 0.00 instead of a
// division by zero, and snprintf cuts a line that would not fit in the buffer.
std::string rateLine(const std::string& label, uint64_t count, double seconds) {
  char text[160];
  std::snprintf(text, sizeof text, "%-22s nodes %12llu  %8.3f s  %7.2f Mnps", label.c_str(),
                static_cast<unsigned long long>(count), seconds,
                seconds > 0 ? double(count) / seconds / 1e6 : 0.0);
  return text;
}

// Returns 2 so that main can pass it on as the exit status. The text leaves out smp-run, which
// benchSmp starts for itself in a child process.
int usage() {
  writeLine(
      "usage: tarvik_bench [perft | perft-deep | perft960 | eval | search [depth] | tactics [seconds] | "
      "peers [depth] |"
      " timeshare [searches] | smp [depth] | multipv [depth]]");
  return 2;
}

constexpr int DEFAULT_SEARCH_DEPTH = 9;
constexpr int DEFAULT_SMP_DEPTH = 11;
const char* const STOCKFISH = "/usr/games/stockfish";

// Debian's stockfish counts the same tree with "go perft"; returns its count
// and the wall time of the whole run (start-up included, a few milliseconds)
uint64_t stockfishPerft(const PerftCase& c, int depth, double& seconds) {
  // The doubled backslashes leave \n for the shell's printf to expand, so the engine reads three
  // lines: the position, go perft and quit. The FEN stands inside the quoted printf format, so it
  // must hold neither a single quote nor a percent sign.
  std::string command = std::string("printf 'position fen ") + c.fen + "\\ngo perft " +
                        std::to_string(depth) + "\\nquit\\n' | " + STOCKFISH + " 2>/dev/null";
  auto start = std::chrono::steady_clock::now();
  FILE* pipe = popen(command.c_str(), "r");
  // Zero means no result here, and seconds keeps the value the caller gave it.
  if (!pipe) return 0;
  uint64_t count = 0;
  char line[512];
  // Only the line with the total matters. Its prefix is 16 characters long, so strtoull starts
  // right at the number; without such a line the count stays 0.
  while (std::fgets(line, sizeof line, pipe))
    if (std::strncmp(line, "Nodes searched: ", 16) == 0) count = std::strtoull(line + 16, nullptr, 10);
  // pclose waits for the command to end, so the time taken after it includes the engine's exit.
  pclose(pipe);
  seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return count;
}

}  // namespace

// The counts are compared and formatted in the first pass alone, and the lines are written once
// the measuring is over. A wrong count marks its line and adds a closing message, but the total is
// returned either way.
uint64_t benchPerft(bool deep) {
  announce(std::string("perft, ") + std::to_string(std::size(perftCases)) + " positions at their " +
           (deep ? "full" : "quick") + " depths");
  uint64_t total = 0;
  bool allRight = true, firstPass = true;
  std::vector<std::string> lines;
  // One Position serves all the passes. setPosition runs before the clock starts, so setting up
  // stays out of the figure.
  Position pos;
  const Figure figure = measureRuns([&] {
    Pass pass;
    int index = 0;
    for (const PerftCase& c : perftCases) {
      const int depth = deep ? c.deepDepth : c.quickDepth;
      // index moves only in quick mode, where quickCounts is read, and starts at 0 again with each
      // pass, which keeps it in step with the loop.
      const uint64_t expected = deep ? c.deepCount : quickCounts[index++];
      pos.setPosition(c.fen);
      const auto start = std::chrono::steady_clock::now();
      const uint64_t count = pos.perft(depth);
      const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      pass.count += count;
      pass.seconds += seconds;
      // Later passes walk the same trees for timing only; without this test their lines would pile
      // up as duplicates.
      if (!firstPass) continue;
      std::string line = rateLine(std::string(c.name) + " d" + std::to_string(depth), count, seconds);
      if (expected != UNKNOWN_COUNT && count != expected) {
        line += "  WRONG, expected " + std::to_string(expected);
        allRight = false;
      }
      lines.push_back(line);
    }
    firstPass = false;
    return pass;
  });
  total = figure.countPerPass;
  for (const std::string& line : lines) writeLine(line);
  // The total line shows the median rate over the runs, while the lines above it show single
  // timings from the first pass, so their seconds need not add up to this one.
  writeLine(rateLine("perft total", total, figure.secondsPerPass()));
  if (!allRight) writeLine("perft: some counts are wrong");
  return total;
}

namespace {

// Chess960's starting position of number n (0..959, 518 the standard one):
// the bishops on a light and a dark square, the queen, the knights, then
// rook, king and rook on the three squares left.
std::string startingPosition960(int n) {
  // The ten ways to choose two of the five squares left after the bishops and the queen, counted
  // among the free squares and not as files. With 4 places for each bishop and 6 for the queen
  // that makes 4 * 4 * 6 * 10 = 960.
  constexpr int knightPairs[10][2] = {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 2},
                                      {1, 3}, {1, 4}, {2, 3}, {2, 4}, {3, 4}};
  std::string rank(8, ' ');
  // n is taken apart digit by digit. For 518: 518 % 4 = 2 puts a bishop on index 5, 129 % 4 = 1
  // the other on index 2, 32 % 6 = 2 the queen on the third free square, index 3, and the
  // remaining 5 picks the pair {1, 3}, indices 1 and 6. Rook, king and rook fill 0, 4 and 7:
  // RNBQKBNR.
  rank[size_t(2 * (n % 4) + 1)] = 'B';
  n /= 4;
  rank[size_t(2 * (n % 4))] = 'B';
  n /= 4;
  // Counts free squares from the left, with k starting at 0; k goes down only on a free square,
  // because && stops at an occupied one. Each piece placed changes what is free, so the order of
  // the placements is part of the numbering.
  auto nthFree = [&rank](int k) {
    for (size_t f = 0; f < 8; f++)
      if (rank[f] == ' ' && k-- == 0) return f;
    return size_t(0);
  };
  rank[nthFree(n % 6)] = 'Q';
  n /= 6;
  // Both squares are looked up before either knight is placed: the pairs count over five free
  // squares, and placing the first knight would shift the second.
  const size_t first = nthFree(knightPairs[n][0]), second = nthFree(knightPairs[n][1]);
  rank[first] = rank[second] = 'N';
  // The leftmost free square is taken three times, so the king always ends up between the rooks.
  for (const char piece : {'R', 'K', 'R'}) rank[nthFree(0)] = piece;
  std::string black = rank;
  for (char& c : black) c = char(c - 'A' + 'a');
  return black + "/pppppppp/8/8/8/8/PPPPPPPP/" + rank + " w KQkq - 0 1";
}

constexpr int PERFT960_DEPTH = 4;
constexpr uint64_t PERFT960_TOTAL = 181106056;  // stockfish's counts, tests/board/perft960.epd

}  // namespace

// Perft over the 960 starting positions under Chess960's castling, beside
// the standard perft rate of the six positions.
void benchPerft960() {
  announce("perft960, the 960 starting positions at depth " + std::to_string(PERFT960_DEPTH));
  Position pos;
  // Set once, before any position is loaded, and on this object only; the reference runs below use
  // a Position of their own.
  pos.chess960 = true;
  const Figure figure = measureRuns([&] {
    Pass pass;
    for (int n = 0; n < 960; n++) {
      pos.setPosition(startingPosition960(n));
      const auto start = std::chrono::steady_clock::now();
      pass.count += pos.perft(PERFT960_DEPTH);
      pass.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    return pass;
  });
  std::string line = rateLine("perft960 total", figure.countPerPass, figure.secondsPerPass());
  // Only the sum over the 960 positions is checked, so a mismatch tells that some count differs
  // but not which.
  if (figure.countPerPass != PERFT960_TOTAL) line += "  WRONG, expected " + std::to_string(PERFT960_TOTAL);
  writeLine(line);
  Position standard;
  const Figure reference = measureRuns([&] {
    Pass pass;
    for (const PerftCase& c : perftCases) {
      standard.setPosition(c.fen);
      const auto start = std::chrono::steady_clock::now();
      pass.count += standard.perft(c.quickDepth);
      pass.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    return pass;
  });
  char ratio[64];
  // Below 1.00 the Chess960 trees ran slower: 90 Mnps against 100 print as 0.90x.
  std::snprintf(ratio, sizeof ratio, "  perft960/standard %5.2fx", figure.rate / reference.rate);
  writeLine(rateLine("perft standard", reference.countPerPass, reference.secondsPerPass()) + ratio);
}

// Our leaf rate beside stockfish's on the six positions at their full depths.
void benchPerftPeers() {
  announce("perft, tarvik on the six positions at their full depths");
  Position pos;
  const Figure ours = measureRuns([&] {
    Pass pass;
    for (const PerftCase& c : perftCases) {
      pos.setPosition(c.fen);
      auto start = std::chrono::steady_clock::now();
      pass.count += pos.perft(c.deepDepth);
      pass.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    return pass;
  });
  writeLine(rateLine("perft tarvik", ours.countPerPass, ours.secondsPerPass()));
  // Looked up only after our own figure is out, so that line is printed even where the engine is
  // missing.
  if (access(STOCKFISH, X_OK) != 0) {
    writeLine("perft stockfish: not available");
    return;
  }
  announce("perft, stockfish go perft on the same positions");
  const Figure theirs = measureRuns([] {
    Pass pass;
    for (const PerftCase& c : perftCases) {
      double seconds = 0;
      pass.count += stockfishPerft(c, c.deepDepth, seconds);
      pass.seconds += seconds;
    }
    return pass;
  });
  // No pass found a total to read, so there is nothing to form a ratio with.
  if (theirs.countPerPass == 0) {
    writeLine("perft stockfish: not available");
    return;
  }
  char ratio[64];
  std::snprintf(ratio, sizeof ratio, "  tarvik/stockfish %6.2fx", ours.rate / theirs.rate);
  writeLine(rateLine("perft stockfish", theirs.countPerPass, theirs.secondsPerPass()) + ratio);
}

namespace {

// The bench runs on one core, and so do the engines it starts, which inherit
// the affinity: where taskset exists the program starts itself again under
// it, on the core it began on (or the one TARVIK_BENCH_CPU names).
void pinToOneCore(char** argv) {
  const char* const TASKSET = "/usr/bin/taskset";
  // The mark set below passes through execv into the restarted program, which finds it here and
  // goes on; without it the program would restart itself without end.
  if (const char* pinned = std::getenv("TARVIK_BENCH_PINNED")) {
    writeLine(std::string("bench: pinned to cpu ") + pinned);
    return;
  }
  if (access(TASKSET, X_OK) != 0) {
    writeLine("bench: no taskset, not pinned");
    return;
  }
  const char* chosen = std::getenv("TARVIK_BENCH_CPU");
  // sched_getcpu returns -1 on failure, which max turns into cpu 0.
  const std::string cpu = chosen ? chosen : std::to_string(std::max(0, sched_getcpu()));
  setenv("TARVIK_BENCH_PINNED", cpu.c_str(), 1);
  // On cpu 3, "tarvik_bench perft" becomes "/usr/bin/taskset -c 3 tarvik_bench perft". The vector
  // only holds pointers, so cpu has to live until execv, which also needs the closing null.
  std::vector<char*> args = {const_cast<char*>(TASKSET), const_cast<char*>("-c"),
                             const_cast<char*>(cpu.c_str())};
  for (char** a = argv; *a; a++) args.push_back(*a);
  args.push_back(nullptr);
  // execv replaces the process without flushing stdio, so lines still in the buffer would be lost.
  std::fflush(stdout);
  execv(TASKSET, args.data());
  // execv returns only when it fails, and the bench then carries on unpinned.
  writeLine("bench: taskset failed, not pinned");
}

}  // namespace

int main(int argc, char** argv) {
  std::string section = argc > 1 ? argv[1] : "";
  // the parallel bench pins each of its runs to as many cores as threads
  if (section != "smp" && section != "smp-run") pinToOneCore(argv);
  // Comes after the pinning, since a successful restart runs main from the top and would throw
  // away what had been set up.
  startUp();
  if (section == "perft") {
    benchPerft(false);
  } else if (section == "perft960") {
    benchPerft960();
  } else if (section == "perft-deep") {
    benchPerft(true);
  } else if (section == "eval") {
    benchEval();
  } else if (section == "search") {
    benchSearch(argc > 2 ? std::atoi(argv[2]) : DEFAULT_SEARCH_DEPTH);
  } else if (section == "multipv") {
    benchMultiPv(argc > 2 ? std::atoi(argv[2]) : DEFAULT_SEARCH_DEPTH);
  } else if (section == "tactics") {
    benchTactics(argc > 2 ? std::atof(argv[2]) : 0.2);
  } else if (section == "peers") {
    benchPerftPeers();
    benchSearchPeers(argc > 2 ? std::atoi(argv[2]) : DEFAULT_SEARCH_DEPTH);
  } else if (section == "smp") {
    benchSmp(argc > 2 ? std::atoi(argv[2]) : DEFAULT_SMP_DEPTH);
  } else if (section == "smp-run" && argc > 3) {
    // Takes threads and then depth, the order in which runPinned writes them; with fewer arguments
    // the name falls through to usage.
    benchSmpRun(std::atoi(argv[2]), std::atoi(argv[3]));
  } else if (section == "timeshare") {
    benchTimeShare(argc > 2 ? std::atoi(argv[2]) : 40);
  } else if (section.empty()) {
    benchPerft(false);
    benchEval();
    // The signature is the node count of the search section alone; the perft and eval counts are
    // not part of it.
    uint64_t signature = benchSearch(DEFAULT_SEARCH_DEPTH);
    writeLine("Bench: " + std::to_string(signature));
  } else {
    return usage();
  }
  return 0;
}
