// What differs from one system to the next, in one place: the memory of the
// transposition table, on large pages where the system gives them, standard
// input read as the bytes that were sent, and where the command lines come
// from.
#pragma once

#include <cstddef>
#include <cstdint>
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
// the system's page: a block is backed by memory once a byte of each of
// its pages has been written
std::size_t memoryPageBytes();
// the machine's physical memory, 0 where the system does not say
uint64_t physicalMemoryBytes();
// Windows reads standard input as text: a Ctrl-Z byte (0x1A) ends it there
// and CR LF becomes LF. This switches it to bytes, as it is elsewhere; the
// console loop drops the CR of a CR LF itself.
void readStandardInputAsBytes();

// Whether threads run beside the one that starts them: not in the
// WebAssembly build without threads, where a search runs on the thread that
// launches it and has no helpers.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool SYSTEM_HAS_THREADS = false;
#else
inline constexpr bool SYSTEM_HAS_THREADS = true;
#endif

// Runs the command loop over the system's command input and returns its exit
// status. Natively the input is standard input. In WebAssembly each message
// the page (or node's glue, from its standard input) hands to tarvik_post is
// one line, and tarvik_close ends the input. With threads the loop runs on a
// thread of its own and waits for lines as it waits on standard input; with
// none it handles the lines that are there whenever one comes, and the thread
// that the engine would start for a search runs to its end right there.
int runCommandLoop(int (*loop)(std::istream& in));
