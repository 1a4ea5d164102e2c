#include "search/tableline.h"

#include <algorithm>
#include <optional>

#include "board/zobrist.h"
#include "hash/transtable.h"
#include "search/draw.h"

namespace {

// a claim of the fifty-move rule: a hundred plies without capture or pawn move
constexpr int FIFTY_MOVE_PLIES = 100;
// the walk stays clear of the end of the ply stack
constexpr int WALK_PLY_ROOM = 2;

// the legal move of pos that the stored move names (to-square, mover's slot
// and promotion agree), or NO_MOVE: a stored flag byte may be the capture bit alone
Move legalMoveFor(Position& pos, Move stored) {
  if (isNoMove(stored)) return NO_MOVE;
  Move legal[MAX_MOVES];
  const int count = pos.legalMoves(legal);
  for (int i = 0; i < count; ++i)
    if (moveTo(legal[i]) == moveTo(stored) && moveSlot(legal[i]) == moveSlot(stored) &&
        movePromo(legal[i]) == movePromo(stored))
      return withScore(legal[i], 0);
  return NO_MOVE;
}

// the game is over here, or may be claimed over
bool lineEndsHere(Position& pos) {
  if (pos.reversibleCount >= FIFTY_MOVE_PLIES || repeatsEarlierPosition(pos)) return true;
  Move legal[MAX_MOVES];
  return pos.legalMoves(legal) == 0;
}

}  // namespace

int lineTarget(int score, int depth) {
  if (score > MATE_BOUND) return MATE_SCORE - score;
  if (score < -MATE_BOUND) return MATE_SCORE + score;
  return depth;
}

int extendLineFromTable(const Position& root, Move* line, int length, int target, int capacity) {
  Position walk = root;
  const int legalLength = walk.legalLineLength(line, length);
  const int limit = std::min({target, capacity, MAX_PLY - WALK_PLY_ROOM - walk.ply});
  int made = 0;
  for (; made < legalLength; ++made) {
    walk.saveScores();
    walk.makeMove(line[made]);
  }
  if (made > 0 && lineEndsHere(walk)) return made;
  while (made < limit) {
    const std::optional<HashEntry> entry = transTable.probe(keyLow(walk.hashKey), keyLock(walk.hashKey));
    if (!entry) break;
    const Move move = legalMoveFor(walk, entry->move);
    if (isNoMove(move)) break;
    walk.saveScores();
    walk.makeMove(move);
    line[made++] = move;
    if (lineEndsHere(walk)) break;
  }
  return made;
}
