// The engine program: start-up, then the console loop on standard input.
#include <iostream>

#include "frontend/console.h"
#include "frontend/game.h"

int main() {
  startUp();
  return runConsole(std::cin);
}
