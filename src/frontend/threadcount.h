// The number of search threads both protocols set: UCI's Threads option,
// XBoard's and the console's cores.
#pragma once

#include <cstdint>

// sets the count for the next search, a value outside 1..MAX_SEARCH_THREADS
// clamped with one line that says so; a running search keeps its threads
void setThreadsCommand(int64_t count, const char* what);
