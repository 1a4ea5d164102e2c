// What differs from one system to the next, in one place: the memory of the
// transposition table, on large pages where the system gives them.
#pragma once

#include <cstddef>

// A zeroed block of at least the given size, or nullptr. Where the system
// allows, the block lies on large pages (2 MB on x86-64 and ARM64 Linux), so
// that a table probe seldom misses the processor's address cache; where it
// does not, the block is plain memory. Either way the contents are the same.
void* allocateTableMemory(std::size_t bytes);
// gives back a block from allocateTableMemory, with the size it was asked for
void freeTableMemory(void* block, std::size_t bytes);
// whether the last block allocateTableMemory gave lies on large pages
// (on Linux: whether the kernel was asked for them)
bool tableMemoryIsLarge();
