/*
 * Copies the calling thread's position state into a PositionSnapshot and back, so that one thread
 * can take over another's position. The two functions mirror each other field by field: state
 * added to one must be added to the other and to the struct, or a restored thread keeps its old
 * value.
 */
#include "board/snapshot.h"

#include <cstring>

#include "board/psqt.h"

void takeSnapshot(PositionSnapshot& c) {
  std::memcpy(c.board, board, sizeof board);
  std::memcpy(c.lists, pieceList, sizeof pieceList);
  // A king reference also points at its own thread's list, so only the slot index is kept.
  for (int side = BLACK; side <= WHITE; side++) c.kingSlots[side] = kingRef[side].index;
  c.wtm = wtm;
  std::memcpy(c.plyStack, plyStack, sizeof plyStack);
  c.ply = ply;
  c.reversibleCount = reversibleCount;
  c.repetitionFloor = repetitionFloor;
  c.gamePly = gamePly;
  std::memcpy(c.pieceCount, pieceCount, sizeof pieceCount);
  std::memcpy(c.materialWeight, materialWeight, sizeof materialWeight);
  std::memcpy(c.pawnRear, pawnRear, sizeof pawnRear);
  std::memcpy(c.pawnFront, pawnFront, sizeof pawnFront);
  c.scoreOpening = scoreOpening;
  c.scoreEndgame = scoreEndgame;
  c.hashKey = hashKey;
  std::memcpy(c.keyHistory, keyHistory, sizeof keyHistory);
}

void restoreSnapshot(const PositionSnapshot& c) {
  std::memcpy(board, c.board, sizeof board);
  std::memcpy(pieceList, c.lists, sizeof pieceList);
  // The pointer is rebuilt to this thread's pieceList; a copied one would still lead to the other
  // thread's lists.
  for (int side = BLACK; side <= WHITE; side++) kingRef[side] = {c.kingSlots[side], &pieceList[side]};
  wtm = c.wtm;
  std::memcpy(plyStack, c.plyStack, sizeof plyStack);
  ply = c.ply;
  reversibleCount = c.reversibleCount;
  repetitionFloor = c.repetitionFloor;
  gamePly = c.gamePly;
  std::memcpy(pieceCount, c.pieceCount, sizeof pieceCount);
  std::memcpy(materialWeight, c.materialWeight, sizeof materialWeight);
  std::memcpy(pawnRear, c.pawnRear, sizeof pawnRear);
  std::memcpy(pawnFront, c.pawnFront, sizeof pawnFront);
  scoreOpening = c.scoreOpening;
  scoreEndgame = c.scoreEndgame;
  hashKey = c.hashKey;
  std::memcpy(keyHistory, c.keyHistory, sizeof keyHistory);
}
