// The one reset of everything the engine holds between commands, for the
// tests and the fuzzer, which need a clean engine before each case.
#pragma once

// as at start-up: no search running, one search thread, every flag down,
// the options, the time settings, the game and its totals, the number format
void resetEngineState();
