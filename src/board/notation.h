// Move text: coordinate notation in and out, and the short algebraic form of
// XBoard thinking lines.
#pragma once

#include <string>

#include "types.h"

// by the promotion field: queen, knight, rook, bishop
constexpr char PROMOTION_LETTERS[] = " qnrb";

std::string squareText(int sq);
// "e7e8q": from, to and the promotion field's letter, if any
std::string coordinateText(int from, int to, int promo);
void moveToText(Move move, int side, char out[6]);
std::string moveText(Move move, int side);
// what short algebraic notation needs to tell the mover from its twins
std::string disambiguation(Move move);
// a line of moves from the current position, each followed by a space, up
// to its first move that is not legal where it is played: in coordinates,
// or in the short algebraic form
std::string pvText(const Move* moves, int length, bool coordinates);
// how many leading moves of the line are legal where they are played
int legalLineLength(const Move* moves, int length);
