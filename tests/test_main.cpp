// Test entry: the engine's start-up runs once before any test.
#include <gtest/gtest.h>

#include "frontend/game.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  startUp();
  return RUN_ALL_TESTS();
}
