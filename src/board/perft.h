// Perft: counts the leaves of the legal move tree into the node counter.
#pragma once

#include <cstdint>
#include <string>

void perft(int depth);
uint64_t perftCount(int depth);  // nodes = 0, perft(depth), returns nodes
void perftCommand(const std::string& rest);
