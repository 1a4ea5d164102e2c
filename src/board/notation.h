// Move text: coordinate notation in and out, and the short algebraic form of
// XBoard thinking lines; the forms that read the board are members of the
// position (notation.cpp).
#pragma once

#include <string>

#include "board/position.h"
#include "types.h"

// by the promotion field: queen, knight, rook, bishop
constexpr char PROMOTION_LETTERS[] = " qnrb";

std::string squareText(int sq);
// "e7e8q": from, to and the promotion field's letter, if any
std::string coordinateText(int from, int to, int promo);
