// Static exchange evaluation on the live board, with x-rays.
#pragma once

#include "types.h"

int see(Move move);
int leastValuableAttacker(int target);
