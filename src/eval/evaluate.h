// The full static evaluation: positional terms added onto the running sums,
// endgame rules, the bishop pair and the blend by phase; the eval command.
#pragma once

#include <string>

// the score from the point of view of the side that made the last move
int evaluate();
bool isPassedPawn(int file, int side);
void evalCommand(const std::string& rest);
