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
  return pieceValue[pieceType(board[a])] > pieceValue[pieceType(board[b])];
}

void Position::setupInitialPosition() {
  std::memset(board, 0, sizeof board);
  pieceList[BLACK].clear();
  pieceList[WHITE].clear();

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
  wtm = WHITE;
  reversibleCount = 0;
  repetitionFloor = NO_REPETITION_FLOOR;
  for (int side = BLACK; side <= WHITE; side++) {
    pieceCount[side] = 16;
    materialWeight[side] = 48;
  }
  initPawnFiles();
  for (int side = BLACK; side <= WHITE; side++) {
    kingSlot[side] = uint8_t(pieceList[side].head());
  }
}

void Position::resetBoard() {
  setupInitialPosition();
  for (int side = BLACK; side <= WHITE; side++) {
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
