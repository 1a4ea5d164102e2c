// A copy of the whole position state of one thread: what a search thread
// takes over from the game board before it searches. Every search thread
// has a position of its own; the front end's is the game board.
#pragma once

#include <cstdint>

#include "board/position.h"
#include "board/zobrist.h"

struct PositionSnapshot {
  uint8_t board[BOARD_CELLS];
  PieceList lists[2];
  uint8_t kingSlots[2];
  int wtm;
  PlyRecord plyStack[PLY_STACK_SIZE];
  int ply;
  uint16_t reversibleCount;
  int repetitionFloor;
  int gamePly;
  int pieceCount[2], materialWeight[2];
  int pawnRear[10][2], pawnFront[10][2];
  int16_t scoreOpening, scoreEndgame;
  uint64_t hashKey;
  uint64_t keyHistory[KEY_HISTORY_SIZE];
};

// this thread's position into the copy
void takeSnapshot(PositionSnapshot& copy);
// this thread's position becomes the copy's, the king references its own lists
void restoreSnapshot(const PositionSnapshot& copy);
