// The full static evaluation: positional terms added onto the running sums,
// endgame rules, the bishop pair and the blend by phase; the eval command.
#pragma once

#include <string>

// the score from the point of view of the side that made the last move
int evaluate();
bool isPassedPawn(int file, int side);
void evalCommand(const std::string& rest);

// pieces of one code standing together after the king: 0, 1 or 2
int countPieces(int code);
// pawn cover in front of the side's king, class 0 (safest) to 7
int kingShelter(int side);
// square rule: the enemy king cannot catch a pawn `distance` steps from promotion
bool isUnstoppable(int file, int distance, int side);
