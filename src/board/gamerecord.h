// The game record: the position the game started from and the moves played
// on the game board since. Moves are taken back by setting up the start
// again and replaying the rest, so the keys, the repetition history, the
// fifty-move count and the move number come out as they were.
#pragma once

#include <string>

// a new game from the initial position or from a FEN (the text as given)
void startRecordFromInitial();
void startRecordFromFen(const std::string& fen);
// a move playMove has just played on the game board, as it was written
void recordGameMove(const std::string& text);
int recordedMoveCount();
// takes back the last count moves, or as many as there are; the clock
// settings stay as they are. False when there was nothing to take back.
bool takeBackMoves(int count);
