// The one shared position: board, piece lists, ply records and counters, the
// built-in starting setup and the debug check that recomputes it all.
#include "board/position.h"

#include <cstring>

#include "board/attacks.h"
#include "eval/psqt.h"
#include "hash/zobrist.h"
#include "search/records.h"

uint8_t board[BOARD_CELLS];
PieceList pieceList[2];
PieceRef kingRef[2] = {{0, &pieceList[BLACK]}, {0, &pieceList[WHITE]}};
int wtm = WHITE;
PlyRecord plyStack[PLY_STACK_SIZE];
int ply = 0;
uint16_t reversibleCount = 0;
int gamePly = 0;
int pieceCount[2];
int materialWeight[2];
int pawnRear[10][2];
int pawnFront[10][2];

const int16_t pieceValue[7] = {0, 15000, 120, 60, 41, 39, 10};
const int16_t seeValue[7] = {0, 15000, 120, 60, 40, 40, 10};
const uint8_t pieceWeight[7] = {0, 0, 12, 6, 4, 4, 1};
const uint8_t isSlider[7] = {0, 0, 1, 1, 1, 0, 0};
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

bool pieceValueGreater(int a, int b) {
  return pieceValue[pieceType(board[a])] > pieceValue[pieceType(board[b])];
}

void setupInitialPosition() {
  std::memset(board, 0, sizeof board);
  pieceList[BLACK].clear();
  pieceList[WHITE].clear();
  initAttackTables();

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
  nodes = 0;
  for (int side = BLACK; side <= WHITE; side++) {
    pieceCount[side] = 16;
    materialWeight[side] = 48;
  }
  initPawnFiles();
  for (int side = BLACK; side <= WHITE; side++) {
    kingRef[side].index = pieceList[side].head();
    kingRef[side].list = &pieceList[side];
  }
}

void resetBoard() {
  setupInitialPosition();
  for (int side = BLACK; side <= WHITE; side++) {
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

// ---- consistency check ---------------------------------------------------------

static bool listIsConsistent(int side) {
  const PieceList& list = pieceList[side];
  if (kingRef[side].list != &list || kingRef[side].index != list.head()) return false;
  if (board[list.square[list.head()]] != makePiece(KING, side)) return false;
  int linked = 0, weight = 0;
  bool pawnSeen = false;
  for (int s = list.head(), last = 0; s != 0; last = s, s = list.next[s]) {
    if (++linked > PieceList::MAX_SLOTS || s > list.size || list.prev[s] != last) return false;
    int sq = list.square[s];
    int piece = board[sq];
    if (!onBoard(sq) || piece == EMPTY || pieceColour(piece) != side) return false;
    if (pieceType(piece) == PAWN)
      pawnSeen = true;
    else if (pawnSeen)
      return false;
    weight += pieceWeight[pieceType(piece)];
  }
  int onBoardCount = 0;
  for (int sq = 0; sq < 120; sq++) {
    if (onBoard(sq) && board[sq] != EMPTY && pieceColour(board[sq]) == side) onBoardCount++;
  }
  return linked == list.count && linked == onBoardCount && linked == pieceCount[side] &&
         weight == materialWeight[side];
}

static bool tailIsConsistent(int side) {
  const PieceList& list = pieceList[side];
  int walked = 0;
  for (int s = list.tail(), last = 0; s != 0; last = s, s = list.prev[s]) {
    if (++walked > PieceList::MAX_SLOTS || list.next[s] != last) return false;
  }
  return walked == list.count;
}

static bool pawnTablesAreConsistent() {
  int rear[10][2], front[10][2];
  std::memcpy(rear, pawnRear, sizeof rear);
  std::memcpy(front, pawnFront, sizeof front);
  initPawnFiles();
  bool same =
      std::memcmp(rear, pawnRear, sizeof rear) == 0 && std::memcmp(front, pawnFront, sizeof front) == 0;
  std::memcpy(pawnRear, rear, sizeof rear);
  std::memcpy(pawnFront, front, sizeof front);
  for (int side = BLACK; side <= WHITE; side++) {
    if (rear[0][side] != 7 || rear[9][side] != 7 || front[0][side] != 0 || front[9][side] != 0) return false;
  }
  return same;
}

static bool rightsAndEnPassantAreConsistent() {
  const PlyRecord& rec = currentRecord();
  int castle = rec.castle;
  if (castle & ~CASTLE_ALL) return false;
  if ((castle & (CASTLE_WK | CASTLE_WQ)) && board[E1] != WHITE_KING) return false;
  if ((castle & (CASTLE_BK | CASTLE_BQ)) && board[E8] != BLACK_KING) return false;
  if ((castle & CASTLE_WK) && board[H1] != WHITE_ROOK) return false;
  if ((castle & CASTLE_WQ) && board[A1] != WHITE_ROOK) return false;
  if ((castle & CASTLE_BK) && board[H8] != BLACK_ROOK) return false;
  if ((castle & CASTLE_BQ) && board[A8] != BLACK_ROOK) return false;
  if (rec.epFile == 0) return true;
  if (rec.epFile > 8) return false;
  // the pawn that just made its double step stands beside a pawn of the side to move
  int file = rec.epFile - 1;
  int sq = wtm == WHITE ? makeSquare(file, 4) : makeSquare(file, 3);
  int own = makePiece(PAWN, wtm);
  return board[sq] == makePiece(PAWN, wtm ^ 1) && (board[sq - 1] == own || board[sq + 1] == own);
}

bool positionIsConsistent() {
  for (int i = 0; i < BOARD_CELLS; i++) {
    if (!onBoard(i) || i >= 120) {
      if (board[i] != EMPTY) return false;
    } else if (board[i] != EMPTY && (board[i] < BLACK_KING || board[i] > WHITE_PAWN)) {
      return false;
    }
  }
  for (int side = BLACK; side <= WHITE; side++) {
    if (!listIsConsistent(side) || !tailIsConsistent(side)) return false;
  }
  if (!pawnTablesAreConsistent() || !rightsAndEnPassantAreConsistent()) return false;
  if (hashKey != computeHashKey()) return false;
  int16_t opening = scoreOpening, endgame = scoreEndgame;
  recomputeScores();
  bool scoresMatch = opening == scoreOpening && endgame == scoreEndgame;
  scoreOpening = opening;
  scoreEndgame = endgame;
  return scoresMatch;
}
