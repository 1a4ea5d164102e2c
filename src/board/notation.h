// Move text: coordinate notation in and out, short algebraic notation for
// XBoard thinking lines, and playMove, which plays a move on the game board.
#pragma once

#include <string>

#include "types.h"

void moveToText(Move move, int side, char out[6]);
std::string moveText(Move move, int side);
// what short algebraic notation needs to tell the mover from its twins
std::string disambiguation(Move move);
// the principal variation of ply index, each move followed by a space, up
// to its first move that is not legal where it is played; in coordinates
// or in short algebraic notation, or as the protocol mode says
std::string pvText(int index, bool coordinates);
std::string pvText(int index);
// how many leading moves of that variation are legal where they are played
int legalPvLength(int index);
bool playMove(const std::string& text);
