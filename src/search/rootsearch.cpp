#include "search/rootsearch.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "board/attacks.h"
#include "board/consistency.h"
#include "board/makemove.h"
#include "board/position.h"
#include "board/psqt.h"
#include "flags.h"
#include "search/alphabeta.h"
#include "search/draw.h"
#include "search/output.h"
#include "search/records.h"
#include "search/rootmoves.h"
#include "search/searchparams.h"
#include "search/tableline.h"
#include "search/threads.h"
#include "search/worker.h"
#include "timectl/timecontrol.h"

namespace {
// the totals since the engine reset, the deciding worker's to write
struct SearchTotals {
  uint32_t resignCount = 0;
  uint64_t nodes = 0;
  double time = 0.0;
};
constinit SearchTotals totals;
}  // namespace

const uint32_t& resignCount = totals.resignCount;
const uint64_t& totalNodes = totals.nodes;
const double& totalTime = totals.time;

namespace {

bool consoleMode() { return !uciMode && !xboardMode; }

}  // namespace

ThinkingReport Worker::thinking(int score, const Move* line, int length, ScoreBound bound) {
  return {int(iterationDepth),
          score,
          nodesAllThreads(*this),
          elapsedSearchMicros(),
          line,
          length,
          0,
          selDepth,
          bound};
}

void Worker::printBestLine(int score) {
  if (decides()) printPvLine(pos, thinking(score, pv[0].moves, pv[0].length));
}

int Worker::searchFullWindow(int depth, int alpha, int beta) {
  const int score = -alphaBeta(depth - 1, -beta, -alpha, false, 0);
  return searchStopped() ? STOPPED_SCORE : score;
}

// Once the best move has held for two iterations the others only have to
// prove they are no better; one that is gets the full window.
int Worker::searchScout(Move move, int depth, int alpha, int beta) {
  const int scout = -alphaBeta(depth - 1, -alpha - 1, -alpha, false, 0);
  if (searchStopped()) return STOPPED_SCORE;
  if (scout <= alpha) return scout;
  rootStableIterations = 0;
  if (decides()) printFailHigh(move, scout);
  const int score = searchFullWindow(depth, alpha, beta);
  if (score != STOPPED_SCORE) return score;
  // the move stays best on its scout alone; the line below it is unfinished
  // and may even belong to another root move, so it names no ponder move
  pv[1].length = 0;
  return scout;
}

void Worker::bringToFront(uint32_t index) {
  const Move best = rootMoves[index];
  for (uint32_t i = index; i > 0; --i) rootMoves[i] = rootMoves[i - 1];
  rootMoves[0] = best;
}

namespace {

// UCI forbids bestmove before stop or ponderhit in an infinite or ponder
// search, however early the search itself is done: by its depth or by its
// node limit, which raises stopSearch but is no stop of the front end's.
// An XBoard ponder search waits the same way for the opponent's move, and a
// UCI go mate that found no mate when nothing but the stop can end it.
void holdUntilReleased(bool heldForMate) {
  if (!uciMode && !pondering) return;
  while (!stopRequested && (pondering || (uciMode && (analyzeMode || heldForMate))))
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

}  // namespace

bool Worker::mateGoalReached(int score) const {
  const int moves = std::min(settings.mateMoves, MAX_PLY);
  return moves > 0 && score >= MATE_SCORE - (2 * moves - 1);
}

bool Worker::waitsForMate(int score) const {
  return settings.mateMoves > 0 && !mateGoalReached(score) && std::isinf(timeSettings.timeToThink) &&
         timeSettings.depthLimit >= NO_DEPTH_LIMIT && timeSettings.nodeLimit == 0;
}

bool Worker::shouldStopAfterIteration(int score) const {
  if (analyzeMode || pondering) return false;
  if (timeSettings.timeSpent > timeSettings.timeToThink && timeSettings.nodeLimit == 0) return true;
  // go mate N: that mate or nothing; a longer one, or one against us, searches on
  if (settings.mateMoves > 0) return mateGoalReached(score) && !searchStopped();
  if (std::abs(score) > MATE_BOUND && !searchStopped()) return true;
  return rootMoveCount == 1 && iterationDepth >= SINGLE_MOVE_MAX_DEPTH;
}

bool Worker::decideResignation(int score) {
  if (score < -RESIGN_SCORE)
    ++totals.resignCount;
  else
    totals.resignCount = 0;
  // UCI has no resign; with no legal move the report states the result instead
  if (analyzeMode || uciMode || discardResult || rootMoveCount == 0) return false;
  const bool lostForSure = !searchStopped() && score < -MATE_BOUND;
  return lostForSure || (score < -RESIGN_SCORE && resignCount >= RESIGN_SEARCHES);
}

namespace {

int lastIterationDepth() {
  return timeSettings.depthLimit < MAX_ITERATION_DEPTH ? timeSettings.depthLimit : MAX_ITERATION_DEPTH;
}

}  // namespace

// A helper searches the root the deciding worker handed it. The odd helpers
// start a ply deeper, so the threads do not all finish the same depth at the
// same time and each finds the table filled deeper by the others.
void Worker::helperIterations() {
  resetSearchRecords();
  clearKillerCounts();
  rootStableIterations = 0;
  iterationDepth = uint32_t(2 + (id & 1));
  int score = DRAW_SCORE;
  deepen(score);
}

// The deciding thread takes a helper's iteration as deep as the one it cut
// short, or deeper than the one it finished: its line becomes the best line.
bool Worker::adoptHelpersIteration(int& score) {
  FinishedIteration done;
  const int depth = int(iterationDepth) + (searchStopped() ? 0 : 1);
  if (!takeHelperIteration(depth, done)) return false;
  uint32_t index = 0;
  while (index < rootMoveCount && rootMoves[index] != done.line[0]) ++index;
  if (index == rootMoveCount || done.length == 0) return false;
  if (index != 0) {
    rootStableIterations = 0;
    bringToFront(index);
  }
  iterationDepth = uint32_t(done.depth);
  pv[0].length = uint8_t(done.length);
  std::copy(done.line, done.line + done.length, pv[0].moves);
  score = done.score;
  printBestLine(score);
  return true;
}

SearchResult Worker::resultOf(int score) {
  SearchResult result;
  result.hasMove = rootMoveCount > 0;
  result.bestMove = pv[0].moves[0];
  result.ponderMove = pv[0].length > 1 ? pv[0].moves[1] : NO_MOVE;
  // UCI names a reply from the table when the search's line has none
  if (uciMode && pv[0].length == 1) {
    Move line[2] = {pv[0].moves[0], NO_MOVE};
    if (extendLineFromTable(pos, line, 1, 2, 2) == 2) result.ponderMove = line[1];
  }
  result.score = score;
  result.resign = decideResignation(score);
  return result;
}

void resetSearchTotals() {
  decidingWorker().clearNodeCount();
  totals.nodes = 0;
  totals.time = 0.0;
  totals.resignCount = 0;
}

void Worker::prepareSearch() {
  computeTimeToThink(pos.gamePly);
  if (settings.strength.active) scaleTimeToThink(settings.strength.timeFactor);
  startSearchClock();
  resetSearchRecords();
  if (consoleMode()) printSearchHeader();
}

int Worker::searchRoot(int depth, int alpha, int beta) {
  const bool inCheck = pos.sideToMoveInCheck();
  pos.saveScores();
  const bool lines = severalLines();
  if (lines) beginIterationLines();
  if (rootMoveCount == 0) {
    buildRootMoves(inCheck);
    if (rootMoveCount == 0) {
      ++rootStableIterations;
      pv[0].length = 0;
      return inCheck ? -MATE_SCORE : DRAW_SCORE;
    }
  }

  bool cutoff = false;
  Move cutMove = NO_MOVE;
  uint64_t prevNodes = 0;
  for (rootMoveIndex = 0; rootMoveIndex < rootMoveCount && !searchStopped(); ++rootMoveIndex) {
    const Move move = rootMoves[rootMoveIndex];
    pos.makeMove(move);
    pos.updateScoresForMove(move);
    checkPositionIfAsked(pos);
    const uint64_t startNodes = nodeCount();
    if (uciMode && iterationDepth >= CURRENT_MOVE_MIN_DEPTH && decides())
      printCurrentMove({pos.plyStack[1 + PLY_STACK_BASE].from, withTo(move, pos.textTo(move, pos.wtm ^ 1)),
                        rootMoveIndex + 1, nodesAllThreads(*this), elapsedSearchMicros()});
    if (lines) {
      searchLine(move, depth);
      pos.unmakeMove(move);
      checkPositionIfAsked(pos);
      continue;
    }

    int score;
    if (isRepetition()) {
      pv[1].length = 0;
      score = DRAW_SCORE;
    } else if (rootMoveIndex == 0 || rootStableIterations < ROOT_STABLE_FOR_SCOUT) {
      score = searchFullWindow(depth, alpha, beta);
    } else {
      score = searchScout(move, depth, alpha, beta);
    }
    const uint64_t nodesUsed = nodeCount() - startNodes;

    if (score >= beta) {
      pos.unmakeMove(move);
      checkPositionIfAsked(pos);
      cutoff = true;
      cutMove = move;
      break;
    }
    if (score > alpha) {
      if (rootMoveIndex != 0) rootStableIterations = 0;
      updatePv(move);
      pos.unmakeMove(move);
      checkPositionIfAsked(pos);
      if (depth >= ROOT_LIVE_PV_DEPTH && score != STOPPED_SCORE && !searchStopped()) printBestLine(score);
      alpha = score;
      if (rootMoveIndex != 0) bringToFront(rootMoveIndex);
    } else {
      // a move that needed more work than the one before it climbs a place
      if (rootMoveIndex >= ROOT_CLIMB_MIN_INDEX && nodesUsed > prevNodes && depth >= ROOT_CLIMB_MIN_DEPTH)
        std::swap(rootMoves[rootMoveIndex], rootMoves[rootMoveIndex - 1]);
      pos.unmakeMove(move);
      checkPositionIfAsked(pos);
    }
    prevNodes = nodesUsed;
  }

  if (lines) return settleIteration();
  ++rootStableIterations;
  // an iteration cut before its first move finished has no line to show
  if (depth < ROOT_LIVE_PV_DEPTH && rootMoveCount > 0 && alpha != STOPPED_SCORE) printBestLine(alpha);
  if (cutoff) {
    updateKillersAndHistory(cutMove, depth, int(rootMoveIndex));
    return beta;
  }
  return alpha;
}

void Worker::printFailHigh(Move move, int score) {
  pos.unmakeMove(move);
  printPvLine(pos, thinking(score, &move, 1, ScoreBound::Lower));
  pos.makeMove(move);
  pos.updateScoresForMove(move);
}

// The iterations of every worker, from iterationDepth on, until the stop or
// the last depth; the deciding worker also takes over a helper's deeper
// iteration and decides when to stop. True when it decided so.
bool Worker::deepen(int& score) {
  int previousScore = score;
  while (!searchStopped() && (decides() || int(iterationDepth) <= lastIterationDepth())) {
    const int depth = int(iterationDepth);
    if (decides() && !severalLines()) followHelpersAt(*this, depth);
    score = searchRoot(depth, -INFINITE_SCORE, INFINITE_SCORE);
    if (!decides()) {
      if (!searchStopped()) publishIteration(depth, score, pv[0].moves, pv[0].length);
    } else {
      const bool taken = adoptHelpersIteration(score);
      if (!taken && searchStopped() && score == STOPPED_SCORE) score = previousScore;
      noteTimeSpent();
      if (shouldStopAfterIteration(score)) return true;
      if (settings.strength.active) {
        strengthBudget = settings.strength.nodeBudget;
        if (nodeCount() >= strengthBudget) limitReached();
      }
    }
    if (int(iterationDepth) >= lastIterationDepth()) break;
    ++iterationDepth;
    if (searchStopped()) break;
    previousScore = score;
  }
  return false;
}

SearchResult Worker::iterativeDeepening() {
  // 1. engineBusy stays up until the front end has reported the result
  markEngineBusy();
  prepareSearch();

  // 2. the root list exists before anyone looks at the stop flag, so that a
  // search stopped at once still has a legal move to give
  iterationDepth = 2;
  rootStableIterations = 0;
  strengthBudget = 0;
  buildRootMoves(pos.sideToMoveInCheck());
  keepSearchMoves();
  if (rootMoveCount > 0) startHelpers(*this);
  beginRootLines();

  // 3. iterations
  int score = DRAW_SCORE;
  if (searchStopped()) noteTimeSpent();
  const bool decided = deepen(score);
  holdUntilReleased(decides() && waitsForMate(score));
  const SearchStatistics helpers = stopHelpers(*this);
  strengthBudget = 0;
  if (settings.strength.active) chooseLimitedLine(score);

  // 4. a ponder search that ran into its exact time ends its pondering
  if (!decided && pondering && timeSettings.timeExact) {
    endPondering();
    leaveExactMode();
  }

  // 5. what was found, and the totals since the last reset
  SearchResult result = resultOf(score);
  result.statistics = searchStatistics();
  addStatistics(result.statistics, helpers);
  totals.time += timeSettings.timeSpent;
  totals.nodes += result.statistics.nodes;
  stopSearchClock();
  return result;
}
