// The stopwatch over std::chrono::steady_clock; its "counter" is the clock's
// tick count and the frequency its ticks per second.
#pragma once

#include <cstdint>

class Timer {
 public:
  Timer();
  void start();
  void stop();
  double elapsedMicros();
  // a reading that stores nothing, safe from a second thread
  double peekMicros() const;
  double elapsedMillis() { return elapsedMicros() * 0.001; }
  double elapsedSeconds() { return elapsedMicros() * 0.000001; }

  double startMicros;
  double endMicros;
  int stopped;
  int64_t frequency;
  int64_t startCount;
  int64_t endCount;

 private:
  static int64_t counterNow();
};
