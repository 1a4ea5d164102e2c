// Capture-only quiescence search with stand pat, lazy cutoff and delta test.
#pragma once

int quiesce(int alpha, int beta);
