/*
 * Turns the front end's level settings into a plan for one search, then uses that plan to pick the
 * root move to play. The setters clamp and store into shared atomics; nextStrengthPlan reads them,
 * and strengthPlanFor interpolates the level table. After the search, chooseCandidate adds random
 * pushes to the candidate scores, drawing only on the plan and the position key.
 */
#include "search/strength.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <iterator>

namespace {

// The map from a level to its settings, fitted by matches against
// stockfish at the same UCI_Elo (tools/calibrate.sh). Between two rows the
// node budget grows geometrically, the rest linearly.
struct LevelRow {
  int elo;
  double nodes;
  int candidates;
  int errorCp;
  int chancePercent;
  int maxLossCp;
  double timeFactor;
};

// clang-format off
constexpr LevelRow LEVELS[] = {
    // elo  nodes  lines error chance maxLoss time
    {1000,     30, 8,    700, 100,    250,    0.3},
    {1350,    150, 4,    200,  65,    150,    0.4},
    {1500,    800, 4,    105,  45,    110,    0.5},
    {1650,   2000, 4,     70,  40,     95,    0.6},
    {1800,  14000, 3,     30,  22,     60,    0.8},
    {2000, 400000, 2,     10,  10,     30,    1.0},
};
// clang-format on

std::atomic<bool> limited{false};
std::atomic<int> eloWanted{DEFAULT_LIMITED_ELO};
std::atomic<int> skillWanted{MAX_SKILL_LEVEL};
std::atomic<int64_t> seedWanted{0};

// The low bit is set, so the seed is never 0.
uint64_t clockSeed() { return uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()) | 1; }

uint64_t mix(uint64_t x) {
  x += 0x9e3779b97f4a7c15ULL;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
  return x ^ (x >> 31);
}

// a small generator for one choice
class Dice {
 public:
  explicit Dice(uint64_t seed) : state_(seed) {}
  // 0 .. n-1
  int below(int n) {
    state_ = mix(state_);
    return n <= 0 ? 0 : int(state_ % uint64_t(n));
  }

 private:
  uint64_t state_;
};

}  // namespace

// Finds the two rows around elo and blends them by t. For 1900, between 1800 and 2000, t is 0.5:
// 74833 nodes, 2 candidates, error 20, chance 16, loss limit 45, time factor 0.9.
StrengthPlan strengthPlanFor(int elo) {
  elo = std::clamp(elo, MIN_LIMITED_ELO, MAX_LIMITED_ELO);
  const LevelRow* hi = std::begin(LEVELS) + 1;
  while (hi + 1 != std::end(LEVELS) && hi->elo < elo) ++hi;
  const LevelRow& lo = *(hi - 1);
  const double t = double(elo - lo.elo) / double(hi->elo - lo.elo);
  const auto between = [t](double a, double b) { return a + (b - a) * t; };
  StrengthPlan plan;
  plan.active = true;
  plan.elo = elo;
  plan.nodeBudget = uint64_t(std::llround(lo.nodes * std::pow(hi->nodes / lo.nodes, t)));
  plan.candidates = t < 0.5 ? lo.candidates : hi->candidates;
  plan.errorCp = int(std::lround(between(lo.errorCp, hi->errorCp)));
  plan.chancePercent = int(std::lround(between(lo.chancePercent, hi->chancePercent)));
  plan.maxLossCp = int(std::lround(between(lo.maxLossCp, hi->maxLossCp)));
  plan.timeFactor = between(lo.timeFactor, hi->timeFactor);
  // Read once, so the test and the use see the same value.
  const int64_t seed = seedWanted;
  plan.seed = seed == 0 ? clockSeed() : mix(uint64_t(seed));
  return plan;
}

void setLimitStrength(bool on) { limited = on; }

void setLimitedElo(int64_t elo) {
  eloWanted = int(std::clamp<int64_t>(elo, MIN_LIMITED_ELO, MAX_LIMITED_ELO));
}

void setSkillLevel(int64_t level) { skillWanted = int(std::clamp<int64_t>(level, 0, MAX_SKILL_LEVEL)); }

void setStrengthSeed(int64_t seed) { seedWanted = std::clamp<int64_t>(seed, 0, MAX_STRENGTH_SEED); }

bool limitStrength() { return limited; }

int limitedElo() { return eloWanted; }

int strengthInForce() {
  if (limited) return eloWanted;
  const int skill = skillWanted;
  if (skill >= MAX_SKILL_LEVEL) return 0;
  // Multiplied before dividing, to keep integer precision: skill 10 gives 1500, skill 19 gives
  // 1950.
  return MIN_LIMITED_ELO + (MAX_LIMITED_ELO - MIN_LIMITED_ELO) * skill / MAX_SKILL_LEVEL;
}

StrengthPlan nextStrengthPlan() {
  const int elo = strengthInForce();
  return elo == 0 ? StrengthPlan{} : strengthPlanFor(elo);
}

// Returns 0, the best line, unless the dice decide otherwise; candidates[0] must hold the best
// score.
int chooseCandidate(const StrengthPlan& plan, uint64_t positionKey, const StrengthCandidate* candidates,
                    int count) {
  if (count <= 1 || plan.errorCp <= 0) return 0;
  Dice dice(plan.seed ^ mix(positionKey));
  if (dice.below(100) >= plan.chancePercent) return 0;
  const int best = candidates[0].score;
  // The best gets a push too: with errorCp 20, 50 pushed by 3 loses to 40 pushed by 15.
  int chosen = 0, chosenValue = best + dice.below(plan.errorCp + 1);
  for (int i = 1; i < count; ++i) {
    const int score = candidates[i].score;
    // into a mate, or a loss a weaker player would see at once
    if (score < -MATE_BOUND && best >= -MATE_BOUND) continue;
    // Skipped candidates draw no number, so this test must stay ahead of the dice for a fixed seed
    // to repeat its choices.
    if (best - score > plan.maxLossCp) continue;
    const int value = score + dice.below(plan.errorCp + 1);
    // On equal values the earlier candidate stays.
    if (value > chosenValue) {
      chosen = i;
      chosenValue = value;
    }
  }
  return chosen;
}
