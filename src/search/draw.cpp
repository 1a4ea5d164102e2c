#include "search/draw.h"

#include <algorithm>

#include "board/position.h"
#include "board/zobrist.h"
#include "search/worker.h"

namespace {

constexpr int MINOR_WEIGHT = 4;  // a lone bishop or knight
// the node at this reversible count is a draw; inside the search no line
// gets past it
constexpr int FIFTY_MOVE_COUNT = 101;
// the nearest earlier position with the same side to move that can repeat
constexpr int MIN_REPETITION_DISTANCE = 4;

}  // namespace

bool Worker::isMaterialDraw() const {
  if (pos.materialWeight[BLACK] == 0 && pos.materialWeight[WHITE] == 0) return true;
  if (pos.pieceCount[BLACK] + pos.pieceCount[WHITE] == 3 &&
      (pos.materialWeight[BLACK] == MINOR_WEIGHT || pos.materialWeight[WHITE] == MINOR_WEIGHT))
    return true;
  return pos.pieceCount[BLACK] == 2 && pos.pieceCount[WHITE] == 2 &&
         pos.materialWeight[BLACK] == MINOR_WEIGHT && pos.materialWeight[WHITE] == MINOR_WEIGHT;
}

// Most nodes are none of these: every material draw has four pieces at most,
// kings counted, and both the fifty-move rule and a repetition need four
// reversible plies or more.
bool Worker::isDraw() const {
  if (pos.pieceCount[BLACK] + pos.pieceCount[WHITE] > 4 && pos.reversibleCount < MIN_REPETITION_DISTANCE)
    return false;
  if (isMaterialDraw()) return true;
  if (pos.reversibleCount == FIFTY_MOVE_COUNT) return true;
  return isRepetition();
}

// One earlier occurrence is enough: a line that can repeat once can repeat
// for ever, so there is no need to wait for the third. The look back runs to
// the last capture or pawn move and stops at a null move of the search; a
// castling right lost on the way is in the key, so no position before that
// loss can match.
bool repeatsEarlierPosition(const Position& pos) {
  if (pos.reversibleCount < MIN_REPETITION_DISTANCE) return false;
  int reach = std::min(
      {int(pos.reversibleCount), pos.ply - pos.repetitionFloor, pos.ply + GAME_KEYS, pos.ply + pos.gamePly});
  if (reach < MIN_REPETITION_DISTANCE) return false;
  for (int d = MIN_REPETITION_DISTANCE; d <= reach; d += 2)
    if (pos.keyHistory[pos.ply + GAME_KEYS - d] == pos.hashKey) return true;
  return false;
}

bool Worker::isRepetition() const { return repeatsEarlierPosition(pos); }
