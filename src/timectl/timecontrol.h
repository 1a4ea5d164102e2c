// Time allocation: the settings the interfaces send become one share per
// search; the poll every 512 nodes ends a search on its node or time limit.
#pragma once

#include <atomic>
#include <cstdint>

// the depth limit that limits nothing: the iterations end at MAX_PLY anyway
constexpr int32_t NO_DEPTH_LIMIT = 100;

// The settings the front ends sent and the share of the running search, as
// one value: the search, the front end and the output read it, and only the
// functions below write it. The main thread writes the settings while no
// search runs. While one runs, the search thread alone writes the share and
// the time spent (timeToThink, timeSpent, searchStartTime), which the main
// thread reads only once the search has ended; the atomic fields are those
// both threads touch during a search.
struct TimeSettings {
  int32_t depthLimit = NO_DEPTH_LIMIT;
  int32_t nodeLimit = 0;
  int32_t movesPerSession = 0;
  double baseTime = 0.0;
  double incrementTime = 0.0;
  double timeLeft = 0.0;
  bool timeReceived = false;
  // the base time is a clock's period (level, a UCI clock): a base of 0 with
  // an increment is then an increment-only game, not a fixed time per move
  bool baseIsPeriod = false;

  int32_t movesToGo = 0;
  double timeToThink = 0.0;
  std::atomic<bool> timeExact{false};
  double searchStartTime = 0.0;
  double timeSpent = 0.0;
  // the Move Overhead option: every share keeps this much back for the front
  // end and the line to pass the move on; 0 by default
  std::atomic<double> moveOverhead{0.0};
};

// the one record of the settings, private to timecontrol.cpp; a read-only view
extern const TimeSettings& timeSettings;

// microseconds kept back from the clock in every plan
constexpr double TIME_RESERVE = 50000.0;
// the poll stops an exact search this long before its share is used up
constexpr double STOP_MARGIN = 50000.0;

void setTimeDefaults();
void setMoveOverhead(double micros);
void computeTimeToThink(int gamePly);
// a limited strength takes only this part of the share just computed
void scaleTimeToThink(double factor);
// the poll of a running search, given the node count of the thread that
// polls (it paces the clock reads) and that of every search thread
void checkLimits(uint64_t nodes, uint64_t nodesAllThreads);
void ponderHit();
// the same for an XBoard ponder hit, with the clock the front end sent while
// the engine pondered: the search answers within what that clock allows
void ponderHitWithClock(double clockMicros);
// called on the main thread before a search thread starts: until the new
// search has allotted its time, a ponderhit counts as arriving in time
void armPonderClock();

// the search's own clock: started by the search, read as it goes
void startSearchClock();
double elapsedSearchMicros();
// timeSpent = the time the search has used so far; returns it
double noteTimeSpent();
void stopSearchClock();
// a ponder search that ran into its exact time hands back a loose clock
void leaveExactMode();
// the engine reset: no time spent, loose mode
void resetTimeUsage();
// analysis is no time of the game: the next plan charges none of it
void clearTimeSpent();
// a position set up anew: the clock is full again
void restartClockForPosition();

// The settings the front ends send. Every one of them leaves the others as
// the protocol command leaves them.
void setLevel(int32_t moves, double baseMicros, double incrementMicros);  // level
void setNodeLimit(int32_t limit);                                         // sn
void setFixedMoveTime(double micros);                                     // st
void setDepthLimit(int32_t limit);                                        // sd, kept by level and st
void setClockTime(double micros);                                         // time
void clearGoLimits();                                                     // every go, first
void setGoClock(double micros);                                           // go wtime/btime
void setIncrement(double micros);                                         // go winc/binc
void setMovesPerSession(int32_t moves);                                   // go movestogo
void setGoDepth(int32_t limit);                                           // go depth
void setGoNodes(int32_t limit);                                           // go nodes
// go movetime, set after the rest of the line: the clock words lose to it,
// a depth or node limit of the same line still holds
void setGoMoveTime(double micros);
// no clock at all: only the depth, or a node limit, ends the search (the benches)
void setDepthOnlySearch(int32_t depth, int32_t nodes = 0);
