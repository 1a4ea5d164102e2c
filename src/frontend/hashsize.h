// The table size both protocols set: XBoard's memory, UCI's Hash option.
#pragma once

#include <cstdint>

// resizes the table, refusing sizes outside 0..MAX_HASH_MB with one line; a
// running search is stopped first and reports its move
void resizeTableCommand(int64_t megabytes);
