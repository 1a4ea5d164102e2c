/*
 * Resets a position to the initial one and plays game moves for good, moving the ply records and
 * the key history down one place after each.
 */
#include "board/gameboard.h"

#include <cstring>

#include "board/makemove.h"
#include "board/position.h"
#include "board/psqt.h"
#include "board/zobrist.h"

Position::Position() { resetGameBoard(); }

// the new position's record becomes ply 0, the four below it the last game positions
void Position::shiftGameRecords() {
  std::memmove(&plyStack[0], &plyStack[1], (PLY_STACK_BASE + 2) * sizeof(PlyRecord));
  ply -= 1;
}

void Position::resetGameBoard() {
  resetBoard();
  recomputeScores();
  refreshHashKey();
  gamePly = 0;
}

ScoreCheck Position::makeGameMove(Move move) {
  makeMove(move);
  updateScoresForMove(move);
  // Taken before recomputeScores overwrites the running sums, so the caller can compare both.
  ScoreCheck check{scoreOpening, scoreEndgame, 0, 0};
  shiftGameRecords();
  recomputeScores();
  check.opening = scoreOpening;
  check.endgame = scoreEndgame;
  std::memmove(&keyHistory[0], &keyHistory[1], GAME_KEYS * sizeof(uint64_t));
  gamePly += 1;
  return check;
}
