// The staged move picker: the hash move before anything is generated, then
// the generated moves best first by selection.
#pragma once

#include "hash/transtable.h"
#include "types.h"


Move nextMove(Move* list, int index, int& count, bool& hashMoveFlag, const HashEntry* entry, int side,
              bool capturesOnly);
bool isHashMoveValid(Move& move, int side);
