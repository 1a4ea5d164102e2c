// The command line: none for front ends, which start the engine bare; a
// person or a testing tool may ask for help, the version or the bench.
#pragma once

// the version from the build, e.g. "0.75"
const char* engineVersion();

// handles the arguments of a run that was given any; returns the exit status
// (0 done, 2 for an argument it does not know, with one line on standard error)
int runCommandLine(int argc, const char* const* argv);
