#include "board/legality.h"

#include "board/attacks.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/position.h"

// the square of the one piece that stands between the king and the square
// length steps away, or NO_SQUARE; between counts the pieces there, up to 2
// (with none, an enemy slider on that square gives check)
inline int Position::loneShield(int king, int step, int length, int& between) const {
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

namespace {

inline int slotOn(const PieceList& list, int sq) {
  for (int s = list.tail(); s != 0; s = list.prev[s]) {
    if (list.square[s] == sq) return s;
  }
  return 0;
}

}  // namespace

// the reference answer: make, ask isLegal, unmake
inline bool Position::legalByMaking(Move move, bool inCheck) {
  makeMove(move);
  bool legal = isLegal(move, inCheck);
  unmakeMove(move);
  return legal;
}

void Position::watchKing(KingWatch& watch) const {
  const int side = wtm, enemy = side ^ 1;
  const int king = kingSquare(side);
  watch.king = king;
  watch.pinnedSlots = 0;
  int checkers = 0;
  // pawn checks read the same two cells as isAttacked
  if (enemy == BLACK) {
    for (int sq = king + 15; sq <= king + 17; sq += 2) {
      if (board[sq] == BLACK_PAWN) checkers++, watch.checker = sq;
    }
  } else {
    for (int sq = king - 17; sq <= king - 15; sq += 2) {
      if (sq >= 0 && board[sq] == WHITE_PAWN) checkers++, watch.checker = sq;
    }
  }
  watch.checkerSlides = false;
  const PieceList& enemies = pieceList[enemy];
  int attackers = 0;
  for (int s = kingSlot[enemy]; s != 0; s = enemies.next[s]) {
    const int q = enemies.square[s];
    const int type = pieceType(board[q]);
    if (type == PAWN) break;  // no piece follows the first pawn
    watch.attackerSquare[attackers] = uint8_t(q);
    watch.attackerType[attackers++] = uint8_t(type);
    if (!(attackMask[DIFF_OFFSET + king - q] & (1 << type))) continue;
    if (!isSlider[type]) {
      checkers++;
      watch.checker = q;
      continue;
    }
    const int line = DIFF_OFFSET + q - king;
    int between = 0;
    const int shield = loneShield(king, rayStep[line], rayLength[line], between);
    if (between == 0) {
      checkers++;
      watch.checker = q;
      watch.checkerSlides = true;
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

namespace {

// a target on the line from the king, up to and including the square reach steps away
inline bool onKingLine(int to, int king, int step, int reach) {
  const int line = DIFF_OFFSET + to - king;
  return rayStep[line] == step && rayLength[line] <= reach;
}

}  // namespace

// A move other than the king's can expose the king only by vacating a square
// between the king and an enemy slider, and only the lone shield on that line
// can do it: it stays legal on the line, up to the pinner. In check it must
// also take the checker or step between it and the king, which no pinned
// piece can: its line meets the checker's only at the king. A king step is
// legal when its square is not attacked with the king lifted off the board;
// out of check no slider's ray runs through the king, so nothing is lifted.
// Castling was generated out of check with the king's three squares
// unattacked, and nothing it moves opens a line to the king's new square.
bool Position::isLegalUnmade(Move move, const KingWatch& watch) {
  const int slot = moveSlot(move), to = moveTo(move), king = watch.king;
  if (slot == kingSlot[wtm]) {
    if (isCastling(move)) return true;
    if (watch.checkers == 0) return !isAttacked(to, wtm ^ 1);
    const int code = board[king];
    board[king] = EMPTY;
    const bool attacked = isAttacked(to, wtm ^ 1);
    board[king] = uint8_t(code);
    return !attacked;
  }
  const bool pinned = (watch.pinnedSlots >> slot) & 1;
  if (watch.checkers == 0) return !pinned || onKingLine(to, king, watch.pinStep[slot], watch.pinReach[slot]);
  if (watch.checkers > 1 || pinned) return false;
  if (to == watch.checker) return true;
  const int line = DIFF_OFFSET + watch.checker - king;
  return watch.checkerSlides && onKingLine(to, king, rayStep[line], rayLength[line]);
}

// The list path: generateMoves itself, each move judged before it is made
// but en passant, which is made and tested.
int Position::countListed(const KingWatch& watch) {
  Move list[MAX_MOVES];
  const int n = generateMoves(list);
  int count = 0;
  for (int i = 0; i < n; i++) {
    const Move m = list[i];
    count += isEnPassant(m) ? legalByMaking(m, watch.checkers != 0) : isLegalUnmade(m, watch);
  }
  return count;
}

namespace {

// generateMoves stops walking pieces only once its list nears MAX_MOVES;
// a position with fewer pseudo-legal moves than this is never cut short.
constexpr int UNCUT_MOVES = MAX_MOVES / 2;

constexpr int PAWN_STEP = 16;

}  // namespace

// isAttacked(sq, enemy of Side) over the attackers watchKing collected: the
// same pieces in the same order, without walking the list's links again
template <int Side>
inline bool Position::attackedBy(const KingWatch& watch, int sq) const {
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

// Cells read with the index folded into 0..127, so that a step of a pawn or
// a knight past the edge reads inside the board array; the step's own
// onBoard test then discards what it read.
inline int Position::cellAt(int sq) const { return board[sq & 0x7F]; }

namespace {

// by side and piece code: a piece of that side may go to a cell holding the
// code (empty or an enemy), and the code is an enemy of that side
struct CellVerdicts {
  bool mayEnter[2][16];
  bool enemy[2][16];
  constexpr CellVerdicts() : mayEnter(), enemy() {
    for (int side = BLACK; side <= WHITE; side++) {
      for (int code = 0; code < 16; code++) {
        enemy[side][code] = code >= BLACK_KING && code <= WHITE_PAWN && pieceColour(code) != side;
        mayEnter[side][code] = code == EMPTY || enemy[side][code];
      }
    }
  }
};
constexpr CellVerdicts cellVerdicts;

template <int Side>
inline bool mayEnter(int code) {
  return cellVerdicts.mayEnter[Side][code];
}

template <int Side>
inline bool isEnemyCode(int code) {
  return cellVerdicts.enemy[Side][code];
}

}  // namespace

// A pawn's moves as genPawnMoves writes them, en passant left out: the two
// captures, the push and the double push, each four times on the last step.
// The squares of those moves go to targets when it is given.
template <int Side>
inline int Position::pawnMoves(int q, int* targets) const {
  constexpr int forward = Side == WHITE ? PAWN_STEP : -PAWN_STEP;
  constexpr int startRank = Side == WHITE ? 1 : 6, lastButOne = Side == WHITE ? 6 : 1;
  const int left = q + forward + 1, right = q + forward - 1, push = q + forward;
  // both halves are read whatever the first gives: no branch to mispredict
  const bool takesLeft = (int(onBoard(left)) & int(isEnemyCode<Side>(cellAt(left)))) != 0;
  const bool takesRight = (int(onBoard(right)) & int(isEnemyCode<Side>(cellAt(right)))) != 0;
  const int rank = rankOf(q);
  // a pawn never stands on the last rank, so its push square is on the board
  const bool pushes = board[push] == EMPTY;
  const bool doubles = pushes && rank == startRank && board[push + forward] == EMPTY;
  if (targets) {
    int n = 0;
    if (takesLeft) targets[n++] = left;
    if (takesRight) targets[n++] = right;
    if (pushes) targets[n++] = push;
    if (doubles) targets[n++] = push + forward;
  }
  const int n = takesLeft + takesRight + pushes + doubles;
  return rank == lastButOne ? 4 * n : n;
}

// a knight's or king's steps onto empty or enemy squares
template <int Side>
inline int Position::stepMoves(int q, int type) const {
  const int* dirs = pieceDirs[type];
  int n = 0;
  for (int d = 0; d < 8; d++) {
    const int t = q + dirs[d];
    n += int(onBoard(t)) & int(mayEnter<Side>(cellAt(t)));
  }
  return n;
}

template <int Side>
inline int Position::rayMoves(int q, int step) const {
  int t = q + step, n = 0;
  while (onBoard(t) && board[t] == EMPTY) {
    n++;
    t += step;
  }
  return n + (onBoard(t) && isEnemyCode<Side>(board[t]));
}

template <int Side>
inline int Position::slidingMoves(int q, int type) const {
  const int* dirs = pieceDirs[type];
  int n = 0;
  for (int d = 0; d < dirCount[type]; d++) n += rayMoves<Side>(q, dirs[d]);
  return n;
}

// The moves of a pinned piece that is not the king (en passant left out),
// and in illegal those of them that leave the pin line.
template <int Side>
int Position::pinnedMoves(int q, int type, int slot, const KingWatch& watch, int& illegal) const {
  const int step = watch.pinStep[slot];
  if (type == PAWN) {
    int targets[4];
    const int moves = pawnMoves<Side>(q, targets);
    const int perTarget = rankOf(q) == (Side == WHITE ? 6 : 1) ? 4 : 1;
    for (int i = 0; i < moves / perTarget; i++)
      illegal += perTarget * !onKingLine(targets[i], watch.king, step, watch.pinReach[slot]);
    return moves;
  }
  if (type == KNIGHT) {
    const int moves = stepMoves<Side>(q, KNIGHT);
    illegal += moves;  // a knight never moves along a line
    return moves;
  }
  // a slider keeps the moves along the line: toward its king, up to its pinner
  const int moves = slidingMoves<Side>(q, type);
  int onLine = 0;
  if (attackMask[DIFF_OFFSET + step] & (1 << type))
    onLine = rayMoves<Side>(q, step) + rayMoves<Side>(q, -step);
  illegal += moves - onLine;
  return moves;
}

// The moves generateMoves would write, counted, for a side not in check;
// pseudo gets all of them, the result only the legal ones.
template <int Side>
int Position::countUnchecked(const KingWatch& watch, int& pseudo) {
  int moves = 0, illegal = 0;

  // castling, as genCastling: the king's own square is known to be safe
  const PlyRecord& record = currentRecord();
  const int rights = record.castle & (Side == WHITE ? (CASTLE_WK | CASTLE_WQ) : (CASTLE_BK | CASTLE_BQ));
  if (rights != 0 && freeCastling) {
    for (const bool kingSide : {true, false}) {
      const int right = castleIndex(Side, kingSide);
      moves += (rights & (1 << right)) && castlingIsLegal(right);
    }
  } else if (rights != 0) {
    const int base = Side == WHITE ? A1 : A8;
    const int kingSideRight = Side == WHITE ? CASTLE_WK : CASTLE_BK;
    if ((rights & kingSideRight) && board[base + 5] == EMPTY && board[base + 6] == EMPTY &&
        !attackedBy<Side>(watch, base + 5) && !attackedBy<Side>(watch, base + 6))
      moves++;
    if ((rights & ~kingSideRight) && board[base + 3] == EMPTY && board[base + 2] == EMPTY &&
        board[base + 1] == EMPTY && !attackedBy<Side>(watch, base + 3) && !attackedBy<Side>(watch, base + 2))
      moves++;
  }

  const PieceList& pieces = pieceList[Side];
  for (int s = pieces.tail(); s != 0; s = pieces.prev[s]) {
    const int q = pieces.square[s];
    const int type = pieceType(board[q]);
    if ((watch.pinnedSlots >> s) & 1) {
      moves += pinnedMoves<Side>(q, type, s, watch, illegal);
    } else if (type == PAWN) {
      moves += pawnMoves<Side>(q);
    } else if (type == KNIGHT) {
      moves += stepMoves<Side>(q, KNIGHT);
    } else if (type != KING) {
      moves += slidingMoves<Side>(q, type);
    } else {
      for (int d = 0; d < 8; d++) {
        const int t = q + pieceDirs[KING][d];
        if (!onBoard(t) || !mayEnter<Side>(board[t])) continue;
        moves++;
        illegal += attackedBy<Side>(watch, t);
      }
    }
  }

  // en passant, made and tested: the pawns beside the one that double-stepped
  if (record.epFile != 0) {
    const int victim = makeSquare(record.epFile - 1, Side == WHITE ? 4 : 3);
    const int forward = Side == WHITE ? PAWN_STEP : -PAWN_STEP;
    for (int beside = victim - 1; beside <= victim + 1; beside += 2) {
      if (!onBoard(beside) || board[beside] != makePiece(PAWN, Side)) continue;
      moves++;
      illegal += !legalByMaking(encodeMove(victim + forward, slotOn(pieces, beside), FLAG_EN_PASSANT), false);
    }
  }
  pseudo = moves;
  return moves - illegal;
}

int Position::countLegalMoves() {
  KingWatch watch;
  watchKing(watch);
  if (watch.checkers != 0) return countListed(watch);
  int pseudo = 0;
  const int legal =
      wtm == WHITE ? countUnchecked<WHITE>(watch, pseudo) : countUnchecked<BLACK>(watch, pseudo);
  return pseudo < UNCUT_MOVES ? legal : countListed(watch);
}

int Position::legalMoves(Move* list) {
  saveScores();
  const bool inCheck = sideToMoveInCheck();
  Move all[MAX_MOVES];
  const int n = generateMoves(all);
  int count = 0;
  for (int i = 0; i < n; i++)
    if (legalByMaking(all[i], inCheck)) list[count++] = all[i];
  return count;
}

bool Position::isLegalMove(Move move) const {
  Position scratch = *this;
  Move legal[MAX_MOVES];
  const int count = scratch.legalMoves(legal);
  for (int i = 0; i < count; i++)
    if (sameMove(legal[i], move)) return true;
  return false;
}
