/*
 * Walks the legal move tree depth first, making each generated move, descending if it proves
 * legal, and unmaking it either way.
 */
#include "board/perft.h"

#include "board/attacks.h"
#include "board/legality.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/psqt.h"

static_assert(DEEPEST_PERFT == MAX_PLY - 1, "a perft from ply 0 reaches the last ply record");

uint64_t Position::perft(int depth) {
  if (depth <= 0) return 0;
  // The running sums must be recorded before any make, including those inside countLegalMoves.
  saveScores();
  if (depth == 1) return uint64_t(countLegalMoves());
  const bool inCheck = sideToMoveInCheck();
  Move list[MAX_MOVES];
  const int n = generateMoves(list);
  uint64_t leaves = 0;
  for (int i = 0; i < n; i++) {
    const Move m = list[i];
    makeMove(m);
    if (isLegal(m, inCheck)) leaves += perft(depth - 1);
    unmakeMove(m);
  }
  return leaves;
}
