// The full static evaluation of a position: pawn structure and passed pawns,
// king safety, trapped rooks and blocked bishops added onto the running sums,
// then the endgame rules, the bishop pair and the blend by phase. The pawn
// facts of recent pawn structures are cached, in a cache that each search
// worker keeps for itself.
#pragma once

#include <cstdint>
#include <memory>

#include "board/position.h"

// The king distance of two squares from their 0x88 difference.
constexpr int distanceOfDifference(int d) {
  const int file = d & 7, rank = d >> 4;
  if (d & 8) return 8 - file > rank + 1 ? 8 - file : rank + 1;
  return file > rank ? file : rank;
}
struct KingDistanceTable {
  uint8_t at[120];
  constexpr KingDistanceTable() : at() {
    for (int d = 0; d < 120; d++) at[d] = uint8_t(distanceOfDifference(d));
  }
};
inline constexpr KingDistanceTable kingDistance;
inline int squareDistance(int a, int b) { return kingDistance.at[a > b ? a - b : b - a]; }

struct PawnEntry;
class PawnCache {
 public:
  static constexpr int BITS = 10;
  static constexpr int SIZE = 1 << BITS;
  PawnCache();
  ~PawnCache();
  PawnCache(const PawnCache&) = delete;
  PawnCache& operator=(const PawnCache&) = delete;
  PawnEntry& entry(uint64_t index);

 private:
  std::unique_ptr<PawnEntry[]> entries_;
};

// the score from the point of view of the side that made the last move; the
// running sums go into the current ply record first, as before any make
int evaluate(Position& pos, PawnCache& cache);
bool isPassedPawn(const Position& pos, int file, int side);

// A term for one side as that side's bonus (positive) or penalty, in the
// opening and the endgame sum. The pieces are exposed for the eval tests.
struct TermScore {
  int opening = 0;
  int endgame = 0;
};
enum class EvalTerm { Pawns, KingSafety, TrappedRook, BlockedBishops };
TermScore evalTerm(const Position& pos, EvalTerm term, int side);
// both running sums with every term, endgame rule and bonus, before the blend
TermScore evaluatedSums(const Position& pos, PawnCache& cache);
// pieces of one code standing together after the king: 0, 1 or 2
int countPieces(const Position& pos, int code);
// pawn cover in front of the side's king, class 0 (safest) to 7
int kingShelter(const Position& pos, int side);
// square rule: the enemy king cannot catch a pawn `distance` steps from promotion
bool isUnstoppable(const Position& pos, int file, int distance, int side);
