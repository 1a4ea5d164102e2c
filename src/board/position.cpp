/*
 * Holds each thread's own position and builds the starting one. setupInitialPosition fills the
 * board and both lists together, then reads them back for the pawn-file tables and king
 * references, so those steps come last. kingRef has null list pointers until that setup has run on
 * the thread, and kingSquare follows them.
 */
#include "board/position.h"

#include <cstring>

constinit thread_local uint8_t board[BOARD_CELLS];
constinit thread_local PieceList pieceList[2] = {};
// the list pointers are set wherever a position is set up, on the thread that owns it
constinit thread_local PieceRef kingRef[2] = {};
constinit thread_local int wtm = WHITE;
constinit thread_local PlyRecord plyStack[PLY_STACK_SIZE] = {};
constinit thread_local int ply = 0;
constinit thread_local uint16_t reversibleCount = 0;
constinit thread_local int repetitionFloor = NO_REPETITION_FLOOR;
constinit thread_local int gamePly = 0;
constinit thread_local int pieceCount[2];
constinit thread_local int materialWeight[2];
constinit thread_local int pawnRear[10][2];
constinit thread_local int pawnFront[10][2];

const int16_t pieceValue[7] = {0, 15000, 120, 60, 41, 39, 10};
// Bishop and knight are level here, unlike 41 and 39 in pieceValue, so trading one for the other
// is even.
const int16_t seeValue[7] = {0, 15000, 120, 60, 40, 40, 10};
const uint8_t pieceWeight[7] = {0, 0, 12, 6, 4, 4, 1};
const uint8_t isSlider[7] = {0, 0, 1, 1, 1, 0, 0};
// Square steps: 16 is one rank and 1 one file, so 33 is two ranks up and one file right. Zeros
// past dirCount are padding.
const int pieceDirs[7][8] = {
    {0, 0, 0, 0, 0, 0, 0, 0},     {1, 17, 16, 15, -1, -17, -16, -15}, {1, 17, 16, 15, -1, -17, -16, -15},
    {1, 16, -1, -16, 0, 0, 0, 0}, {17, 15, -17, -15, 0, 0, 0, 0},     {18, 33, 31, 14, -18, -33, -31, -14},
    {0, 0, 0, 0, 0, 0, 0, 0},
};
const int dirCount[7] = {0, 8, 8, 4, 4, 8, 0};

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
  // Done while next[0] still names the old head; in an empty list that is 0, so this sets the
  // tail.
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

// Turns before, p, cur, after into before, cur, p, after. Only links change, so slot numbers held
// elsewhere still name the same piece.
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

bool pieceValueGreater(int a, int b) {
  return pieceValue[pieceType(board[a])] > pieceValue[pieceType(board[b])];
}

void setupInitialPosition() {
  std::memset(board, 0, sizeof board);
  pieceList[BLACK].clear();
  pieceList[WHITE].clear();

  // Each pushFront takes the head, so the king comes last here and the list runs king, queen,
  // rooks, bishops, knights, pawns.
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
    // The pieceWeight sum of a full side: 12 + 2*6 + 4*4 + 8*1.
    materialWeight[side] = 48;
  }
  initPawnFiles();
  for (int side = BLACK; side <= WHITE; side++) {
    kingRef[side].index = uint8_t(pieceList[side].head());
    kingRef[side].list = &pieceList[side];
  }
}

void resetBoard() {
  setupInitialPosition();
  for (int side = BLACK; side <= WHITE; side++) {
    // The same values updatePawnFile gives a file without pawns, so a and h pawns see an empty
    // neighbour beyond the edge.
    pawnFront[0][side] = pawnFront[9][side] = 0;
    pawnRear[0][side] = pawnRear[9][side] = 7;
  }
}

// ---- pawn-file tables ----------------------------------------------------------

void initPawnFiles() {
  for (int file = 0; file < 8; file++) {
    updatePawnFile(file, WHITE);
    updatePawnFile(file, BLACK);
  }
}
