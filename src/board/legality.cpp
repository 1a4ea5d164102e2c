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
  int attackers = 0;
  for (int s = kingRef[enemy].index; s != 0; s = enemies.next[s]) {
    const int q = enemies.square[s];
    const int type = pieceType(board[q]);
    if (type == PAWN) break;  // no piece follows the first pawn
    watch.attackerSquare[attackers] = uint8_t(q);
    watch.attackerType[attackers++] = uint8_t(type);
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
  watch.attackerCount = attackers;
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

namespace {

// The list path: generateMoves itself, each move judged as isLegal would.
int countListed() {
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

// generateMoves stops walking pieces only once its list nears MAX_MOVES;
// a position with fewer pseudo-legal moves than this is never cut short.
constexpr int UNCUT_MOVES = MAX_MOVES / 2;

constexpr int PAWN_STEP = 16;

// a pinned piece's target stays on the line from the king up to the pinner
inline bool staysOnPin(int to, int step, int reach, int king) {
  const int line = DIFF_OFFSET + to - king;
  return rayStep[line] == step && rayLength[line] <= reach;
}

// isAttacked(sq, enemy of Side) over the attackers watchKing collected: the
// same pieces in the same order, without walking the list's links again
template <int Side>
inline bool attackedBy(const KingWatch& watch, int sq) {
  if (Side == WHITE) {
    if (board[sq + 15] == BLACK_PAWN || board[sq + 17] == BLACK_PAWN) return true;
  } else {
    if (sq > 14 && board[sq - 15] == WHITE_PAWN) return true;
    if (sq > 16 && board[sq - 17] == WHITE_PAWN) return true;
  }
  for (int i = 0; i < watch.attackerCount; i++) {
    const int q = watch.attackerSquare[i], type = watch.attackerType[i];
    if (!(attackMask[DIFF_OFFSET + sq - q] & (1 << type))) continue;
    if (!isSlider[type] || isPathClear(sq, q)) return true;
  }
  return false;
}

// The same moves as generateMoves, counted instead of written, for a side
// that is not in check: pseudo gets every move generateMoves would write,
// the result only the legal ones.
template <int Side>
int countUnchecked(const KingWatch& watch, int& pseudo) {
  constexpr int enemy = Side ^ 1;
  constexpr int forward = Side == WHITE ? PAWN_STEP : -PAWN_STEP;
  constexpr int startRank = Side == WHITE ? 1 : 6, lastButOne = Side == WHITE ? 6 : 1;
  const int king = watch.king;
  int legal = 0, moves = 0;

  // castling, as genCastling: the king's own square is known to be safe
  const int rights = currentRecord().castle & (Side == WHITE ? (CASTLE_WK | CASTLE_WQ) : (CASTLE_BK | CASTLE_BQ));
  if (rights != 0) {
    const int base = Side == WHITE ? A1 : A8;
    const int kingSideRight = Side == WHITE ? CASTLE_WK : CASTLE_BK;
    if ((rights & kingSideRight) && board[base + 5] == EMPTY && board[base + 6] == EMPTY &&
        !attackedBy<Side>(watch, base + 5) && !attackedBy<Side>(watch, base + 6))
      moves++;
    if ((rights & ~kingSideRight) && board[base + 3] == EMPTY && board[base + 2] == EMPTY &&
        board[base + 1] == EMPTY && !attackedBy<Side>(watch, base + 3) && !attackedBy<Side>(watch, base + 2))
      moves++;
    legal = moves;
  }

  const PieceList& pieces = pieceList[Side];
  for (int s = pieces.tail(); s != 0; s = pieces.prev[s]) {
    const int q = pieces.square[s];
    const int type = pieceType(board[q]);
    const bool pinned = (watch.pinnedSlots >> s) & 1;
    const int pinStep = pinned ? watch.pinStep[s] : 0, pinReach = pinned ? watch.pinReach[s] : 0;
    if (type == PAWN) {
      // targets of one pass: the two captures, the push, the double push
      int targets[4], n = 0;
      const int left = q + forward + 1, right = q + forward - 1, push = q + forward;
      if (onBoard(left) && board[left] != EMPTY && pieceColour(board[left]) == enemy) targets[n++] = left;
      if (onBoard(right) && board[right] != EMPTY && pieceColour(board[right]) == enemy) targets[n++] = right;
      const int rank = rankOf(q);
      if (onBoard(push) && board[push] == EMPTY) {
        targets[n++] = push;
        if (rank == startRank && board[push + forward] == EMPTY) targets[n++] = push + forward;
      }
      int kept = n;
      if (pinned) {
        kept = 0;
        for (int i = 0; i < n; i++) kept += staysOnPin(targets[i], pinStep, pinReach, king);
      }
      const int passes = rank == lastButOne ? 4 : 1;  // a promotion is four moves
      moves += passes * n;
      legal += passes * kept;
      const int ep = currentRecord().epFile;
      if (ep != 0 && rank != lastButOne) {
        const int offset = (ep - 1) - fileOf(q);
        if ((offset == 1 || offset == -1) && rank == (Side == WHITE ? 4 : 3)) {
          moves++;
          legal += legalByMaking(encodeMove(q + offset + forward, s, FLAG_EN_PASSANT), false);
        }
      }
      continue;
    }
    const int* dirs = pieceDirs[type];
    const int dirs_n = dirCount[type];
    if (type == KING) {
      for (int d = 0; d < dirs_n; d++) {
        const int t = q + dirs[d];
        if (!onBoard(t) || (board[t] != EMPTY && pieceColour(board[t]) == Side)) continue;
        moves++;
        legal += !attackedBy<Side>(watch, t);
      }
    } else if (isSlider[type]) {
      for (int d = 0; d < dirs_n; d++) {
        const int step = dirs[d];
        int t = q + step, n = 0;
        while (onBoard(t) && board[t] == EMPTY) {
          n++;
          t += step;
        }
        if (onBoard(t) && pieceColour(board[t]) == enemy) n++;
        moves += n;
        if (!pinned || step == pinStep || step == -pinStep) legal += n;
      }
    } else {
      int n = 0;
      for (int d = 0; d < dirs_n; d++) {
        const int t = q + dirs[d];
        n += onBoard(t) && (board[t] == EMPTY || pieceColour(board[t]) == enemy);
      }
      moves += n;
      if (!pinned) legal += n;  // a knight never moves along a line
    }
  }
  pseudo = moves;
  return legal;
}

}  // namespace

int countLegalMoves() {
  KingWatch watch;
  watchKing(watch);
  if (watch.checkers != 0) return countListed();
  int pseudo = 0;
  const int legal = wtm == WHITE ? countUnchecked<WHITE>(watch, pseudo) : countUnchecked<BLACK>(watch, pseudo);
  return pseudo < UNCUT_MOVES ? legal : countListed();
}
