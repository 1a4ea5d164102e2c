#include "search/multipv.h"

#include <algorithm>
#include <atomic>

#include "board/consistency.h"
#include "board/makemove.h"
#include "board/position.h"
#include "board/psqt.h"
#include "flags.h"
#include "search/alphabeta.h"
#include "search/draw.h"
#include "search/records.h"
#include "search/rootmoves.h"
#include "search/rootsearch.h"
#include "search/searchparams.h"
#include "search/threads.h"
#include "timectl/output.h"
#include "timectl/timecontrol.h"

namespace {

constexpr int STOPPED_SCORE = -INFINITE_SCORE;

std::atomic<int> wantedLines{1};

// one root move with an exact score at the depth it was searched to
struct RootLine {
  int score;
  int depth;
  PvLine line;
};

// Only the deciding thread of the running search touches these. shown: the
// lines as last printed, best first; fresh: those of the iteration running,
// best first, at most lineCount.
int lineCount = 1;
int shownCount = 0;
RootLine shown[MAX_MOVES];
int freshCount = 0;
RootLine fresh[MAX_MOVES];

int fullWindow(int depth, int alpha) {
  const int score = -alphaBeta(depth - 1, -INFINITE_SCORE, -alpha, false, 0);
  return searchStopped() ? STOPPED_SCORE : score;
}

// A move that can still enter the lines gets a full window; the others
// first have to prove with a null window that they beat the last line.
int searchLineMove(int depth, int alpha) {
  if (isRepetition()) {
    pv[1].length = 0;
    return DRAW_SCORE;
  }
  if (alpha == -INFINITE_SCORE) return fullWindow(depth, alpha);
  const int scout = -alphaBeta(depth - 1, -alpha - 1, -alpha, false, 0);
  if (searchStopped()) return STOPPED_SCORE;
  if (scout <= alpha) return scout;
  return fullWindow(depth, alpha);
}

// called with the move made, pv[1] its line: the move's line goes in below
// every line that scored at least as much, the last falling out when full
void addFreshLine(Move move, int score, int depth) {
  updatePv(move);
  int at = freshCount;
  while (at > 0 && fresh[at - 1].score < score) --at;
  const int last = freshCount < lineCount ? freshCount : lineCount - 1;
  for (int i = last; i > at; --i) fresh[i] = fresh[i - 1];
  fresh[at] = {score, depth, pv[0]};
  if (freshCount < lineCount) ++freshCount;
}

bool hasLineFor(const RootLine* lines, int count, Move move) {
  for (int i = 0; i < count; ++i)
    if (sameMove(lines[i].line.moves[0], move)) return true;
  return false;
}

// The new lines first; after a stop, the lines of the last iteration that
// the stop left unsearched keep their place behind them at their depth.
void settleLines() {
  static RootLine merged[MAX_MOVES];
  int count = 0;
  for (int i = 0; i < freshCount; ++i) merged[count++] = fresh[i];
  for (int i = 0; i < shownCount && count < lineCount; ++i)
    if (!hasLineFor(fresh, freshCount, shown[i].line.moves[0])) merged[count++] = shown[i];
  std::copy(merged, merged + count, shown);
  shownCount = count;
}

void printLines() {
  const uint64_t nodeCount = nodesAllThreads();
  const double micros = elapsedSearchMicros();
  for (int i = 0; i < shownCount; ++i) {
    const RootLine& l = shown[i];
    printPvLine({l.depth, l.score, nodeCount, micros, l.line.moves, l.line.length, i + 1});
  }
}

// the lines in front, in their order, the other moves behind in theirs
void putLinesFirst() {
  Move order[MAX_MOVES];
  uint32_t count = 0;
  for (int i = 0; i < shownCount; ++i) order[count++] = shown[i].line.moves[0];
  for (uint32_t i = 0; i < rootMoveCount; ++i)
    if (!hasLineFor(shown, shownCount, rootMoves[i])) order[count++] = rootMoves[i];
  std::copy(order, order + count, rootMoves);
}

}  // namespace

int setMultiPv(int64_t count) {
  const int used = int(std::clamp<int64_t>(count, 1, MAX_MULTI_PV));
  wantedLines = used;
  return used;
}

int multiPv() { return wantedLines; }

bool beginRootLines() {
  const int wanted = wantedLines;
  lineCount = int(rootMoveCount) < wanted ? int(rootMoveCount) : wanted;
  shownCount = 0;
  return wanted > 1 && rootMoveCount > 0;
}

int searchRootLines(int depth) {
  saveScores();
  freshCount = 0;
  for (rootMoveIndex = 0; rootMoveIndex < rootMoveCount && !searchStopped(); ++rootMoveIndex) {
    const Move move = rootMoves[rootMoveIndex];
    makeMove(move);
    updateScoresForMove(move);
    checkPositionIfAsked();
    if (uciMode && iterationDepth >= CURRENT_MOVE_MIN_DEPTH)
      printCurrentMove({plyStack[1 + PLY_STACK_BASE].from, move, rootMoveIndex + 1, nodesAllThreads(),
                        elapsedSearchMicros()});
    const int alpha = freshCount < lineCount ? -INFINITE_SCORE : fresh[lineCount - 1].score;
    const int score = searchLineMove(depth, alpha);
    if (score != STOPPED_SCORE && score > alpha) addFreshLine(move, score, depth);
    unmakeMove(move);
    checkPositionIfAsked();
  }

  // a stop before the first move of this iteration had its score changes nothing
  if (freshCount == 0) {
    if (shownCount == 0) return STOPPED_SCORE;
  } else {
    settleLines();
    printLines();
  }
  putLinesFirst();
  pv[0] = shown[0].line;
  return shown[0].score;
}
