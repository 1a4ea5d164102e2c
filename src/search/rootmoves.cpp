/*
 * Builds the calling thread's list of legal root moves and narrows it to the moves asked for. The
 * order is setSearchMoves, buildRootMoves, then keepSearchMoves, which empties the request. While
 * the list has moves, pv[0].moves[0] is set to its first one, so a search stopped at once still
 * has a move to report.
 */
#include "search/rootmoves.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <utility>

#include "board/attacks.h"
#include "board/makemove.h"
#include "board/position.h"
#include "board/psqt.h"
#include "search/picker.h"
#include "search/records.h"

constexpr uint32_t SHUFFLED_ROOT_MOVES = 4;

constinit thread_local Move rootMoves[MAX_MOVES];
constinit thread_local uint32_t rootMoveCount = 0;
bool shuffleRootMoves = true;

static std::vector<Move> allowedMoves;

static void shuffleFirstMoves() {
  std::srand(unsigned(std::time(nullptr)));
  uint32_t n = std::min(rootMoveCount, SHUFFLED_ROOT_MOVES);
  // With no moves n is 0, and the loop body with its remainder by n does not run.
  for (uint32_t k = 0; k < n; k++) std::swap(rootMoves[k], rootMoves[uint32_t(std::rand()) % n]);
}

void buildRootMoves(bool inCheck) {
  saveScores();
  rootMoveCount = 0;
  Move list[MAX_MOVES];
  // A preset above zero lets the loop start; nextMove puts the real count in its place at index 0.
  int count = PICKER_NOT_GENERATED;
  bool hashMoveFlag = false;
  for (int index = 0; index < count; index++) {
    Move move = nextMove(list, index, count, hashMoveFlag, nullptr, wtm, false);
    if (count == 0) break;
    makeMove(move);
    if (isLegal(move, inCheck)) rootMoves[rootMoveCount++] = move;
    unmakeMove(move);
  }
  if (shuffleRootMoves) shuffleFirstMoves();
  if (rootMoveCount > 0) pv[0].moves[0] = rootMoves[0];
}

void setSearchMoves(const std::vector<Move>& moves) { allowedMoves = moves; }

bool searchMovesSet() { return !allowedMoves.empty(); }

void keepSearchMoves() {
  if (allowedMoves.empty()) return;
  uint32_t kept = 0;
  for (uint32_t i = 0; i < rootMoveCount; i++) {
    const Move move = rootMoves[i];
    const auto allowed = [move](Move m) { return sameMove(m, move); };
    // kept never passes i, so packing in place overwrites only entries already read.
    if (std::any_of(allowedMoves.begin(), allowedMoves.end(), allowed)) rootMoves[kept++] = move;
  }
  allowedMoves.clear();
  // none of them legal here: the search is not left without a move
  if (kept == 0) return;
  rootMoveCount = kept;
  pv[0].moves[0] = rootMoves[0];
}
