// Legality before the move: one walk over the enemy's pieces finds the
// checkers and the pinned pieces of the side to move, and then an ordinary
// move is legal unless it takes a pinned piece off its line, and a king
// move is legal unless its square is attacked. Relies on the attack tables
// and on the list order (no piece after the first pawn) of the position.
#include "board/legality.h"

#include "board/attacks.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/position.h"

namespace {

// the square of the one piece that stands between the king and the square
// length steps away, or NO_SQUARE; between counts the pieces there, up to 2
// (with none, an enemy slider on that square gives check)
inline int loneShield(int king, int step, int length, int& between) {
  int shield = NO_SQUARE;
  between = 0;
  int sq = king;
  for (int k = length - 1; k > 0; k--) {
    sq += step;
    if (board[sq] == EMPTY) continue;
    if (++between > 1) return NO_SQUARE;
    shield = sq;
  }
  return shield;
}

inline int slotOn(const PieceList& list, int sq) {
  for (int s = list.tail(); s != 0; s = list.prev[s]) {
    if (list.square[s] == sq) return s;
  }
  return 0;
}

// the reference answer: make, ask isLegal, unmake
inline bool legalByMaking(Move move, bool inCheck) {
  makeMove(move);
  bool legal = isLegal(move, inCheck);
  unmakeMove(move);
  return legal;
}

}  // namespace

void watchKing(KingWatch& watch) {
  const int side = wtm, enemy = side ^ 1;
  const int king = kingSquare(side);
  watch.king = king;
  watch.pinnedSlots = 0;
  int checkers = 0;
  // pawn checks read the same two cells as isAttacked
  if (enemy == BLACK) {
    checkers += board[king + 15] == BLACK_PAWN;
    checkers += board[king + 17] == BLACK_PAWN;
  } else {
    checkers += king > 14 && board[king - 15] == WHITE_PAWN;
    checkers += king > 16 && board[king - 17] == WHITE_PAWN;
  }
  const PieceList& enemies = pieceList[enemy];
  for (int s = kingRef[enemy].index; s != 0; s = enemies.next[s]) {
    const int q = enemies.square[s];
    const int type = pieceType(board[q]);
    if (type == PAWN) break;  // no piece follows the first pawn
    if (!(attackMask[DIFF_OFFSET + king - q] & (1 << type))) continue;
    if (!isSlider[type]) {
      checkers++;
      continue;
    }
    const int line = DIFF_OFFSET + q - king;
    int between = 0;
    const int shield = loneShield(king, rayStep[line], rayLength[line], between);
    if (between == 0) {
      checkers++;
    } else if (shield != NO_SQUARE && pieceColour(board[shield]) == side) {
      const int pinned = slotOn(pieceList[side], shield);
      watch.pinnedSlots |= uint64_t(1) << pinned;
      watch.pinStep[pinned] = rayStep[line];
      watch.pinReach[pinned] = rayLength[line];
    }
  }
  watch.checkers = checkers;
}

// Not in check, an ordinary move can only expose the king by vacating a
// square between the king and an enemy slider, and only the lone shield on
// that line can do it: it stays legal on the line, up to the pinner. Castling
// was generated with the king's three squares unattacked, and nothing it
// moves opens a line to the king's new square. A king step needs no lifting
// of the king: a slider whose ray ran through the king would give check.
bool isLegalUnmade(Move move, const KingWatch& watch) {
  const int slot = moveSlot(move), to = moveTo(move);
  if (slot == kingRef[wtm].index) return isCastling(move) || !isAttacked(to, wtm ^ 1);
  if (!((watch.pinnedSlots >> slot) & 1)) return true;
  const int line = DIFF_OFFSET + to - watch.king;
  return rayStep[line] == watch.pinStep[slot] && rayLength[line] <= watch.pinReach[slot];
}

int countLegalMoves() {
  KingWatch watch;
  watchKing(watch);
  Move list[MAX_MOVES];
  const int n = generateMoves(list, GEN_UNSCORED, NO_MOVE);
  int count = 0;
  if (watch.checkers != 0) {
    for (int i = 0; i < n; i++) count += legalByMaking(list[i], true);
    return count;
  }
  // the moves that need a look: the king's, the pinned pieces', en passant
  const uint64_t watched = watch.pinnedSlots | (uint64_t(1) << kingRef[wtm].index);
  for (int i = 0; i < n; i++) {
    const Move m = list[i];
    if (!((watched >> moveSlot(m)) & 1) && !isEnPassant(m)) {
      count++;
    } else if (isEnPassant(m)) {
      count += legalByMaking(m, false);
    } else {
      count += isLegalUnmade(m, watch);
    }
  }
  return count;
}
