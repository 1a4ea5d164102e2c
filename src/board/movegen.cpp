#include "board/movegen.h"

#include <algorithm>

#include "board/attacks.h"
#include "board/ordering.h"
#include "board/position.h"
#include "board/squareset.h"

namespace {

// The most moves one piece can add (a queen in the open: 27; a pawn about
// to promote: 12). Once fewer slots are left, no further piece is walked, so
// no accepted position can write past the caller's MAX_MOVES entries.
constexpr int MOST_MOVES_OF_ONE_PIECE = 28;
constexpr int LAST_SAFE_COUNT = MAX_MOVES - MOST_MOVES_OF_ONE_PIECE;

constexpr int PAWN_STEP = 16;

}  // namespace

inline bool Position::holdsEnemy(int sq, int enemy) const {
  int piece = board[sq];
  return piece != EMPTY && pieceColour(piece) == enemy;
}

void Position::genCastling(Move* list, int& count) const {
  int castle = currentRecord().castle;
  int side = wtm;
  int rights = castle & (side == WHITE ? (CASTLE_WK | CASTLE_WQ) : (CASTLE_BK | CASTLE_BQ));
  if (rights == 0) return;
  if (freeCastling) {
    genFreeCastling(list, count, rights);
    return;
  }
  int base = side == WHITE ? A1 : A8;
  int enemy = side ^ 1;
  int king = kingSlot[side];
  int kingHome = base + 4;
  int kingSafe = -1;  // the king's square is tested once, for both wings
  auto homeSafe = [&] {
    if (kingSafe < 0) kingSafe = !isAttacked(kingHome, enemy);
    return kingSafe == 1;
  };
  int kingSideRight = side == WHITE ? CASTLE_WK : CASTLE_BK;
  if ((rights & kingSideRight) && board[base + 5] == EMPTY && board[base + 6] == EMPTY && homeSafe() &&
      !isAttacked(base + 5, enemy) && !isAttacked(base + 6, enemy)) {
    list[count++] = encodeMove(base + 6, king, FLAG_CASTLE_KING);
  }
  if ((rights & ~kingSideRight) && board[base + 3] == EMPTY && board[base + 2] == EMPTY &&
      board[base + 1] == EMPTY && homeSafe() && !isAttacked(base + 3, enemy) &&
      !isAttacked(base + 2, enemy)) {
    list[count++] = encodeMove(base + 2, king, FLAG_CASTLE_QUEEN);
  }
}

// the h-side castle first, as on the standard squares
void Position::genFreeCastling(Move* list, int& count, int rights) const {
  const int side = wtm;
  for (const bool kingSide : {true, false}) {
    const int right = castleIndex(side, kingSide);
    if ((rights & (1 << right)) && castlingIsLegal(right))
      list[count++] = encodeMove(castleKingTarget(side, kingSide), kingSlot[side],
                                 kingSide ? FLAG_CASTLE_KING : FLAG_CASTLE_QUEEN);
  }
}

bool Position::castlingIsLegal(int right) const {
  const int side = right < 2 ? WHITE : BLACK, enemy = side ^ 1;
  const bool kingSide = (right & 1) == 0;
  const int king = kingSquare(side), rook = castleRook[right];
  const int kingTo = castleKingTarget(side, kingSide), rookTo = castleRookTarget(side, kingSide);
  // the king's path and the rook's overlap (the targets are neighbours), so
  // together they are one stretch of the rank
  const int low = std::min(std::min(king, rook), std::min(kingTo, rookTo));
  const int high = std::max(std::max(king, rook), std::max(kingTo, rookTo));
  for (int sq = low; sq <= high; sq++)
    if (sq != king && sq != rook && board[sq] != EMPTY) return false;
  const int step = kingTo > king ? 1 : -1;
  for (int sq = king;; sq += step) {
    if (isAttacked(sq, enemy)) return false;
    if (sq == kingTo) break;
  }
  // With the rook gone from between them, an enemy rook or queen further
  // along the rank reaches the king's target; the rook's own target blocks.
  if (rook == kingTo) return true;
  const int away = rook > kingTo ? 1 : -1;
  for (int sq = kingTo + away; onBoard(sq); sq += away) {
    if (sq == rookTo) return true;
    if (sq == rook || sq == king || board[sq] == EMPTY) continue;
    const int piece = board[sq];
    return pieceColour(piece) != enemy || (pieceType(piece) != ROOK && pieceType(piece) != QUEEN);
  }
  return true;
}

// One pass of a promoting pawn's moves with promotion value promo, or of a
// pawn's captures; pushes only when quiet is set (the capture generator
// pushes only to promote). pawnSteps makes the other pawn moves.
template <int Side>
void Position::pawnPass(Move* list, int& count, int slot, int q, int promo, bool quiet) const {
  constexpr int enemy = Side ^ 1;
  constexpr int forward = Side == WHITE ? PAWN_STEP : -PAWN_STEP;
  int left = q + forward + 1, right = q + forward - 1;  // +17/+15 for White, -15/-17 for Black
  int first = Side == WHITE ? left : right;
  int second = Side == WHITE ? right : left;
  if (onBoard(first) && holdsEnemy(first, enemy))
    list[count++] = encodeMove(first, slot, FLAG_CAPTURE + promo);
  if (onBoard(second) && holdsEnemy(second, enemy))
    list[count++] = encodeMove(second, slot, FLAG_CAPTURE + promo);
  int push = q + forward;
  if (!quiet || !onBoard(push) || board[push] != EMPTY) return;
  list[count++] = encodeMove(push, slot, promo);
}

// The moves of a pawn that does not promote, in pawnPass's order, without a
// branch on what the squares hold: each move is written and kept when its
// square is free (a push) or holds an enemy piece (a capture).
template <int Side>
void Position::pawnSteps(Move* list, int& count, int slot, int q, bool doubleStep) const {
  constexpr int forward = Side == WHITE ? PAWN_STEP : -PAWN_STEP;
  const int first = Side == WHITE ? q + forward + 1 : q + forward - 1;
  const int second = Side == WHITE ? q + forward - 1 : q + forward + 1;
  const int push = q + forward;
  const auto enemyOn = [this](int sq) {
    const int piece = board[sq & 0x7F];
    return int(onBoard(sq)) & int(piece != EMPTY) & int(pieceColour(piece) != Side);
  };
  list[count] = encodeMove(first, slot, FLAG_CAPTURE);
  count += enemyOn(first);
  list[count] = encodeMove(second, slot, FLAG_CAPTURE);
  count += enemyOn(second);
  const int pushFree = int(onBoard(push)) & int(board[push & 0x7F] == EMPTY);
  list[count] = encodeMove(push, slot, 0);
  count += pushFree;
  list[count] = encodeMove(push + forward, slot, 0);
  count += pushFree & int(doubleStep) & int(board[(push + forward) & 0x7F] == EMPTY);
}

template <int Side>
void Position::genEnPassant(Move* list, int& count, int slot, int q) const {
  int ep = currentRecord().epFile;
  if (ep == 0) return;
  int offset = (ep - 1) - fileOf(q);
  constexpr int fifthRank = Side == WHITE ? 4 : 3;
  if ((offset == 1 || offset == -1) && rankOf(q) == fifthRank) {
    list[count++] = encodeMove(q + offset + (Side == WHITE ? PAWN_STEP : -PAWN_STEP), slot, FLAG_EN_PASSANT);
  }
}

template <int Side>
void Position::genPawnMoves(Move* list, int& count, int slot, int q) const {
  constexpr int lastButOne = Side == WHITE ? 6 : 1;
  constexpr int startRank = Side == WHITE ? 1 : 6;
  int rank = rankOf(q);
  if (rank == lastButOne) {
    for (int promo = PROMO_QUEEN; promo <= PROMO_BISHOP; promo++)
      pawnPass<Side>(list, count, slot, q, promo, true);
    return;
  }
  pawnSteps<Side>(list, count, slot, q, rank == startRank);
  genEnPassant<Side>(list, count, slot, q);
}

// A pawn that neither promotes nor touches an enemy piece has no capture
// but en passant, so it skips its pass.
template <int Side>
void Position::genPawnCaptures(Move* list, int& count, int slot, int q, SquareSet enemy) const {
  constexpr int lastButOne = Side == WHITE ? 6 : 1;
  bool promotes = rankOf(q) == lastButOne;
  if (promotes || (squareTables.pawnTakes[Side][bitIndex(q)] & enemy))
    pawnPass<Side>(list, count, slot, q, promotes ? PROMO_QUEEN : PROMO_NONE, promotes);
  genEnPassant<Side>(list, count, slot, q);
}

// A slider's captures, one ray at a time in its steps' order: the ray's
// first piece, found by a bit scan, is taken when it is the enemy's. A ray
// without an enemy piece on it is passed by.
template <int Type>
void Position::sliderCaptures(Move* list, int& count, int slot, int bit, SquareSet all,
                              SquareSet enemy) const {
  constexpr int first = Type == BISHOP ? 1 : 0, stride = Type == QUEEN ? 1 : 2;
  for (int r = first; r < 8; r += stride) {
    SquareSet ray = squareTables.ray[r][bit];
    if (!(ray & enemy)) continue;
    SquareSet met = ray & all;
    int target = r < 4 ? std::countr_zero(met) : 63 - std::countl_zero(met);
    list[count] = encodeMove(squareAt(target), slot, FLAG_CAPTURE);
    count += int((enemy >> target) & 1);
  }
}

template <int Side>
int Position::generateAll(Move* list) const {
  constexpr int enemy = Side ^ 1;
  int count = 0;
  genCastling(list, count);
  const PieceList& pieces = pieceList[Side];
  for (int s = pieces.tail(); s != 0 && count <= LAST_SAFE_COUNT; s = pieces.prev[s]) {
    int q = pieces.square[s];
    int type = pieceType(board[q]);
    if (type == PAWN) {
      genPawnMoves<Side>(list, count, s, q);
      continue;
    }
    const int* dirs = pieceDirs[type];
    int n = dirCount[type];
    if (isSlider[type]) {
      for (int d = 0; d < n; d++) {
        int step = dirs[d];
        for (int t = q + step; onBoard(t); t += step) {
          int piece = board[t];
          if (piece == EMPTY) {
            list[count++] = encodeMove(t, s, 0);
            continue;
          }
          if (pieceColour(piece) == enemy) list[count++] = encodeMove(t, s, FLAG_CAPTURE);
          break;
        }
      }
    } else {
      for (int d = 0; d < n; d++) {
        int t = q + dirs[d];
        if (!onBoard(t)) continue;
        int piece = board[t];
        if (piece == EMPTY)
          list[count++] = encodeMove(t, s, 0);
        else if (pieceColour(piece) == enemy)
          list[count++] = encodeMove(t, s, FLAG_CAPTURE);
      }
    }
  }
  return count;
}

// The pieces in generation order, each passed by at once when its reach on
// an empty board holds no enemy piece, as most pieces' reach does not.
template <int Side>
int Position::generateTactical(Move* list) const {
  constexpr int enemySide = Side ^ 1;
  const Occupancy occupancy = readOccupancy(board);
  const SquareSet enemy = Side == WHITE ? occupancy.all & ~occupancy.white : occupancy.white;
  int count = 0;
  const PieceList& pieces = pieceList[Side];
  for (int s = pieces.tail(); s != 0 && count <= LAST_SAFE_COUNT; s = pieces.prev[s]) {
    int q = pieces.square[s];
    int type = pieceType(board[q]);
    if (type == PAWN) {
      genPawnCaptures<Side>(list, count, s, q, enemy);
      continue;
    }
    int bit = bitIndex(q);
    if (!(squareTables.reach[type][bit] & enemy)) continue;
    switch (type) {
      case QUEEN:
        sliderCaptures<QUEEN>(list, count, s, bit, occupancy.all, enemy);
        break;
      case ROOK:
        sliderCaptures<ROOK>(list, count, s, bit, occupancy.all, enemy);
        break;
      case BISHOP:
        sliderCaptures<BISHOP>(list, count, s, bit, occupancy.all, enemy);
        break;
      default:
        for (int d = 0; d < dirCount[type]; d++) {
          int t = q + pieceDirs[type][d];
          if (onBoard(t) && holdsEnemy(t, enemySide)) list[count++] = encodeMove(t, s, FLAG_CAPTURE);
        }
    }
  }
  return count;
}

int Position::generateMoves(Move* list) const {
  return wtm == WHITE ? generateAll<WHITE>(list) : generateAll<BLACK>(list);
}

int Position::generateCapturesInOrder(Move* list) const {
  return wtm == WHITE ? generateTactical<WHITE>(list) : generateTactical<BLACK>(list);
}

int Position::generateCaptures(Move* list) {
  int count = generateCapturesInOrder(list);
  scoreCaptures(list, count);
  sortByScore(list, count);
  return count;
}
