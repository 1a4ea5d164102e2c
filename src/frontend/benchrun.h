// The search bench built into the engine: a fixed set of middle games, each
// searched to a fixed depth from an empty table, so that the total node
// count is the search's signature on any machine, installed or not.
#pragma once

#include <array>
#include <cstdint>

// the twelve middle games of the bench, full FENs (the same as bench/middlegames.epd)
extern const std::array<const char*, 12> benchPositions;

constexpr int BENCH_DEFAULT_DEPTH = 9;
// the table size every bench search runs with
constexpr int BENCH_TABLE_MB = 16;

// a reproducible search: only the depth (or the node limit) ends it, no root
// shuffle, every flag down but the protocol's
void prepareUntimedSearch(int depth, int nodeLimit = 0);

// a fresh search of fen to depth in UCI mode, without root shuffle or clock,
// its output swallowed; returns its node count (0 for a bad FEN)
uint64_t benchSearchNodes(const char* fen, int depth);

// searches every bench position to depth, prints a line for each, then
// "Bench: N" and last "N nodes R nps"; returns the total node count
uint64_t runBench(int depth);
