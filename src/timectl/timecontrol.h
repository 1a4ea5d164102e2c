// Time-control settings, the time share of a search and the stop polling.
#pragma once

#include <atomic>
#include <cstdint>

extern int32_t depthLimit;
extern int32_t nodeLimit;
extern int32_t movesPerSession;
extern double baseTime;
extern double incrementTime;
extern double timeLeft;
extern bool timeReceived;
// the base time is a clock's period (level, a UCI clock): a base of 0 with
// an increment is then an increment-only game, not a fixed time per move
extern bool baseIsPeriod;

extern int32_t movesToGo;
extern double timeToThink;
extern std::atomic<bool> timeExact;
extern double searchStartTime;
extern double timeSpent;

// microseconds kept back from the clock in every plan
constexpr double TIME_RESERVE = 50000.0;
// the poll stops an exact search this long before its share is used up
constexpr double STOP_MARGIN = 50000.0;

void setTimeDefaults();
void computeTimeToThink();
void checkLimits();
void ponderHit();
// called on the main thread before a search thread starts: until the new
// search has allotted its time, a ponderhit counts as arriving in time
void armPonderClock();
