// Static exchange evaluation on the live board: capturers are lifted off
// their squares and lists so that x-ray attackers behind them join in, and
// everything is put back before the answer is returned.
#pragma once

#include "types.h"

int see(Move move);
int leastValuableAttacker(int target);
