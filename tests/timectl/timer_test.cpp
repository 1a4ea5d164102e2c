// The stopwatch: frozen after stop, near zero right after start, and it
// really advances (a counter scale computed in integers would read 0).
#include "timectl/timer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

TEST(Timer, ReadingsAfterStopAreFrozen) {
  Timer timer;
  timer.start();
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
  timer.stop();
  const double first = timer.elapsedMicros();
  // A timer still running would gain at least 2000 microseconds here, so the exact comparisons
  // below would fail.
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
  EXPECT_EQ(first, timer.elapsedMicros());
  EXPECT_EQ(first, timer.peekMicros());
  // Rules out a timer that reads 0 throughout, which would pass both equality checks.
  EXPECT_GT(first, 0.0);
}

TEST(Timer, ReadingRightAfterStartIsSmallAndNonNegative) {
  Timer timer;
  timer.start();
  const double reading = timer.elapsedMicros();
  EXPECT_GE(reading, 0.0);
  EXPECT_LT(reading, 1000000.0);
}

TEST(Timer, ElapsedTimeFollowsTheWallClock) {
  Timer timer;
  timer.start();
  // Taken after timer.start(), so the timer covers slightly more than the wall clock; the 1000
  // microseconds allowed below absorb that.
  const auto wallStart = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  const double micros = timer.elapsedMicros();
  const double wallMicros =
      std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - wallStart).count();
  EXPECT_GE(micros, 30000.0);
  EXPECT_LE(micros, wallMicros + 1000.0);
  // elapsedMillis takes a later reading of the running timer, hence the wide tolerance of 50 ms.
  EXPECT_NEAR(timer.elapsedMillis(), micros / 1000.0, 50.0);
}

TEST(Timer, RestartBeginsANewMeasurement) {
  Timer timer;
  timer.start();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  timer.stop();
  timer.start();
  EXPECT_EQ(timer.stopped, 0);
  // If start() added to the earlier measurement, the reading would be at least the 20000
  // microseconds already slept.
  EXPECT_LT(timer.elapsedMicros(), 20000.0);
}
