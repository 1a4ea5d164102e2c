// The tactical set: positions with one clearly best move, each searched for
// a fixed time from a clean state; counts the positions solved.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench.h"
#include "board/fen.h"
#include "flags.h"
#include "hash/transtable.h"
#include "search/threads.h"
#include "search/worker.h"
#include "searchrun.h"
#include "textout.h"
#include "timectl/timecontrol.h"

namespace {

struct TacticalCase {
  std::string fen;
  std::string bestMove;  // coordinate text
};

// a line is "<FEN> bm <move>"
std::vector<TacticalCase> readTacticalSet() {
  std::vector<TacticalCase> cases;
  const auto path = std::filesystem::path(TARVIK_BENCH_DATA) / "tactics.epd";
  for (const std::string& line : readPositionFile(path.string())) {
    const size_t mark = line.find(" bm ");
    if (mark == std::string::npos) continue;
    // The mark is four characters long, so a line ending in " bm e2e4" gives e2e4. Everything
    // after the mark is kept, and benchTactics compares it character for character.
    cases.push_back({line.substr(0, mark), line.substr(mark + 4)});
  }
  return cases;
}

// a fixed time per move, counted from zero for every position
void setTacticsMoveTime(double seconds) {
  setUntimedSearch(100);
  setGoMoveTime(seconds * 1e6);
  setClockTime(seconds * 1e6);
}

// Walks backwards so that the last bestmove line wins. In "bestmove e2e4 ponder e7e5" the text
// from character 9 is cut at its first space to e2e4; without a space, find gives npos and substr
// keeps it all.
std::string bestMoveOf(const std::vector<std::string>& lines) {
  for (auto line = lines.rbegin(); line != lines.rend(); ++line)
    if (line->rfind("bestmove ", 0) == 0) {
      const std::string rest = line->substr(9);
      return rest.substr(0, rest.find(' '));
    }
  return "";
}

}  // namespace

int benchTactics(double secondsPerMove) {
  const std::vector<TacticalCase> cases = readTacticalSet();
  const bool wasUci = uciMode, wasXboard = xboardMode;
  // bestMoveOf looks for the bestmove lines of UCI output, so the mode is switched for the run and
  // the caller's modes are put back after the loop.
  setProtocolModes(true, false);
  int solved = 0;
  Position& pos = decidingWorker().pos;
  for (size_t i = 0; i < cases.size(); ++i) {
    if (!pos.setPosition(cases[i].fen)) {
      // A rejected FEN is skipped but still counts in the printed total.
      writeLine("bad FEN: " + cases[i].fen);
      continue;
    }
    // Entries stored for one position must not help the next.
    transTable.clear();
    setTacticsMoveTime(secondsPerMove);
    const std::string found = bestMoveOf(runCapturedSearch());
    const bool right = found == cases[i].bestMove;
    solved += right;
    char text[200];
    std::snprintf(text, sizeof text, "%3zu %-7s %-6s expected %-6s %s", i + 1, right ? "solved" : "missed",
                  found.c_str(), cases[i].bestMove.c_str(), cases[i].fen.c_str());
    writeLine(text);
  }
  setProtocolModes(wasUci, wasXboard);
  writeLine("tactics: " + std::to_string(solved) + " of " + std::to_string(cases.size()) + " solved at " +
            formatReal(secondsPerMove) + " s a move");
  return solved;
}
