// The bench program's sections; each prints its own figures and returns the
// node count that makes up the signature.
#pragma once

#include <cstdint>

uint64_t benchPerft(bool deep);
uint64_t benchEval();
uint64_t benchSearch(int depth);
// tactical set: solved positions at a fixed time per move
int benchTactics(double secondsPerMove);
