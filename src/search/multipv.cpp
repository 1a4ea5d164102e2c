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
#include "search/output.h"
#include "search/records.h"
#include "search/rootmoves.h"
#include "search/searchparams.h"
#include "search/strength.h"
#include "search/threads.h"
#include "search/worker.h"
#include "timectl/timecontrol.h"

namespace {

std::atomic<int> wantedLines{1};

// an iteration that has run this long shows its lines settled so far
// whenever its first line changes
constexpr double LONG_ITERATION_MICROS = 1000000.0;

// XBoard's status bar shows the last line it got: there line 1 comes last,
// after the others in their order, so that the bar shows the move the
// engine would play; UCI and the console print the lines in order
void printLineSet(const Position& pos, const RootLine* lines, int count, uint64_t nodes, double micros,
                  int selDepth) {
  const auto print = [&](int i) {
    const RootLine& l = lines[i];
    printPvLine(pos, {l.depth, l.score, nodes, micros, l.line.moves, l.line.length, i + 1, selDepth});
  };
  const bool lineOneLast = xboardMode && !uciMode && count > 1;
  for (int i = lineOneLast ? 1 : 0; i < count; ++i) print(i);
  if (lineOneLast) print(0);
}

}  // namespace

int Worker::fullWindow(int depth, int alpha) {
  const int score = -alphaBeta(depth - 1, -INFINITE_SCORE, -alpha, false, 0);
  return searchStopped() ? STOPPED_SCORE : score;
}

// A move that can still enter the lines gets a full window; the others
// first have to prove with a null window that they beat the last line.
int Worker::searchLineMove(int depth, int alpha) {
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
void Worker::addFreshLine(Move move, int score, int depth) {
  updatePv(move);
  int at = lines_->freshCount;
  while (at > 0 && lines_->fresh[at - 1].score < score) --at;
  const int last = lines_->freshCount < lines_->lineCount ? lines_->freshCount : lines_->lineCount - 1;
  for (int i = last; i > at; --i) lines_->fresh[i] = lines_->fresh[i - 1];
  lines_->fresh[at] = {score, depth, pv[0]};
  if (lines_->freshCount < lines_->lineCount) ++lines_->freshCount;
}

namespace {

bool hasLineFor(const RootLine* lines, int count, Move move) {
  for (int i = 0; i < count; ++i)
    if (sameMove(lines[i].line.moves[0], move)) return true;
  return false;
}

}  // namespace

// The new lines first; after a stop, the lines of the last iteration that
// the stop left unsearched keep their place behind them at their depth.
void Worker::settleLines() {
  RootLine* merged = lines_->merged;
  int count = 0;
  for (int i = 0; i < lines_->freshCount; ++i) merged[count++] = lines_->fresh[i];
  for (int i = 0; i < lines_->shownCount && count < lines_->lineCount; ++i)
    if (!hasLineFor(lines_->fresh, lines_->freshCount, lines_->shown[i].line.moves[0]))
      merged[count++] = lines_->shown[i];
  std::copy(merged, merged + count, lines_->shown);
  lines_->shownCount = count;
}

void Worker::printLines() {
  printLineSet(pos, lines_->shown, lines_->shownCount, nodesAllThreads(*this), elapsedSearchMicros(),
               selDepth);
}

// the lines in front, in their order, the other moves behind in theirs
void Worker::putLinesFirst() {
  Move order[MAX_MOVES];
  uint32_t count = 0;
  for (int i = 0; i < lines_->shownCount; ++i) order[count++] = lines_->shown[i].line.moves[0];
  for (uint32_t i = 0; i < rootMoveCount; ++i)
    if (!hasLineFor(lines_->shown, lines_->shownCount, rootMoves[i])) order[count++] = rootMoves[i];
  std::copy(order, order + count, rootMoves);
}

int setMultiPv(int64_t count) {
  const int used = int(std::clamp<int64_t>(count, 1, MAX_MULTI_PV));
  wantedLines = used;
  return used;
}

int multiPv() { return wantedLines; }

void Worker::beginRootLines() {
  const int wanted = settings.multiPv;
  lines_->lineCount = int(rootMoveCount) < wanted ? int(rootMoveCount) : wanted;
  lines_->shownCount = 0;
  lines_->active = wanted > 1 && rootMoveCount > 0;
}

bool Worker::severalLines() const { return lines_ && lines_->active; }

void Worker::beginIterationLines() { lines_->freshCount = 0; }

// one root move, made, against the lines kept so far in this iteration
// Under XBoard, a move that takes line 1 from another in a long iteration
// shows the lines settled so far at once, so that the front end need not
// wait for the iteration's end to see the move the engine would play.
void Worker::searchLine(Move move, int depth) {
  const RootLines& l = *lines_;
  const int alpha = l.freshCount < l.lineCount ? -INFINITE_SCORE : l.fresh[l.lineCount - 1].score;
  const int score = searchLineMove(depth, alpha);
  if (score == STOPPED_SCORE || score <= alpha) return;
  const Move lineOne = l.freshCount > 0 ? l.fresh[0].line.moves[0] : NO_MOVE;
  addFreshLine(move, score, depth);
  if (!decides() || !xboardMode || uciMode || isNoMove(lineOne) ||
      sameMove(l.fresh[0].line.moves[0], lineOne))
    return;
  const double micros = elapsedSearchMicros();
  if (micros < LONG_ITERATION_MICROS) return;
  // the move is still made here: the lines are printed from the root
  pos.unmakeMove(move);
  printLineSet(pos, l.fresh, l.freshCount, nodesAllThreads(*this), micros, selDepth);
  pos.makeMove(move);
  pos.updateScoresForMove(move);
}

void Worker::chooseLimitedLine(int& score) {
  if (!severalLines() || lines_->shownCount < 2) return;
  StrengthCandidate candidates[MAX_MOVES];
  for (int i = 0; i < lines_->shownCount; ++i)
    candidates[i] = {lines_->shown[i].line.moves[0], lines_->shown[i].score};
  const int chosen = chooseCandidate(settings.strength, pos.hashKey, candidates, lines_->shownCount);
  pv[0] = lines_->shown[chosen].line;
  score = lines_->shown[chosen].score;
}

int Worker::settleIteration() {
  // a stop before the first move of this iteration had its score changes nothing
  if (lines_->freshCount == 0) {
    if (lines_->shownCount == 0) return STOPPED_SCORE;
  } else {
    settleLines();
    printLines();
  }
  putLinesFirst();
  pv[0] = lines_->shown[0].line;
  return lines_->shown[0].score;
}
