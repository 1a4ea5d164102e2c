// The commands that look at the engine's workings, as the command table
// calls them: eval prints its three lines, perft its count, time and rate;
// both stay silent while a search runs.
#include "frontend/diagnostics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/position.h"
#include "board/rules_helpers.h"
#include "flags.h"
#include "frontend/game.h"
#include "frontend/xboard.h"
#include "textout.h"
#include "timectl/timecontrol.h"

using namespace rules;

namespace {

const char* const START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// the commands work on the game board
void setUp(const std::string& fen) { ASSERT_TRUE(setupPosition(fen)) << fen; }

TEST(EvalCommand, StartPositionPrintsItsThreeLines) {
  setUp(START_FEN);
  startCapture();
  evalCommand("");
  EXPECT_EQ(stopCapture(),
            (std::vector<std::string>{"Fast eval: 0 / 0", "Eval: 8", "(positive is white advantage)"}));
}

TEST(EvalCommand, BlackToMoveShowsWhitesView) {
  // after 1.e4 White's king has lost e2 (shelter class 6), Black has the move
  setUp("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1");
  startCapture();
  // The command takes no arguments, so text after it changes nothing.
  evalCommand("ignored words");
  EXPECT_EQ(stopCapture(),
            (std::vector<std::string>{"Fast eval: 40 / 40", "Eval: -8", "(positive is white advantage)"}));
  // The two numbers of the "Fast eval" line are these fields of the game board, opening first.
  // They stay positive for White with Black to move.
  EXPECT_EQ(gameBoard().scoreOpening, 40);
  EXPECT_EQ(gameBoard().scoreEndgame, 40);
}

TEST(EvalCommand, SilentWhileSearching) {
  setUp(START_FEN);
  // Only the flag is set and no search is started, so the test does not depend on timing.
  markEngineBusy();
  startCapture();
  evalCommand("");
  const std::vector<std::string> lines = stopCapture();
  // The flag is shared by the whole program; left set, it would silence the commands in later
  // tests.
  markEngineIdle();
  EXPECT_TRUE(lines.empty());
}

TEST(PerftCommand, PrintsCountTimeAndRate) {
  setUp("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  // Differs from the perft depth of 3, so a perft that left its own depth behind in the limit
  // would be noticed below.
  setDepthLimit(7);
  startCapture();
  perftCommand(" 3");
  std::vector<std::string> lines = stopCapture();
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1], "nodes = 8902");
  // Time and rate change from run to run, so only the labels are checked; rfind from position 0
  // matches at the start of the line alone.
  EXPECT_EQ(lines[2].rfind("dt = ", 0), 0u);
  EXPECT_EQ(lines[3].rfind("Mnps = ", 0), 0u);
  EXPECT_EQ(lines[4], "");
  EXPECT_EQ(timeSettings.depthLimit, 7);  // an sd before it still holds

  // A missing or unreadable depth counts as 0, and the report keeps its five lines with a count of
  // 0.
  for (const char* rest : {"", " 0", " x"}) {
    startCapture();
    perftCommand(rest);
    lines = stopCapture();
    ASSERT_EQ(lines.size(), 5u) << rest;
    EXPECT_EQ(lines[1], "nodes = 0");
  }
}

TEST(PerftCommand, RefusesADepthPastThePlyStack) {
  setUp("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
  // A full copy, so the refusal can be shown to leave no trace on the game board.
  const Position before = gameBoard();
  startCapture();
  perftCommand(" 101");
  std::vector<std::string> lines = stopCapture();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("101"), std::string::npos);
  EXPECT_TRUE(samePosition(before, gameBoard(), Scope::Whole));
  startCapture();
  perftCommand(" 2");
  lines = stopCapture();
  ASSERT_EQ(lines.size(), 5u);
  // Each lone king on its back rank has five moves, and 5 * 5 = 25. The refusal before must not
  // hinder this run.
  EXPECT_EQ(lines[1], "nodes = 25");
}

TEST(PerftCommand, SilentWhileASearchRuns) {
  markEngineBusy();
  startCapture();
  perftCommand(" 2");
  std::vector<std::string> lines = stopCapture();
  markEngineIdle();
  EXPECT_TRUE(lines.empty());
}

TEST(PerftCommand, BetweenGameMovesChangesNothing) {
  setUp("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  startCapture();
  ASSERT_TRUE(playMove("e2e4"));
  // Taken after a move, so that perft has to hand back a game already under way and not just a
  // fresh start position.
  const Position before = gameBoard();
  perftCommand(" 3");
  EXPECT_TRUE(samePosition(before, gameBoard(), Scope::Whole));
  ASSERT_TRUE(playMove("e7e5"));
  std::vector<std::string> lines = stopCapture();
  // The capture spans both moves and the perft, so a complaint from any of them would turn up
  // here.
  for (const std::string& line : lines) EXPECT_EQ(line.find("telluser"), std::string::npos) << line;
}

TEST(FenCommand, WritesOneLine) {
  setUp(START_FEN);
  startCapture();
  fenCommand("");
  EXPECT_EQ(stopCapture(), std::vector<std::string>{START_FEN});
}

}  // namespace
