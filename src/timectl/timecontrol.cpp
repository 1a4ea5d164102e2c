#include "timectl/timecontrol.h"

#include <algorithm>
#include <chrono>
#include <limits>

#include "board/position.h"
#include "flags.h"
#include "timectl/timer.h"

namespace {
constinit TimeSettings settings;
// the running search's clock
Timer searchTimer;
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

}  // namespace

const TimeSettings& timeSettings = settings;

namespace {

// ponderHit runs on the main thread while the search runs: it reads these
// copies, which the search thread publishes, instead of the timer's fields
std::atomic<double> ponderShare{std::numeric_limits<double>::infinity()};
std::atomic<double> ponderStart{0.0};
// An XBoard ponder hit: the clock the front end sent while the engine
// pondered is the engine's own now, and the search answers by this moment
// (steady-clock microseconds) whatever its share said.
std::atomic<double> hitDeadline{std::numeric_limits<double>::infinity()};

double clockMicros() {
  using namespace std::chrono;
  return duration<double, std::micro>(steady_clock::now().time_since_epoch()).count();
}

// the moves of the current period already played (k) and those still to go
int32_t periodMovesPlayed(int gamePly) {
  if (settings.movesPerSession == 0) {
    settings.movesToGo = GAME_MOVES_TO_GO;
    return gamePly / 2;
  }
  const int32_t played = (gamePly / 2) % settings.movesPerSession;
  settings.movesToGo = uciMode ? settings.movesPerSession : settings.movesPerSession - played;
  return played;
}

// st, movetime and sn: a base of 0 that no clock's period gave
bool fixedTimePerMove() { return settings.baseTime == 0.0 && !settings.baseIsPeriod; }

// st and movetime: the time per move itself is given, in incrementTime
bool givenTimePerMove() { return fixedTimePerMove() && settings.movesPerSession == 1; }

// never plan past the clock: what the increment or a last-move share
// promises may be more than is left
double cappedByClock(double share, double clock) {
  if (fixedTimePerMove()) return share;  // no clock to run out
  return std::min(share, std::max(0.0, clock - TIME_RESERVE));
}
}  // namespace

void setTimeDefaults() {
  settings.depthLimit = NO_DEPTH_LIMIT;
  settings.movesPerSession = 0;
  settings.nodeLimit = 0;
  settings.timeReceived = false;
  settings.baseIsPeriod = false;
  settings.baseTime = DEFAULT_GAME_TIME;
  settings.timeLeft = DEFAULT_GAME_TIME;
  settings.incrementTime = 0.0;
}

void setMoveOverhead(double micros) { settings.moveOverhead = micros; }

void computeTimeToThink(int gamePly) {
  double t = settings.timeLeft;
  if (!settings.timeReceived) t -= settings.timeSpent;
  // a clock the front end sent below zero has nothing left; only our own
  // bookkeeping turns a deficit round
  if (!(t > 0.0)) t = settings.timeReceived ? 0.0 : -t;
  settings.timeLeft = t;

  const int32_t played = periodMovesPlayed(gamePly);
  double divisor = settings.movesToGo;
  const bool fixed = fixedTimePerMove();
  if (fixed) {
    settings.movesToGo = 1;
    divisor = 1.0;
    settings.timeExact = true;
  } else if (!settings.timeExact) {
    const bool suddenDeathPanic = settings.incrementTime == 0.0 && settings.movesPerSession == 0 &&
                                  t < settings.baseTime * SUDDEN_DEATH_PANIC;
    if (settings.movesToGo <= EXACT_MOVES_TO_GO || suddenDeathPanic) settings.timeExact = true;
  }

  if (played == 0 && gamePly >= 2) {
    if (!settings.timeReceived) {
      t += settings.baseTime;
      settings.timeLeft = t;
    }
    if (settings.movesToGo > NEW_PERIOD_LOOSE_MOVES) settings.timeExact = false;
  }
  if (!settings.timeReceived) {
    t += settings.incrementTime;
    settings.timeLeft = t;
  }

  settings.timeToThink = t / divisor;
  if (settings.movesToGo != 1 && !settings.timeExact) {
    settings.timeToThink = t / divisor * HALF_SHARE;
  } else if (settings.incrementTime != 0.0 && !fixed) {
    settings.timeToThink = settings.incrementTime;
  }
  settings.timeToThink = cappedByClock(settings.timeToThink, t);
  // a fixed time per move is that time, whatever the clock says and however
  // long the search before took: no carry-over in either direction
  if (givenTimePerMove()) settings.timeToThink = settings.incrementTime;
  if (const double overhead = settings.moveOverhead; overhead > 0.0)
    settings.timeToThink = std::max(0.0, settings.timeToThink - overhead);
  settings.timeReceived = false;

  ponderStart = clockMicros();
  ponderShare = settings.timeToThink;
}

void scaleTimeToThink(double factor) {
  if (factor >= 1.0) return;
  settings.timeToThink *= factor;
  ponderShare = settings.timeToThink;
}

void checkLimits(uint64_t nodes, uint64_t nodesAllThreads) {
  if (settings.nodeLimit > 0 && nodesAllThreads + POLL_INTERVAL >= static_cast<uint64_t>(settings.nodeLimit))
    limitReached();
  if (analyzeMode || pondering) return;
  if (const double deadline = hitDeadline.load(std::memory_order_relaxed); deadline != UNLIMITED_TIME)
    if (clockMicros() >= deadline) limitReached();
  if (settings.timeExact) {
    const double elapsed = searchTimer.elapsedMicros() - settings.searchStartTime;
    settings.timeSpent = elapsed;
    if (elapsed >= settings.timeToThink - STOP_MARGIN) limitReached();
  } else if ((nodes & POLLS_PER_CLOCK_READ_MASK) == POLLS_PER_CLOCK_READ_MASK) {
    const double elapsed = searchTimer.elapsedMicros() - settings.searchStartTime;
    settings.timeSpent = elapsed;
    if (elapsed >= HARD_LIMIT_FACTOR * settings.timeToThink - STOP_MARGIN) limitReached();
  }
}

// a late ponderhit switches to exact mode and ends pondering as well, so the
// next poll finds the share already spent and the search ends at once
void ponderHit() {
  const double elapsed = clockMicros() - ponderStart.load();
  if (elapsed >= LATE_PONDERHIT_FACTOR * ponderShare.load()) settings.timeExact = true;
  endPondering();
}

void startSearchClock() {
  searchTimer.start();
  settings.searchStartTime = searchTimer.elapsedMicros();
}

double elapsedSearchMicros() { return searchTimer.elapsedMicros() - settings.searchStartTime; }

double noteTimeSpent() {
  settings.timeSpent = elapsedSearchMicros();
  return settings.timeSpent;
}

void stopSearchClock() { searchTimer.stop(); }

void leaveExactMode() { settings.timeExact = false; }

void resetTimeUsage() {
  settings.timeExact = false;
  settings.timeSpent = 0.0;
}

void clearTimeSpent() { settings.timeSpent = 0.0; }

void restartClockForPosition() {
  settings.timeSpent = 0.0;
  settings.timeLeft = settings.baseTime;
}

// ---- the settings the front ends send ------------------------------------------

void setLevel(int32_t moves, double baseMicros, double incrementMicros) {
  settings.movesPerSession = moves;
  settings.nodeLimit = 0;
  settings.baseTime = baseMicros;
  settings.baseIsPeriod = true;
  settings.timeLeft = settings.baseTime;
  settings.incrementTime = incrementMicros;
}

void setNodeLimit(int32_t limit) {
  settings.baseTime = 0.0;
  settings.baseIsPeriod = false;
  settings.movesPerSession = 0;
  settings.incrementTime = 0.0;
  settings.nodeLimit = limit;
}

void setFixedMoveTime(double micros) {
  setGoMoveTime(micros);
  settings.nodeLimit = 0;
}

void setGoMoveTime(double micros) {
  settings.baseTime = 0.0;
  settings.baseIsPeriod = false;
  settings.movesPerSession = 1;
  settings.incrementTime = micros;
  settings.timeLeft = 0.0;
}

void setDepthLimit(int32_t limit) { settings.depthLimit = limit; }

void setClockTime(double micros) {
  settings.timeLeft = micros;
  settings.timeReceived = true;
}

void clearGoLimits() {
  settings.movesPerSession = 0;
  settings.incrementTime = 0.0;
  settings.nodeLimit = 0;
  settings.depthLimit = NO_DEPTH_LIMIT;
  settings.timeExact = false;
}

void setGoClock(double micros) {
  settings.nodeLimit = 0;
  settings.depthLimit = NO_DEPTH_LIMIT;
  settings.timeReceived = true;
  settings.baseIsPeriod = true;
  settings.baseTime = settings.timeLeft = micros;
}

void setIncrement(double micros) { settings.incrementTime = micros; }

void setMovesPerSession(int32_t moves) { settings.movesPerSession = moves; }

void setGoDepth(int32_t limit) {
  settings.nodeLimit = 0;
  settings.baseTime = settings.timeLeft = UNLIMITED_TIME;
  settings.depthLimit = limit;
}

void setDepthOnlySearch(int32_t depth, int32_t nodes) {
  settings.depthLimit = depth;
  settings.nodeLimit = nodes;
  settings.movesPerSession = 0;
  settings.baseTime = UNLIMITED_TIME;
  settings.incrementTime = 0.0;
  settings.timeLeft = settings.baseTime;
  settings.timeReceived = true;
}

void setGoNodes(int32_t limit) {
  settings.baseTime = settings.timeLeft = UNLIMITED_TIME;
  settings.depthLimit = NO_DEPTH_LIMIT;
  settings.nodeLimit = limit;
}

void armPonderClock() {
  ponderShare = std::numeric_limits<double>::infinity();
  ponderStart = clockMicros();
  hitDeadline = UNLIMITED_TIME;
}

void ponderHitWithClock(double clock) {
  // what is left of the share the ponder search planned, but never more
  // than half of what the clock has left after its reserve
  const double planned = ponderShare.load() - (clockMicros() - ponderStart.load());
  const double allowed = std::min(std::max(planned, 0.0), std::max(clock - TIME_RESERVE, 0.0) / 2);
  hitDeadline = clockMicros() + allowed;
  ponderHit();
}
