// The capture-only quiescence search: stand pat on the static evaluation,
// a lazy cutoff on the running sums, and a delta test per capture. Captures
// are not tested for legality; taking the king refutes the move before it
// (Worker::quiesce, search/worker.h).
#pragma once
