// The full static evaluation: pawn structure and passed pawns, king safety,
// trapped rooks and blocked bishops added onto the running sums, then the
// endgame rules, the bishop pair and the blend by phase.
#pragma once

#include <cstdint>

extern uint8_t kingDistance[120];
inline int squareDistance(int a, int b) { return kingDistance[a > b ? a - b : b - a]; }

// the evaluation's part of start-up: the king-distance table
void initEval();

// the score from the point of view of the side that made the last move
int evaluate();
bool isPassedPawn(int file, int side);

// A term for one side as that side's bonus (positive) or penalty, in the
// opening and the endgame sum. The pieces are exposed for the eval tests.
struct TermScore {
  int opening = 0;
  int endgame = 0;
};
enum class EvalTerm { Pawns, KingSafety, TrappedRook, BlockedBishops };
TermScore evalTerm(EvalTerm term, int side);
// both running sums with every term, endgame rule and bonus, before the blend
TermScore evaluatedSums();
// pieces of one code standing together after the king: 0, 1 or 2
int countPieces(int code);
// pawn cover in front of the side's king, class 0 (safest) to 7
int kingShelter(int side);
// square rule: the enemy king cannot catch a pawn `distance` steps from promotion
bool isUnstoppable(int file, int distance, int side);
