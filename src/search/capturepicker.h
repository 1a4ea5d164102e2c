// The quiescence search's capture picker: the captures in the order a
// stable sort by ordering byte would give them (with the picker's tie-break
// on the first two), running the exchange evaluation of a capture only once
// its place depends on it. Most nodes cut off on their first capture.
#pragma once

#include <cstdint>

#include "types.h"

struct CaptureList {
  static constexpr int NOT_GENERATED = -1;
  static constexpr int NONE = -1;

  Move moves[MAX_MOVES];  // generation order; the score byte once known
  uint8_t state[MAX_MOVES];
  int16_t exchange[MAX_MOVES];
  int count = NOT_GENERATED;
  int held = NONE;  // the winner of a swapped tie, handed out next
};
