/*
 * Keeps each side's pieces as a linked ring and lays out the starting position. Slot 0 closes the
 * ring, so inserting at either end needs no special case. Setup fills board and lists together,
 * then derives pawn tables and king slots from them; the running sums, key and key history are
 * left untouched.
 */
#include "board/position.h"

#include <cstring>

// ---- PieceList -------------------------------------------------------------

void PieceList::clear() {
  size = 0;
  count = 0;
  next[0] = 0;
  prev[0] = 0;
}

void PieceList::pushFront(int sq) {
  // size counts slots handed out and, unlike count, does not fall on unlink; a full list ignores
  // the call.
  if (size >= MAX_SLOTS) return;
  int s = size + 1;
  size = uint8_t(s);
  count++;
  prev[next[0]] = uint8_t(s);
  next[s] = next[0];
  prev[s] = 0;
  next[0] = uint8_t(s);
  square[s] = uint8_t(sq);
}

void PieceList::pushBack(int sq) {
  if (size >= MAX_SLOTS) return;
  int s = size + 1;
  size = uint8_t(s);
  count++;
  next[prev[0]] = uint8_t(s);
  prev[s] = prev[0];
  next[s] = 0;
  prev[0] = uint8_t(s);
  square[s] = uint8_t(sq);
}

// Relinks before, p, cur, after as before, cur, p, after; slots keep their squares. cur must not
// be the head, whose predecessor is the sentinel.
void PieceList::swapWithPrev(int cur) {
  int p = prev[cur];
  int before = prev[p];
  int after = next[cur];
  next[before] = uint8_t(cur);
  prev[cur] = uint8_t(before);
  next[cur] = uint8_t(p);
  prev[p] = uint8_t(cur);
  next[p] = uint8_t(after);
  prev[after] = uint8_t(p);
}

// ---- setup -------------------------------------------------------------------

bool Position::pieceValueGreater(int a, int b) const {
  // Strict, so equal pieces never swap and PieceList::sort can end.
  return pieceValue[pieceType(board[a])] > pieceValue[pieceType(board[b])];
}

void Position::setupInitialPosition() {
  std::memset(board, 0, sizeof board);
  pieceList[BLACK].clear();
  pieceList[WHITE].clear();

  // Pushed to the front in rising value, so each list runs king, queen, rooks, bishops, knights,
  // then pawns.
  static const int backRank[8] = {KNIGHT, KNIGHT, BISHOP, BISHOP, ROOK, ROOK, QUEEN, KING};
  static const int backFile[8] = {6, 1, 5, 2, 7, 0, 3, 4};
  for (int k = 0; k < 8; k++) {
    board[A2 + k] = WHITE_PAWN;
    pieceList[WHITE].pushBack(H2 - k);
    board[A7 + k] = BLACK_PAWN;
    pieceList[BLACK].pushBack(H7 - k);
    int f = backFile[k];
    board[A1 + f] = uint8_t(makePiece(backRank[k], WHITE));
    pieceList[WHITE].pushFront(A1 + f);
    board[A8 + f] = uint8_t(makePiece(backRank[k], BLACK));
    pieceList[BLACK].pushFront(A8 + f);
  }

  std::memset(plyStack, 0, sizeof plyStack);
  ply = 0;
  currentRecord().castle = CASTLE_ALL;
  setStandardCastling();
  wtm = WHITE;
  reversibleCount = 0;
  repetitionFloor = NO_REPETITION_FLOOR;
  for (int side = BLACK; side <= WHITE; side++) {
    pieceCount[side] = 16;
    // By pieceWeight: queen 12, rooks 12, bishops 8, knights 8, pawns 8.
    materialWeight[side] = 48;
  }
  initPawnFiles();
  for (int side = BLACK; side <= WHITE; side++) {
    // The king was pushed to the front last, so it is the head.
    kingSlot[side] = uint8_t(pieceList[side].head());
  }
}

// A move from or to the king's square or a corner costs the rights of that
// king or rook.
void Position::setStandardCastling() {
  castleRook[castleIndex(WHITE, true)] = H1;
  castleRook[castleIndex(WHITE, false)] = A1;
  castleRook[castleIndex(BLACK, true)] = H8;
  castleRook[castleIndex(BLACK, false)] = A8;
  std::memset(castleKeep, CASTLE_ALL, sizeof castleKeep);
  castleKeep[E1] = CASTLE_ALL & ~(CASTLE_WK | CASTLE_WQ);
  castleKeep[H1] = CASTLE_ALL & ~CASTLE_WK;
  castleKeep[A1] = CASTLE_ALL & ~CASTLE_WQ;
  castleKeep[E8] = CASTLE_ALL & ~(CASTLE_BK | CASTLE_BQ);
  castleKeep[H8] = CASTLE_ALL & ~CASTLE_BK;
  castleKeep[A8] = CASTLE_ALL & ~CASTLE_BQ;
  freeCastling = false;
}

void Position::resetBoard() {
  setupInitialPosition();
  for (int side = BLACK; side <= WHITE; side++) {
    // Sentinels take an empty file's values; initPawnFiles writes entries 1 to 8 only.
    pawnFront[0][side] = pawnFront[9][side] = 0;
    pawnRear[0][side] = pawnRear[9][side] = 7;
  }
}

// ---- pawn-file tables ----------------------------------------------------------

void Position::initPawnFiles() {
  for (int file = 0; file < 8; file++) {
    updatePawnFile(file, WHITE);
    updatePawnFile(file, BLACK);
  }
}
