// The engine program: start-up, then the console loop on the command input
// (standard input; in WebAssembly the page's messages).
// Arguments (help, version, bench) are for people and testing tools; front
// ends start the engine without any.
#include "frontend/cmdline.h"
#include "frontend/console.h"
#include "frontend/game.h"
#include "platform.h"

int main(int argc, char** argv) {
  if (argc > 1) return runCommandLine(argc, argv);
  startUp();
  readStandardInputAsBytes();
  return runCommandLoop(runConsole);
}
