// Make and unmake on the one position, in place: everything a move destroys
// goes into the ply record of the new ply, so unmake restores it exactly.
#include "board/makemove.h"

#include "board/position.h"
#include "eval/psqt.h"
#include "hash/zobrist.h"

namespace {

constexpr int DOUBLE_STEP = 32;
constexpr int PAWN_STEP = 16;

// the promotion field gives the new type: queen, knight, rook, bishop
constexpr int promotionType[5] = {NO_TYPE, QUEEN, KNIGHT, ROOK, BISHOP};

int findSlot(const PieceList& list, int sq) {
  for (int s = list.tail(); s != 0; s = list.prev[s]) {
    if (list.square[s] == sq) return s;
  }
  return 0;
}

// Runs with the new record current and the board not yet changed.
bool updateCastling(Move move, int from) {
  PlyRecord& rec = currentRecord();
  int mover = wtm;
  int to = moveTo(move);
  int before = rec.castle;
  int rights = before;
  if (moveSlot(move) == kingRef[mover].index)
    rights &= mover == WHITE ? ~(CASTLE_WK | CASTLE_WQ) : ~(CASTLE_BK | CASTLE_BQ);
  int ownRook = makePiece(ROOK, mover);
  if (board[from] == ownRook) {
    if (from == (mover == WHITE ? H1 : H8)) rights &= mover == WHITE ? ~CASTLE_WK : ~CASTLE_BK;
    if (from == (mover == WHITE ? A1 : A8)) rights &= mover == WHITE ? ~CASTLE_WQ : ~CASTLE_BQ;
  }
  if (board[to] == makePiece(ROOK, mover ^ 1)) {
    if (to == (mover == WHITE ? H8 : H1)) rights &= mover == WHITE ? ~CASTLE_BK : ~CASTLE_WK;
    if (to == (mover == WHITE ? A8 : A1)) rights &= mover == WHITE ? ~CASTLE_BQ : ~CASTLE_WQ;
  }
  rec.castle = uint8_t(rights);
  bool rightsChanged = rights != before;
  if (rightsChanged) reversibleCount = 0;

  int flags = moveFlags(move);
  if (flags != FLAG_CASTLE_KING && flags != FLAG_CASTLE_QUEEN) return rightsChanged;
  int rank = mover == WHITE ? A1 : A8;
  int rookFrom = rank + (flags == FLAG_CASTLE_KING ? 7 : 0);
  int rookTo = rank + (flags == FLAG_CASTLE_KING ? 5 : 3);
  PieceList& list = pieceList[mover];
  int slot = findSlot(list, rookFrom);
  list.square[slot] = uint8_t(rookTo);
  rec.rookSlot = uint8_t(slot);
  board[rookTo] = board[rookFrom];
  board[rookFrom] = EMPTY;
  reversibleCount = 0;
  return false;
}

// Double step: the en-passant file is recorded only when an enemy pawn
// stands beside, so that transpositions keep one key.
bool pawnMoveExtras(Move move, int from) {
  int to = moveTo(move);
  int mover = wtm;
  if (to - from == DOUBLE_STEP || from - to == DOUBLE_STEP) {
    int enemyPawn = makePiece(PAWN, mover ^ 1);
    if (board[to + 1] == enemyPawn || board[to - 1] == enemyPawn) {
      currentRecord().epFile = uint8_t(fileOf(to) + 1);
      return true;
    }
    return false;
  }
  if (isEnPassant(move)) board[mover == WHITE ? to - PAWN_STEP : to + PAWN_STEP] = EMPTY;
  return false;
}

// piece: the moving piece as it stands after the change; wtm is the mover.
void updatePawnFiles(int piece, int from, Move move) {
  int to = moveTo(move);
  if (pieceType(piece) == PAWN) {
    updatePawnFile(fileOf(to), wtm);
    if (moveFlags(move) != 0) updatePawnFile(fileOf(from), wtm);
  } else if (movePromo(move) != PROMO_NONE) {
    updatePawnFile(fileOf(to), wtm);
    updatePawnFile(fileOf(from), wtm);
  }
  if (pieceType(currentRecord().captured) == PAWN || isEnPassant(move)) updatePawnFile(fileOf(to), wtm ^ 1);
}

void unmakeCastleRook(Move move) {
  const PlyRecord& rec = currentRecord();
  PieceList& list = pieceList[wtm];
  int rookSquare = list.square[rec.rookSlot];
  int home = moveFlags(move) == FLAG_CASTLE_KING ? rookSquare + 2 : rookSquare - 3;
  board[home] = board[rookSquare];
  board[rookSquare] = EMPTY;
  list.square[rec.rookSlot] = uint8_t(home);
}

}  // namespace

void makeMove(Move move) {
  int to = moveTo(move);
  int slot = moveSlot(move);
  int flags = moveFlags(move);
  int mover = wtm, opp = wtm ^ 1;
  PlyRecord& old = currentRecord();
  PlyRecord& rec = plyStack[ply + PLY_STACK_BASE + 1];

  // 1. the new record starts from the old rights and clock
  rec.castle = old.castle;
  rec.savedReversible = reversibleCount;
  ply++;
  reversibleCount++;

  // 2. what the move leaves and destroys
  PieceList& list = pieceList[mover];
  int from = list.square[slot];
  int piece = board[from];
  rec.captured = board[to];
  rec.from = uint8_t(from);
  rec.to = uint8_t(to);

  // 3. the victim leaves its list; castling rights may fall
  bool rightsChanged = false;
  if (flags & FLAG_CAPTURE) {
    int victim = to;
    if (flags & FLAG_EP_BIT) {
      victim = mover == WHITE ? to - PAWN_STEP : to + PAWN_STEP;
      materialWeight[opp] -= pieceWeight[PAWN];
    } else {
      materialWeight[opp] -= pieceWeight[pieceType(rec.captured)];
    }
    PieceList& enemies = pieceList[opp];
    int victimSlot = findSlot(enemies, victim);
    rec.capturedSlot = uint8_t(victimSlot);
    if (victimSlot != 0) enemies.unlink(victimSlot);
    reversibleCount = 0;
    pieceCount[opp]--;
    if (rec.castle != 0) rightsChanged = updateCastling(move, from);
  } else if (piece <= WHITE_ROOK && rec.castle != 0) {
    rightsChanged = updateCastling(move, from);
  }

  // 4-5. en passant file, pawn extras
  rec.epFile = 0;
  if (pieceType(piece) == PAWN) {
    rightsChanged = pawnMoveExtras(move, from) || rightsChanged;
    reversibleCount = 0;
  }

  // 6-8. the piece itself, promoted if need be
  board[to] = uint8_t(piece);
  board[from] = EMPTY;
  int promo = flags & FLAG_PROMO_MASK;
  if (promo != PROMO_NONE) {
    int newType = promotionType[promo];
    board[to] = uint8_t(makePiece(newType, mover));
    materialWeight[mover] += pieceWeight[newType] - pieceWeight[PAWN];
    rec.promoPrev = list.prev[slot];
    list.moveAfter(slot, kingRef[mover].index);
    reversibleCount = 0;
  }
  list.square[slot] = uint8_t(to);

  // 9-12. keys, pawn files, side to move
  keyHistory[101 + ply - 1] = hashKey;
  updateHashKey(move, from, rightsChanged);
  updatePawnFiles(board[to], from, move);
  wtm ^= 1;
}

void unmakeMove(Move move) {
  const PlyRecord& rec = currentRecord();
  int mover = wtm ^ 1, opp = wtm;
  int to = moveTo(move);
  int slot = moveSlot(move);
  int flags = moveFlags(move);
  int from = rec.from;
  PieceList& list = pieceList[mover];

  // 1-3. the piece goes home, the victim's square gets its code back
  list.square[slot] = uint8_t(from);
  int piece = (flags & FLAG_PROMO_MASK) ? makePiece(PAWN, mover) : board[to];
  wtm = mover;
  board[from] = uint8_t(piece);
  board[to] = rec.captured;
  hashKey = keyHistory[100 + ply];
  reversibleCount = rec.savedReversible;

  // 4. the victim relinks at its old place
  if (flags & FLAG_CAPTURE) {
    PieceList& enemies = pieceList[opp];
    if (flags & FLAG_EP_BIT) {
      materialWeight[opp] += pieceWeight[PAWN];
      int victim = mover == WHITE ? to - PAWN_STEP : to + PAWN_STEP;
      board[victim] = uint8_t(makePiece(PAWN, opp));
      enemies.square[rec.capturedSlot] = uint8_t(victim);
    } else {
      materialWeight[opp] += pieceWeight[pieceType(rec.captured)];
    }
    enemies.relink(rec.capturedSlot);
    pieceCount[opp]++;
  }

  // 5-6. promotion and castling rook
  int promo = flags & FLAG_PROMO_MASK;
  if (promo != PROMO_NONE) {
    list.moveAfter(slot, rec.promoPrev);
    materialWeight[mover] += pieceWeight[PAWN] - pieceWeight[promotionType[promo]];
  }
  if (flags == FLAG_CASTLE_KING || flags == FLAG_CASTLE_QUEEN) unmakeCastleRook(move);

  // 7-9. pawn files, ply, the scores saved in the record we return to
  updatePawnFiles(piece, from, move);
  ply--;
  const PlyRecord& back = currentRecord();
  scoreOpening = back.savedOpening;
  scoreEndgame = back.savedEndgame;
}

void makeNullMove() {
  wtm ^= 1;
  PlyRecord& rec = currentRecord();
  PlyRecord& next = plyStack[ply + PLY_STACK_BASE + 1];
  next = rec;
  rec.to = NULL_MOVE_MARK;
  next.epFile = 0;
  ply++;
  hashKey = ~hashKey;
  keyHistory[100 + ply] = hashKey;
}

void unmakeNullMove() {
  wtm ^= 1;
  hashKey = ~hashKey;
  ply--;
}
