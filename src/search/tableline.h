// Whole lines from the table: a principal variation cut short where a table
// entry ended the search goes on with the moves the table holds, as far as
// the depth it was searched to, or to the mate its score claims. It only
// reads the table and works on a copy of the position: nothing the search
// counts or stores changes.
#pragma once

#include "board/position.h"
#include "types.h"

// the plies a line with this score, searched to this depth, should reach:
// the plies to the mate for a mate score, the depth otherwise
int lineTarget(int score, int depth);

// Follows the table from the position at the end of line[0..length) (its
// legal part), each stored move checked against the legal moves there, until
// the line has target moves or the capacity, or an entry is missing, or the
// line repeats a position of the game or of itself, or reaches the
// fifty-move count, mate or stalemate. line has room for capacity moves;
// returns the new length, never shorter than the legal part of the old one.
int extendLineFromTable(const Position& root, Move* line, int length, int target, int capacity);
