/*
 * Builds the list of root moves the iterations work through. Moves come from the picker, are
 * filtered for legality, may be shuffled at the front, and are then cut down to the allowed ones.
 * keepSearchMoves must therefore follow buildRootMoves. The file-level settings wait here between
 * searches.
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
#include "search/worker.h"

constexpr uint32_t SHUFFLED_ROOT_MOVES = 4;

namespace {
bool shuffle = true;
std::vector<Move> allowedMoves;
}  // namespace

const bool& shuffleRootMoves = shuffle;

void setRootShuffle(bool on) { shuffle = on; }

void Worker::shuffleFirstMoves() {
  std::srand(unsigned(std::time(nullptr)));
  uint32_t n = std::min(rootMoveCount, SHUFFLED_ROOT_MOVES);
  for (uint32_t k = 0; k < n; k++) std::swap(rootMoves[k], rootMoves[uint32_t(std::rand()) % n]);
}

void Worker::buildRootMoves(bool inCheck) {
  pos.saveScores();
  rootMoveCount = 0;
  Move list[MAX_MOVES];
  int count = PICKER_NOT_GENERATED;
  bool hashMoveFlag = false;
  // The preset count only lets the loop start; nextMove replaces it at index 0. With hashMoveFlag
  // false the null entry is never read.
  for (int index = 0; index < count; index++) {
    Move move = nextMove(list, index, count, hashMoveFlag, nullptr, pos.wtm, false);
    if (count == 0) break;
    pos.makeMove(move);
    // Legality is tested with the move made, while inCheck describes the position before it.
    if (pos.isLegal(move, inCheck)) rootMoves[rootMoveCount++] = move;
    pos.unmakeMove(move);
  }
  if (settings.shuffleRoot) shuffleFirstMoves();
  if (rootMoveCount > 0) pv[0].moves[0] = rootMoves[0];
}

void setSearchMoves(const std::vector<Move>& moves) { allowedMoves = moves; }

bool searchMovesSet() { return !allowedMoves.empty(); }

std::vector<Move> takeSearchMoves() { return std::exchange(allowedMoves, {}); }

void Worker::keepSearchMoves() {
  const std::vector<Move>& allowed = settings.searchMoves;
  if (allowed.empty()) return;
  uint32_t kept = 0;
  for (uint32_t i = 0; i < rootMoveCount; i++) {
    const Move move = rootMoves[i];
    const auto same = [move](Move m) { return sameMove(m, move); };
    // Compacts in place: kept never passes i, so no unread move is overwritten. Matches at 1 and 4
    // move to 0 and 1.
    if (std::any_of(allowed.begin(), allowed.end(), same)) rootMoves[kept++] = move;
  }
  // none of them legal here: the search is not left without a move
  if (kept == 0) return;
  rootMoveCount = kept;
  // The former first move may have been dropped, so the fallback best move is set again.
  pv[0].moves[0] = rootMoves[0];
}
