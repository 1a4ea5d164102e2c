// The bench program's sections; each prints its own figures and returns the
// node count that makes up the signature.
#pragma once

#include <cstdint>

uint64_t benchPerft(bool deep);
// perft over Chess960's 960 starting positions, beside the standard perft rate
void benchPerft960();
// our perft leaf rate beside Debian stockfish's "go perft" on the same positions
void benchPerftPeers();
uint64_t benchEval();
uint64_t benchSearch(int depth);
// time to depth on the search positions with three best lines against one
void benchMultiPv(int depth);
// our nodes per second beside Debian's glaurung and stockfish, same positions and depth
void benchSearchPeers(int depth);
// time used against the share, level 40 5 0 with the clock sent before every move
void benchTimeShare(int searches);
// tactical set: solved positions at a fixed time per move
int benchTactics(double secondsPerMove);
// the parallel search: time to depth and node rate with 1, 2, 4 and 8 threads
void benchSmp(int depth);
// one thread count of it, in the process the section starts for it
void benchSmpRun(int threads, int depth);
