#include "search/picker.h"

#include <cstdlib>
#include <utility>

#include "board/attacks.h"
#include "board/movegen.h"
#include "board/ordering.h"
#include "board/position.h"
#include "board/see.h"
#include "search/worker.h"

constexpr int RANK_STEP = 16;  // one rank up on the 0x88 board
// ranks as the mover sees them (0 = its own back rank)
constexpr int PAWN_START_RANK = 1, EN_PASSANT_FROM_RANK = 4, PROMOTING_RANK = 6, LAST_RANK = 7;
constexpr int SEE_TIE_MIN_SCORE = 64;  // below this the first two moves are not worth an exchange test

// ---- validation of the stored move -----------------------------------------

bool Worker::isEnemy(int sq, int side) const {
  return pos.board[sq] != EMPTY && pieceColour(pos.board[sq]) != side;
}

// the right must still stand and the king go to its target; then the
// generator's own test
bool Worker::castlingIsPlausible(int from, int to, int flags, int side) const {
  const bool kingSide = flags == FLAG_CASTLE_KING;
  const int right = castleIndex(side, kingSide);
  if (!(pos.currentRecord().castle & (1 << right))) return false;
  if (from != pos.kingSquare(side) || to != castleKingTarget(side, kingSide)) return false;
  return pos.castlingIsLegal(right);
}

bool Worker::pieceStepIsPlausible(int type, int from, int to) const {
  int diff = to - from + DIFF_OFFSET;
  if (!(attackMask[diff] & (1 << type))) return false;
  return !isSlider[type] || pos.isPathClear(from, to);
}

// A well-formed pawn flag byte: a promotion value 0..4 with or without the
// capture bit, or exactly en passant. Anything else would send makeMove down
// a path (castling rook, promotion table) the pawn has no business in.
static bool pawnFlagsAreWellFormed(int flags) {
  if (flags & FLAG_EP_BIT) return flags == FLAG_EN_PASSANT;
  return (flags & ~(FLAG_CAPTURE | FLAG_PROMO_MASK)) == 0 && (flags & FLAG_PROMO_MASK) <= PROMO_BISHOP;
}

bool Worker::pawnMoveIsPlausible(int from, int to, int flags, int side) const {
  if (!pawnFlagsAreWellFormed(flags)) return false;
  int forward = side == WHITE ? RANK_STEP : -RANK_STEP;
  int relRank = side == WHITE ? rankOf(from) : LAST_RANK - rankOf(from);
  bool promotes = relRank == PROMOTING_RANK;
  if ((flags & FLAG_PROMO_MASK) != 0 ? !promotes : promotes) return false;
  if (flags & FLAG_CAPTURE) {
    if (std::abs(fileOf(to) - fileOf(from)) != 1 || rankOf(to) != rankOf(from + forward)) return false;
    if (!(flags & FLAG_EP_BIT)) return isEnemy(to, side);
    // the victim must be the pawn that just made its double step beside us
    int victim = to - forward;
    return pos.board[to] == EMPTY && relRank == EN_PASSANT_FROM_RANK &&
           pos.currentRecord().epFile == fileOf(to) + 1 && pos.board[victim] == makePiece(PAWN, side ^ 1);
  }
  if (to == from + forward) return pos.board[to] == EMPTY;
  return relRank == PAWN_START_RANK && to == from + 2 * forward && pos.board[from + forward] == EMPTY &&
         pos.board[to] == EMPTY;
}

bool Worker::isHashMoveValid(Move& move, int side) const {
  int flags = moveFlags(move);
  int slot = moveSlot(move);
  int to = moveTo(move);
  const PieceList& list = pos.pieceList[side];
  if (flags == FLAG_NONE || !onBoard(to)) return false;
  if (slot < 1 || slot > list.size || !list.isLinked(slot)) return false;
  int from = list.square[slot];
  int piece = pos.board[from];
  if (piece == EMPTY || pieceColour(piece) != side) return false;
  int type = pieceType(piece);
  // a Chess960 king may castle from its target square, or onto its rook
  if (type == KING && isCastling(move)) return castlingIsPlausible(from, to, flags, side);
  if (from == to) return false;
  if (type == PAWN) return pawnMoveIsPlausible(from, to, flags, side);

  if (flags & FLAG_PROMO_MASK) return false;
  if (pos.board[to] == EMPTY ? (flags & FLAG_CAPTURE) != 0 : !(isEnemy(to, side) && (flags & FLAG_CAPTURE)))
    return false;
  // every other piece move carries at most the capture bit
  move = withFlags(move, flags & FLAG_CAPTURE);
  if (type == KNIGHT || type == KING) {
    int df = std::abs(fileOf(to) - fileOf(from)), dr = std::abs(rankOf(to) - rankOf(from));
    return type == KING ? (df <= 1 && dr <= 1) : (df * dr == 2);
  }
  return pieceStepIsPlausible(type, from, to);
}

// ---- the picker ----------------------------------------------------------------

int Worker::generateForPicker(Move* list, bool capturesOnly, Move best) {
  if (capturesOnly) return pos.generateCaptures(list);
  const int count = pos.generateMoves(list);
  pos.scoreMoves(list, count, best, history);
  return count;
}

// equal leading scores worth an exchange test: the better exchange goes first
void Worker::breakTie(Move* list, int count) {
  if (count > 1 && moveScore(list[0]) >= SEE_TIE_MIN_SCORE && moveScore(list[0]) == moveScore(list[1]) &&
      pos.see(list[0]) < pos.see(list[1]))
    std::swap(list[0], list[1]);
}

// After the hash move was searched: generate with it as the best move and
// park its copy at position 0, below the index, so it never comes out again.
// Should the generator not know the move, the move that stood at 0 goes to
// the end of the list instead of being lost.
void Worker::generateAfterHashMove(Move* list, int& count) {
  Move hashMove = list[0];
  count = pos.generateMoves(list);
  pos.scoreMoves(list, count, hashMove, history);
  for (int i = 0; i < count; i++) {
    if (moveScore(list[i]) == HASH_MOVE_SCORE && sameMove(list[i], hashMove)) {
      std::swap(list[0], list[i]);
      return;
    }
  }
  if (count > 0 && count < MAX_MOVES) {
    list[count++] = list[0];
    list[0] = hashMove;
  }
}

// the first move of the highest score; a later one must score strictly higher.
// Each move's key is its score byte over its index counted down, so one
// maximum without branches on the data names the first holder of the top byte.
static Move selectBest(Move* list, int index, int count) {
  constexpr Move SCORE_BITS = 0xFF000000u, INDEX_BITS = 0x00FFFFFFu;
  Move highest = 0;
  for (int i = index; i < count; i++) {
    const Move key = (list[i] & SCORE_BITS) | (INDEX_BITS - Move(i));
    highest = key > highest ? key : highest;
  }
  const int best = int(INDEX_BITS - (highest & INDEX_BITS));
  std::swap(list[index], list[best]);
  return list[index];
}

Move Worker::nextMove(Move* list, int index, int& count, bool& hashMoveFlag, const HashEntry* entry, int side,
                      bool capturesOnly) {
  if (index == 0) {
    if (hashMoveFlag) {
      Move m = entry->move;
      if (isHashMoveValid(m, side)) {
        list[0] = m;  // kept for index 1: the entry may be overwritten meanwhile
        return withScore(m, HASH_MOVE_SCORE);
      }
      hashMoveFlag = false;
      count = generateForPicker(list, false, NO_MOVE);
    } else {
      count = generateForPicker(list, capturesOnly, NO_MOVE);
      breakTie(list, count);
    }
  } else if (index == 1 && hashMoveFlag) {
    generateAfterHashMove(list, count);
    if (index >= count) {
      count = 0;
      return NO_MOVE;
    }
  }
  if (count == 0) return NO_MOVE;
  if (capturesOnly) return list[index];
  return selectBest(list, index, count);
}
