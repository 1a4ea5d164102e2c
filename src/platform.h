// What differs from one system to the next, in one place: the memory of the
// transposition table, on large pages where the system gives them, and where
// the command lines come from.
#pragma once

#include <cstddef>
#include <istream>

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

// Runs the command loop over the system's command input and returns its exit
// status. Natively the input is standard input. In WebAssembly each message
// the page (or node's glue, from its standard input) hands to tarvik_post is
// one line, and tarvik_close ends the input. With threads the loop runs on a
// thread of its own and waits for lines as it waits on standard input; with
// none it handles the lines that are there whenever one comes, and the thread
// that the engine would start for a search runs to its end right there.
int runCommandLoop(int (*loop)(std::istream& in));
