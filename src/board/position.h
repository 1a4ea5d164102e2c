// The one position the whole engine works on: the 0x88 board, the linked
// piece lists, the ply stack of undo records, counters and pawn-file tables.
#pragma once

#include <bit>
#include <cstdint>

#include "types.h"

// Circular doubly linked list of one side's pieces; slot 0 is the sentinel.
// A slot belongs to one piece for as long as the position lives.
class PieceList {
 public:
  static constexpr int MAX_SLOTS = 32;

  uint8_t square[34];
  uint8_t next[33];
  uint8_t prev[33];
  uint8_t size;
  uint8_t count;

  int head() const { return next[0]; }
  int tail() const { return prev[0]; }

  void clear();
  void pushFront(int sq);
  void pushBack(int sq);
  // an unlinked slot keeps its own links, so relink puts it back in place
  void unlink(int s) {
    prev[next[s]] = prev[s];
    next[prev[s]] = next[s];
    count--;
  }
  void relink(int s) {
    prev[next[s]] = uint8_t(s);
    next[prev[s]] = uint8_t(s);
    count++;
  }
  void moveAfter(int s, int t) {
    prev[next[s]] = prev[s];
    next[prev[s]] = next[s];
    int after = next[t];
    next[s] = uint8_t(after);
    prev[s] = uint8_t(t);
    prev[after] = uint8_t(s);
    next[t] = uint8_t(s);
  }
  // An unlinked slot's old neighbour no longer points back at it (slots are
  // relinked strictly in reverse order).
  bool isLinked(int s) const { return s >= 1 && s <= size && next[prev[s]] == s; }
  template <class Greater>
  void sort(Greater greater);

 private:
  void swapWithPrev(int cur);
};

struct PieceRef {
  uint8_t index;
  PieceList* list;
};

struct PlyRecord {
  uint8_t captured;
  uint8_t capturedSlot;
  uint8_t from;
  uint8_t castle;
  uint8_t rookSlot;
  uint8_t epFile;
  uint8_t promoPrev;
  uint16_t savedReversible;
  uint8_t to;  // 0xFF: a null move was made from this position
  int16_t savedOpening;
  int16_t savedEndgame;
};

constexpr int NULL_MOVE_MARK = 0xFF;
constexpr int PLY_STACK_BASE = 4;  // records of the last four game positions sit below ply 0
constexpr int PLY_STACK_SIZE = MAX_PLY + PLY_STACK_BASE;

// castling right bits of PlyRecord::castle
constexpr int CASTLE_WK = 1, CASTLE_WQ = 2, CASTLE_BK = 4, CASTLE_BQ = 8, CASTLE_ALL = 15;

extern constinit thread_local uint8_t board[BOARD_CELLS];
extern constinit thread_local PieceList pieceList[2];
extern constinit thread_local PieceRef kingRef[2];
extern constinit thread_local int wtm;
extern constinit thread_local PlyRecord plyStack[PLY_STACK_SIZE];
extern constinit thread_local int ply;
// plies since the last capture or pawn move: the fifty-move count. It stops
// at its top instead of wrapping.
extern constinit thread_local uint16_t reversibleCount;
// The ply just after the latest null move on the search path: no position
// before it can repeat, since the null move made no move. Far below ply 0
// while no null move is on the path.
extern constinit thread_local int repetitionFloor;
constexpr int NO_REPETITION_FLOOR = -(1 << 16);
extern constinit thread_local int gamePly;
extern constinit thread_local int pieceCount[2];
extern constinit thread_local int materialWeight[2];
// [file + 1][side], relative ranks; entries 0 and 9 are sentinels
extern constinit thread_local int pawnRear[10][2];
extern constinit thread_local int pawnFront[10][2];

// constant piece tables, indexed by type (0..6)
extern const int16_t pieceValue[7];
extern const int16_t seeValue[7];
extern const uint8_t pieceWeight[7];
extern const uint8_t isSlider[7];
extern const int pieceDirs[7][8];
extern const int dirCount[7];

inline PlyRecord& currentRecord() { return plyStack[ply + PLY_STACK_BASE]; }
inline PlyRecord& previousRecord() { return plyStack[ply + PLY_STACK_BASE - 1]; }
inline int kingSquare(int side) { return kingRef[side].list->square[kingRef[side].index]; }

bool pieceValueGreater(int a, int b);
void setupInitialPosition();
void resetBoard();
void initPawnFiles();
// recompute pawnRear/pawnFront of one file for one side from the board:
// the side's pawns on ranks 2 to 7 of the file as bits, read without a branch
inline void updatePawnFile(int file, int side) {
  const int pawn = makePiece(PAWN, side);
  const uint8_t* cells = board + file;
  unsigned ranks = 0;  // bit r - 1 for a pawn on rank index r (1..6)
  for (int r = 1; r <= 6; r++) ranks |= unsigned(cells[16 * r] == pawn) << (r - 1);
  if (ranks == 0) {
    pawnRear[file + 1][side] = 7;
    pawnFront[file + 1][side] = 0;
    return;
  }
  const int lowest = std::countr_zero(ranks) + 1, highest = int(std::bit_width(ranks));
  pawnRear[file + 1][side] = side == WHITE ? lowest : 7 - highest;
  pawnFront[file + 1][side] = side == WHITE ? highest : 7 - lowest;
}

template <class Greater>
void PieceList::sort(Greater greater) {
  if (count <= 1) return;
  bool exchanged = true;
  while (exchanged) {
    exchanged = false;
    int cur = tail();
    while (cur != head()) {
      int p = prev[cur];
      if (greater(square[cur], square[p])) {
        swapWithPrev(cur);
        exchanged = true;
      } else {
        cur = p;
      }
    }
  }
}
