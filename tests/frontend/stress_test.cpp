// Searches started and stopped in quick succession, in process (where the
// thread sanitizer sees both threads) and through the engine's pipes: no
// lost result, no hang, nothing on standard error.
#include <gtest/gtest.h>

#include "engine_process.h"
#include "frontend_fixture.h"

namespace {
constexpr int ROUNDS = 2000;
constexpr double LONG_WAIT = 120.0;

// go, stop, ponderhit, isready and quit in quick succession, with the
// helpers of a parallel search starting and parking in between
void uciStartAndStop(int threads, int rounds) {
  startCapture();
  int expectedBest = 0, expectedReady = 0;
  handleLine("uci");
  handleLine("setoption name Hash value 1");  // every position clears the table
  handleLine("setoption name Threads value " + std::to_string(threads));
  for (int round = 0; round < rounds; ++round) {
    handleLine(round % 2 ? "position startpos moves e2e4" : "position startpos");
    switch (round % 5) {
      case 0:
        handleLine("go infinite");
        handleLine("isready");
        ++expectedReady;
        handleLine("stop");
        break;
      case 1:
        handleLine("go ponder wtime 400 btime 400");
        handleLine("ponderhit");
        handleLine("stop");
        break;
      case 2:
        handleLine("go wtime 20 btime 20");
        break;  // ends by itself; the next position stops it if need be
      case 3:
        handleLine("go depth 3");
        handleLine("quit");
        withdrawQuit();
        break;
      case 4:
        handleLine("go nodes 3000");
        handleLine("isready");
        ++expectedReady;
        break;
    }
    ++expectedBest;
    joinFinishedSearch();
  }
  handleLine("stop");
  ASSERT_TRUE(waitUntilIdle());
  const std::vector<std::string> lines = stopCapture();
  EXPECT_EQ(countPrefix(lines, "bestmove "), expectedBest);
  EXPECT_EQ(countPrefix(lines, "readyok"), expectedReady);
  handleLine("setoption name Hash value 64");
  handleLine("setoption name Threads value 1");
}
}  // namespace

TEST_F(FrontEnd, StressUciStartAndStop) { uciStartAndStop(1, ROUNDS); }

TEST_F(FrontEnd, StressUciStartAndStopWithFourThreads) { uciStartAndStop(4, ROUNDS / 2); }

TEST_F(FrontEnd, StressXBoardAnalysisAndMoves) {
  startCapture();
  handleLine("xboard");
  handleLine("protover 2");
  handleLine("memory 1");  // every new clears the table
  int expectedMoves = 0;
  for (int round = 0; round < ROUNDS / 2; ++round) {
    handleLine("new");
    handleLine("analyze");
    handleLine(round % 3 ? "exit" : "?");
    handleLine("exit");
    // a dropped move needs a search that cannot end by itself before force arrives
    handleLine(round % 2 ? "st 0.001" : "st 60");
    handleLine("e2e4");
    if (round % 2) {
      handleLine("?");
    } else {
      handleLine("force");  // drops the move
      --expectedMoves;
    }
    ++expectedMoves;
  }
  ASSERT_TRUE(waitUntilIdle());
  const std::vector<std::string> lines = stopCapture();
  EXPECT_EQ(countPrefix(lines, "move "), expectedMoves);
  handleLine("memory 64");
}

TEST(StressPipes, StopIsreadyAndQuitThroughThePipes) {
  {
    EngineProcess engine;
    engine.send("uci");
    engine.send("setoption name Hash value 1");
    ASSERT_TRUE(engine.waitForPrefix("uciok", LONG_WAIT));
    for (int round = 0; round < ROUNDS / 4; ++round) {
      SCOPED_TRACE(round);
      engine.send("position startpos");
      engine.send(round % 2 ? "go infinite" : "go ponder wtime 500 btime 500");
      engine.send("isready");
      ASSERT_TRUE(engine.waitForPrefix("readyok", LONG_WAIT));
      engine.send(round % 2 ? "stop" : "ponderhit");
      ASSERT_TRUE(engine.waitForPrefix("bestmove ", LONG_WAIT));
    }
    engine.send("quit");
    EXPECT_EQ(engine.waitExit(LONG_WAIT), 0);
    EXPECT_EQ(engine.errorOutput(), "");
  }
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    EngineProcess engine;
    engine.send(round % 2 ? "uci" : "xboard");
    engine.send(round % 2 ? "go infinite" : "e2e4");
    engine.send("quit");
    const auto result = engine.waitFor(
        [](const std::string& l) { return startsWith(l, "bestmove ") || startsWith(l, "move "); }, LONG_WAIT);
    EXPECT_TRUE(result);
    EXPECT_EQ(engine.waitExit(LONG_WAIT), 0);
    EXPECT_EQ(engine.errorOutput(), "");
  }
}
