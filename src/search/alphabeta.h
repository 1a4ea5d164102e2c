// Principal-variation alpha-beta with check extension, mate-distance
// pruning, futility, null move and late-move reductions.
#pragma once

int alphaBeta(int depth, int alpha, int beta, bool afterNullMove, int reduction);
bool tryNullMove(int depth, int beta, bool inCheck);
bool futilityPrune(int depth, int beta);
