#include "timectl/timecontrol.h"

#include <algorithm>
#include <chrono>
#include <limits>

#include "board/position.h"
#include "flags.h"
#include "timectl/timer.h"

int32_t depthLimit = NO_DEPTH_LIMIT;
int32_t nodeLimit = 0;
int32_t movesPerSession = 0;
double baseTime = 0.0;
double incrementTime = 0.0;
double timeLeft = 0.0;
bool timeReceived = false;
bool baseIsPeriod = false;

int32_t movesToGo = 0;
double timeToThink = 0.0;
std::atomic<bool> timeExact{false};
double searchStartTime = 0.0;
double timeSpent = 0.0;
std::atomic<double> moveOverhead{0.0};

namespace {
constexpr double UNLIMITED_TIME = std::numeric_limits<double>::infinity();
constexpr double DEFAULT_GAME_TIME = 300000000.0;  // five minutes
constexpr int32_t GAME_MOVES_TO_GO = 32;           // a whole game is planned as this many moves
constexpr int32_t EXACT_MOVES_TO_GO = 8;           // this close to the time control, use full shares
constexpr int32_t NEW_PERIOD_LOOSE_MOVES = 5;      // a new period with more moves than this is loose again
constexpr double SUDDEN_DEATH_PANIC = 0.25;        // less than this part of the base time left: exact
constexpr double HALF_SHARE = 0.5;
constexpr double HARD_LIMIT_FACTOR = 10.0;  // a loose search is cut at this many shares
constexpr double LATE_PONDERHIT_FACTOR = 5.0;
constexpr uint64_t POLLS_PER_CLOCK_READ_MASK = 8191;  // loose mode reads the clock every 16th poll
constexpr uint64_t POLL_INTERVAL = 512;

// ponderHit runs on the main thread while the search runs: it reads these
// copies, which the search thread publishes, instead of the timer's fields
std::atomic<double> ponderShare{std::numeric_limits<double>::infinity()};
std::atomic<double> ponderStart{0.0};

double clockMicros() {
  using namespace std::chrono;
  return duration<double, std::micro>(steady_clock::now().time_since_epoch()).count();
}

// the moves of the current period already played (k) and those still to go
int32_t periodMovesPlayed() {
  if (movesPerSession == 0) {
    movesToGo = GAME_MOVES_TO_GO;
    return gamePly / 2;
  }
  const int32_t played = (gamePly / 2) % movesPerSession;
  movesToGo = uciMode ? movesPerSession : movesPerSession - played;
  return played;
}

// st, movetime and sn: a base of 0 that no clock's period gave
bool fixedTimePerMove() { return baseTime == 0.0 && !baseIsPeriod; }

// st and movetime: the time per move itself is given, in incrementTime
bool givenTimePerMove() { return fixedTimePerMove() && movesPerSession == 1; }

// never plan past the clock: what the increment or a last-move share
// promises may be more than is left
double cappedByClock(double share, double clock) {
  if (fixedTimePerMove()) return share;  // no clock to run out
  return std::min(share, std::max(0.0, clock - TIME_RESERVE));
}
}  // namespace

void setTimeDefaults() {
  depthLimit = NO_DEPTH_LIMIT;
  movesPerSession = 0;
  nodeLimit = 0;
  timeReceived = false;
  baseIsPeriod = false;
  baseTime = DEFAULT_GAME_TIME;
  timeLeft = DEFAULT_GAME_TIME;
  incrementTime = 0.0;
}

void computeTimeToThink() {
  double t = timeLeft;
  if (!timeReceived) t -= timeSpent;
  // a clock the front end sent below zero has nothing left; only our own
  // bookkeeping turns a deficit round
  if (!(t > 0.0)) t = timeReceived ? 0.0 : -t;
  timeLeft = t;

  const int32_t played = periodMovesPlayed();
  double divisor = movesToGo;
  const bool fixed = fixedTimePerMove();
  if (fixed) {
    movesToGo = 1;
    divisor = 1.0;
    timeExact = true;
  } else if (!timeExact) {
    const bool suddenDeathPanic =
        incrementTime == 0.0 && movesPerSession == 0 && t < baseTime * SUDDEN_DEATH_PANIC;
    if (movesToGo <= EXACT_MOVES_TO_GO || suddenDeathPanic) timeExact = true;
  }

  if (played == 0 && gamePly >= 2) {
    if (!timeReceived) {
      t += baseTime;
      timeLeft = t;
    }
    if (movesToGo > NEW_PERIOD_LOOSE_MOVES) timeExact = false;
  }
  if (!timeReceived) {
    t += incrementTime;
    timeLeft = t;
  }

  timeToThink = t / divisor;
  if (movesToGo != 1 && !timeExact) {
    timeToThink = t / divisor * HALF_SHARE;
  } else if (incrementTime != 0.0 && !fixed) {
    timeToThink = incrementTime;
  }
  timeToThink = cappedByClock(timeToThink, t);
  // a fixed time per move is that time, whatever the clock says and however
  // long the search before took: no carry-over in either direction
  if (givenTimePerMove()) timeToThink = incrementTime;
  if (const double overhead = moveOverhead; overhead > 0.0)
    timeToThink = std::max(0.0, timeToThink - overhead);
  timeReceived = false;

  ponderStart = clockMicros();
  ponderShare = timeToThink;
}

void checkLimits(uint64_t nodes, uint64_t nodesAllThreads) {
  if (nodeLimit > 0 && nodesAllThreads + POLL_INTERVAL >= static_cast<uint64_t>(nodeLimit)) stopSearch = true;
  if (analyzeMode || pondering) return;
  if (timeExact) {
    const double elapsed = searchTimer.elapsedMicros() - searchStartTime;
    timeSpent = elapsed;
    if (elapsed >= timeToThink - STOP_MARGIN) stopSearch = true;
  } else if ((nodes & POLLS_PER_CLOCK_READ_MASK) == POLLS_PER_CLOCK_READ_MASK) {
    const double elapsed = searchTimer.elapsedMicros() - searchStartTime;
    timeSpent = elapsed;
    if (elapsed >= HARD_LIMIT_FACTOR * timeToThink - STOP_MARGIN) stopSearch = true;
  }
}

// a late ponderhit switches to exact mode and ends pondering as well, so the
// next poll finds the share already spent and the search ends at once
void ponderHit() {
  const double elapsed = clockMicros() - ponderStart.load();
  if (elapsed >= LATE_PONDERHIT_FACTOR * ponderShare.load()) timeExact = true;
  pondering = false;
}

void startSearchClock() {
  searchTimer.start();
  searchStartTime = searchTimer.elapsedMicros();
}

double elapsedSearchMicros() { return searchTimer.elapsedMicros() - searchStartTime; }

double noteTimeSpent() {
  timeSpent = elapsedSearchMicros();
  return timeSpent;
}

void stopSearchClock() { searchTimer.stop(); }

void leaveExactMode() { timeExact = false; }

void resetTimeUsage() {
  timeExact = false;
  timeSpent = 0.0;
}

void clearTimeSpent() { timeSpent = 0.0; }

void restartClockForPosition() {
  timeSpent = 0.0;
  timeLeft = baseTime;
}

// ---- the settings the front ends send ------------------------------------------

void setLevel(int32_t moves, double baseMicros, double incrementMicros) {
  movesPerSession = moves;
  nodeLimit = 0;
  baseTime = baseMicros;
  baseIsPeriod = true;
  timeLeft = baseTime;
  incrementTime = incrementMicros;
}

void setNodeLimit(int32_t limit) {
  baseTime = 0.0;
  baseIsPeriod = false;
  movesPerSession = 0;
  incrementTime = 0.0;
  nodeLimit = limit;
}

void setFixedMoveTime(double micros) {
  setGoMoveTime(micros);
  nodeLimit = 0;
}

void setGoMoveTime(double micros) {
  baseTime = 0.0;
  baseIsPeriod = false;
  movesPerSession = 1;
  incrementTime = micros;
  timeLeft = 0.0;
}

void setDepthLimit(int32_t limit) { depthLimit = limit; }

void setClockTime(double micros) {
  timeLeft = micros;
  timeReceived = true;
}

void clearGoLimits() {
  movesPerSession = 0;
  incrementTime = 0.0;
  nodeLimit = 0;
  depthLimit = NO_DEPTH_LIMIT;
  timeExact = false;
}

void setGoClock(double micros) {
  nodeLimit = 0;
  depthLimit = NO_DEPTH_LIMIT;
  timeReceived = true;
  baseIsPeriod = true;
  baseTime = timeLeft = micros;
}

void setIncrement(double micros) { incrementTime = micros; }

void setMovesPerSession(int32_t moves) { movesPerSession = moves; }

void setGoDepth(int32_t limit) {
  nodeLimit = 0;
  baseTime = timeLeft = UNLIMITED_TIME;
  depthLimit = limit;
}

void setDepthOnlySearch(int32_t depth) {
  depthLimit = depth;
  nodeLimit = 0;
  movesPerSession = 0;
  baseTime = UNLIMITED_TIME;
  incrementTime = 0.0;
  timeLeft = baseTime;
  timeReceived = true;
}

void setGoNodes(int32_t limit) {
  baseTime = timeLeft = UNLIMITED_TIME;
  depthLimit = NO_DEPTH_LIMIT;
  nodeLimit = limit;
}

void armPonderClock() {
  ponderShare = std::numeric_limits<double>::infinity();
  ponderStart = clockMicros();
}
