// Perft: counts the leaves of the legal move tree with exactly the
// generator, make/unmake and legality test that the search uses; the last
// ply counts the legal moves without making them.
#include "board/perft.h"

#include <cstdlib>

#include "board/attacks.h"
#include "board/legality.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/position.h"
#include "eval/psqt.h"
#include "frontend/flags.h"
#include "search/records.h"
#include "textout.h"
#include "timectl/timecontrol.h"
#include "timectl/timer.h"

namespace {
// the ply records end at ply MAX_PLY - 1, which a perft from ply 0 reaches at this depth
constexpr int DEEPEST_PERFT = MAX_PLY - 1;
constexpr int DEFAULT_DEPTH_LIMIT = 100;
}  // namespace

void perft(int depth) {
  saveScores();
  if (depth == 1) {
    nodes += uint64_t(countLegalMoves());
    return;
  }
  bool inCheck = sideToMoveInCheck();
  Move list[MAX_MOVES];
  int n = generateMoves(list, GEN_UNSCORED, NO_MOVE);
  for (int i = 0; i < n; i++) {
    Move m = list[i];
    makeMove(m);
    if (isLegal(m, inCheck)) {
      if (depth > 1) perft(depth - 1);
    }
    unmakeMove(m);
  }
}

uint64_t perftCount(int depth) {
  nodes = 0;
  perft(depth);
  return nodes;
}

void perftCommand(const std::string& rest) {
  if (engineBusy.load()) return;
  int depth = std::atoi(rest.c_str());
  if (depth > DEEPEST_PERFT - ply) {
    writeLine("error: perft depth " + std::to_string(depth) + " is above " +
              std::to_string(DEEPEST_PERFT - ply));
    return;
  }
  Timer timer;
  timer.start();
  double t0 = timer.elapsedMicros();
  nodes = 0;
  depthLimit = depth;
  perft(depth);
  depthLimit = DEFAULT_DEPTH_LIMIT;
  double t1 = timer.elapsedMicros();
  double count = double(nodes);
  writeLine("");
  writeLine("nodes = " + std::to_string(nodes));
  writeLine("dt = " + formatReal((t1 - t0) / 1000000));
  writeLine("Mnps = " + formatReal(count / ((t1 - t0) + 1)));
  writeLine("");
}
