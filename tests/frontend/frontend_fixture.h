// In-process front-end tests: a clean engine for each test, lines handled as
// the loop handles them, and the printed lines captured.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

#include "board/fen.h"
#include "flags.h"
#include "frontend/console.h"
#include "frontend/enginestate.h"
#include "frontend/game.h"
#include "frontend/options.h"
#include "frontend/searchthread.h"
#include "frontend/words.h"
#include "lines.h"
#include "search/threads.h"
#include "textout.h"
#include "timectl/timecontrol.h"

class FrontEnd : public ::testing::Test {
 protected:
  void SetUp() override { resetEngineState(); }
  void TearDown() override {
    stopCapture();
    resetEngineState();
  }
};

// a thinking line of a search that runs beside the commands: XBoard columns
// start with the depth (a FEN may start with a digit too, but has slashes),
// UCI lines with "info depth" or "info nodes"
inline bool isThinkingLine(const std::string& line) {
  const bool columns =
      !line.empty() && line[0] >= '0' && line[0] <= '9' && line.find('/') == std::string::npos;
  return columns || line.rfind("info depth ", 0) == 0 || line.rfind("info nodes ", 0) == 0;
}

// the lines the engine printed while it handled these, without the thinking
// of a search that may print at any moment meanwhile
inline std::vector<std::string> handle(std::initializer_list<std::string> lines) {
  startCapture();
  for (const std::string& line : lines) {
    joinFinishedSearch();
    handleLine(line);
  }
  std::vector<std::string> printed = stopCapture();
  std::erase_if(printed, isThinkingLine);
  return printed;
}

// waits for the running search to end by itself, then joins it
inline bool waitUntilIdle(double seconds = 60.0) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (engineBusy && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  if (engineBusy) return false;
  joinFinishedSearch();
  return true;
}

inline const char* const START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
inline const char* const AFTER_E4_FEN = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1";
