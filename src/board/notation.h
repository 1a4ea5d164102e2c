// Move text: coordinate notation in and out, short algebraic notation for
// XBoard thinking lines, and playMove, which plays a move on the game board.
#pragma once

#include <string>

#include "types.h"

void moveToText(Move move, int side, char out[6]);
std::string moveText(Move move, int side);
// what short algebraic notation needs to tell the mover from its twins
std::string disambiguation(Move move);
// the principal variation of ply index, each move followed by a space
std::string pvText(int index);
bool playMove(const std::string& text);
