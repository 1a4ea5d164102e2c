// Moves played for good on the game board: the record shifts, the key window
// moves on, special moves, refusals that leave the position, and the check of
// the running sums against a recount.
#include "frontend/game.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/position.h"
#include "flags.h"
#include "frontend/benchrun.h"
#include "frontend/enginestate.h"
#include "search/records.h"
#include "search/rootmoves.h"
#include "search/rootsearch.h"
#include "search/threads.h"
#include "search/worker.h"
#include "textout.h"

namespace {

const char* const START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

class GameMoves : public ::testing::Test {
 protected:
  void SetUp() override {
    savedShuffle = shuffleRootMoves;
    setRootShuffle(false);
  }
  void TearDown() override {
    resetEngineState();
    setRootShuffle(savedShuffle);
  }
  bool savedShuffle = true;
};

TEST_F(GameMoves, PlayMoveMakesTheMoveTheGamesLast) {
  const Position& board = gameBoard();
  ASSERT_TRUE(setupPosition(START_FEN));
  uint64_t startKey = board.hashKey;
  ASSERT_TRUE(playMove("e2e4"));
  EXPECT_EQ(board.ply, 0);
  EXPECT_EQ(board.gamePly, 1);
  EXPECT_EQ(board.wtm, BLACK);
  EXPECT_EQ(board.currentRecord().from, E2);
  EXPECT_EQ(board.currentRecord().to, E4);
  EXPECT_EQ(board.previousRecord().castle, CASTLE_ALL);  // the start position sits below ply 0
  EXPECT_EQ(board.keyHistory[100], startKey);
  EXPECT_EQ(board.hashKey, board.computeHashKey());
  uint64_t afterE4 = board.hashKey;

  ASSERT_TRUE(playMove("e7e5"));
  ASSERT_TRUE(playMove("g1f3"));
  EXPECT_EQ(board.gamePly, 3);
  EXPECT_EQ(board.keyHistory[99], afterE4);
  EXPECT_EQ(board.keyHistory[98], startKey);
  EXPECT_EQ(board.fenString(), "rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 1 2");
  EXPECT_TRUE(board.isConsistent());
}

TEST_F(GameMoves, PlayMovePlaysSpecialMoves) {
  struct Case {
    const char* fen;
    const char* move;
    const char* after;
  } cases[] = {
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1", "r3k2r/8/8/8/8/8/8/R4RK1 b kq - 1 1"},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8c8", "2kr3r/8/8/8/8/8/8/R3K2R w KQ - 1 1"},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", "4k3/8/3P4/8/8/8/8/4K3 b - - 0 1"},
      {"4k3/8/8/8/3p4/8/4P3/4K3 w - - 0 1", "e2e4", "4k3/8/8/8/3pP3/8/8/4K3 b - e3 0 1"},
      {"4k3/8/8/8/8/3p4/4P3/4K3 w - - 0 1", "e2e4", "4k3/8/8/8/4P3/3p4/8/4K3 b - - 0 1"},
      {"3r4/4P3/8/8/8/8/k7/4K3 w - - 0 1", "e7d8n", "3N4/8/8/8/8/8/k7/4K3 b - - 0 1"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(setupPosition(c.fen)) << c.fen;
    ASSERT_TRUE(playMove(c.move)) << c.fen << " " << c.move;
    EXPECT_EQ(gameBoard().fenString(), c.after) << c.fen << " " << c.move;
    EXPECT_TRUE(gameBoard().isConsistent()) << c.fen << " " << c.move;
  }
}

TEST_F(GameMoves, PlayMoveRefusesAndLeavesThePosition) {
  struct Case {
    const char* fen;
    const char* text;
  } cases[] = {
      {START_FEN, "e2e5"},
      {START_FEN, "e2e4 "},
      {START_FEN, " e2e4"},
      {START_FEN, "e2"},
      {START_FEN, ""},
      {START_FEN, "E2E4"},
      {START_FEN, "a0a1"},
      {START_FEN, "e2e4q"},
      {START_FEN, "e1g1"},
      {START_FEN, "e7e5"},                            // the other side's move
      {"4k3/4r3/8/8/8/8/4B3/4K3 w - - 0 1", "e2d3"},  // pinned
      {"3k4/8/8/8/8/8/3r4/R2K4 w - - 0 1", "d1c2"},   // into check
      {"8/4P3/8/8/8/8/k7/4K3 w - - 0 1", "e7e8"},     // the promotion letter is required
      {"8/4P3/8/8/8/8/k7/4K3 w - - 0 1", "e7e8Q"},    // and it is lowercase
      {"R6k/6pp/8/8/8/8/8/K7 b - - 0 1", "h8g8"},     // mated: no move at all
      {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", "h8g8"},     // stalemate
  };
  const Position& board = gameBoard();
  for (const Case& c : cases) {
    ASSERT_TRUE(setupPosition(c.fen)) << c.fen;
    const Position before = board;
    EXPECT_FALSE(playMove(c.text)) << c.fen << " '" << c.text << "'";
    EXPECT_EQ(board.fenString(), before.fenString()) << c.text;
    EXPECT_EQ(board.hashKey, before.hashKey) << c.text;
    EXPECT_EQ(board.gamePly, 0) << c.text;
    EXPECT_EQ(board.ply, 0) << c.text;
  }
  ASSERT_TRUE(setupPosition("8/4P3/8/8/8/8/k7/4K3 w - - 0 1"));
  EXPECT_TRUE(playMove("e7e8q"));
}

// Running sums that drift from a recount are reported and resigned, and
// the recount stays in force.
TEST_F(GameMoves, PlayMoveReportsDriftingScores) {
  const Position& board = gameBoard();
  ASSERT_TRUE(setupPosition(START_FEN));
  startCapture();
  ASSERT_TRUE(playMove("g1f3"));
  EXPECT_TRUE(stopCapture().empty());
  int opening = board.scoreOpening, endgame = board.scoreEndgame;

  ASSERT_TRUE(setupPosition(START_FEN));
  // No path of the engine can make the running sums drift, so the fault is
  // planted behind the board's read-only view (the board itself is no
  // constant).
  const_cast<Position&>(board).scoreOpening += 5;
  startCapture();
  ASSERT_TRUE(playMove("g1f3"));
  std::vector<std::string> lines = stopCapture();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "telluser err02: wrong score. Fast: " + std::to_string(opening + 5) + "/" +
                          std::to_string(endgame) + ", all: " + std::to_string(opening) + "/" +
                          std::to_string(endgame));
  EXPECT_EQ(lines[1], "resign");
  EXPECT_EQ(board.scoreOpening, opening);
  EXPECT_EQ(board.scoreEndgame, endgame);
}

TEST_F(GameMoves, ResetEngineStartsTheGameAfresh) {
  // a search counts nodes on the deciding worker and into the totals
  ASSERT_GT(benchSearchNodes("4k3/8/8/8/8/8/4P3/4K3 b - - 7 30", 2), 0u);
  ASSERT_GT(totalNodes, 0u);
  ASSERT_TRUE(setupPosition("4k3/8/8/8/8/8/4P3/4K3 b - - 7 30"));
  ASSERT_TRUE(playMove("e8d7"));
  resetEngine();
  const Position& board = gameBoard();
  EXPECT_EQ(board.fenString(), START_FEN);
  EXPECT_EQ(board.gamePly, 0);
  EXPECT_EQ(decidingWorker().nodeCount(), 0u);
  EXPECT_EQ(totalNodes, 0u);
  EXPECT_EQ(board.hashKey, board.computeHashKey());
  EXPECT_EQ(board.scoreOpening, 0);
  EXPECT_EQ(board.scoreEndgame, 0);
  EXPECT_TRUE(board.isConsistent());
}

}  // namespace
