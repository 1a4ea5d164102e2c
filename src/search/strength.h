// Playing strength below the engine's own: UCI_LimitStrength with UCI_Elo,
// Skill Level, or the console's elo N. A limited search is a smaller one (a
// node budget that grows with the level, on one thread) that keeps a few
// candidate lines, and the move played is now and then not the best of them
// but one close to it, by an error that shrinks as the level rises. A
// candidate that falls into a mate, or loses far more than the error allows
// (a piece left hanging), is never chosen. The choice draws from a generator
// seeded by the seed and the position alone, so that a fixed seed repeats
// every move.
#pragma once

#include <cstdint>

#include "types.h"

// the range of UCI_Elo, on the scale of Debian's stockfish's UCI_Elo
constexpr int MIN_LIMITED_ELO = 1000;
constexpr int MAX_LIMITED_ELO = 2000;
constexpr int DEFAULT_LIMITED_ELO = 1500;
// Skill Level: 0 is MIN_LIMITED_ELO, 19 just below MAX_LIMITED_ELO, 20 full strength
constexpr int MAX_SKILL_LEVEL = 20;
constexpr int64_t MAX_STRENGTH_SEED = 2147483647;

// What a search at a level does. active false: full strength, nothing changes.
struct StrengthPlan {
  bool active = false;
  int elo = 0;
  uint64_t nodeBudget = 0;  // the search stops at this many nodes, once an iteration has given lines
  int candidates = 1;       // the lines searched for the choice
  int errorCp = 0;          // the largest push a candidate's score gets from the dice
  int chancePercent = 0;    // how often the dice are thrown at all
  int maxLossCp = 0;        // a candidate further below the best is never chosen
  double timeFactor = 1.0;  // the part of the clock's share the search may use
  uint64_t seed = 0;
};

// the plan of a level, clamped to the range
StrengthPlan strengthPlanFor(int elo);

// the front end's settings: the plan the next search gets
void setLimitStrength(bool on);
void setLimitedElo(int64_t elo);
void setSkillLevel(int64_t level);
// 0: each search seeds from the clock; any other number repeats the choices
void setStrengthSeed(int64_t seed);
bool limitStrength();
int limitedElo();
// the level in force: UCI_Elo when UCI_LimitStrength is on, else Skill
// Level's below 20, else none (0)
int strengthInForce();
StrengthPlan nextStrengthPlan();

// One candidate line at the root, best first.
struct StrengthCandidate {
  Move move;
  int score;
};
// The index of the candidate to play: the best unless the dice, drawn from
// the seed and the position's key, push another within the plan's limits
// above it.
int chooseCandidate(const StrengthPlan& plan, uint64_t positionKey, const StrengthCandidate* candidates,
                    int count);
