/*
 * Measures microseconds between two steady-clock readings: start and stop store raw tick counts,
 * and the conversion waits until a reading is asked for.
 */
#include "timectl/timer.h"

#include <chrono>

namespace {
using Clock = std::chrono::steady_clock;
// The tick period inverted: a period of 1/1000000000 second gives 1000000000, and so a scale of
// 0.001 microseconds per tick.
constexpr int64_t CLOCK_FREQUENCY = Clock::period::den / Clock::period::num;
}  // namespace

Timer::Timer()
    : startMicros(0.0), endMicros(0.0), stopped(0), frequency(CLOCK_FREQUENCY), startCount(0), endCount(0) {}

int64_t Timer::counterNow() { return Clock::now().time_since_epoch().count(); }

void Timer::start() {
  stopped = 0;
  startCount = counterNow();
}

void Timer::stop() {
  stopped = 1;
  endCount = counterNow();
}

// the scale stays in floating point: an integer 1000000 / frequency is 0 for
// any counter faster than a megahertz
double Timer::elapsedMicros() {
  // Only a running timer moves its end to now; after stop, repeated calls return the same span.
  if (stopped == 0) endCount = counterNow();
  const double scale = 1000000.0 / static_cast<double>(frequency);
  startMicros = static_cast<double>(startCount) * scale;
  endMicros = static_cast<double>(endCount) * scale;
  return endMicros - startMicros;
}

double Timer::peekMicros() const {
  const int64_t end = stopped == 0 ? counterNow() : endCount;
  const double scale = 1000000.0 / static_cast<double>(frequency);
  return static_cast<double>(end) * scale - static_cast<double>(startCount) * scale;
}
