// Static exchange evaluation on the live board: capturers are lifted off
// their squares so that x-ray attackers behind them join in, and every
// square is put back before the answer is returned. The pieces that bear on
// the target are gathered once per exchange; each step then picks the
// cheapest of them whose line is open.
#pragma once

#include "types.h"

int see(Move move);
int leastValuableAttacker(int target);
