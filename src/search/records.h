// Search records: the principal variation of each ply. A worker keeps one
// per ply, with its statistics (search/output.h) and its killers and
// history counters (board/ordering.h); worker.h ties them together.
#pragma once

#include <cstdint>

#include "types.h"

struct PvLine {
  uint8_t length;
  Move moves[MAX_PLY];
};
