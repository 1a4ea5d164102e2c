// Draws scored without search: bare material, the fifty-move count at
// exactly 101, and one earlier occurrence of a position in the game or on
// the search path.
#include "search/draw.h"

#include "board/makemove.h"
#include "search/alphabeta.h"
#include "searchtest.h"

namespace {

class Draws : public SearchTest {};

TEST_F(Draws, KnowsTheMaterialDraws) {
  struct Case {
    const char* fen;
    bool draw;
  } cases[] = {
      {"8/8/4k3/8/8/3K4/8/8 w - - 0 1", true},     // bare kings
      {"8/8/4k3/8/8/3KB3/8/8 w - - 0 1", true},    // king and bishop
      {"8/8/4k3/8/8/3K4/8/6n1 b - - 0 1", true},   // king and knight
      {"8/8/4kb2/8/8/3KN3/8/8 w - - 0 1", true},   // a minor piece each
      {"8/8/4k3/8/8/3KNN2/8/8 w - - 0 1", false},  // two knights: four pieces
      {"8/8/4k3/8/8/3KP3/8/8 w - - 0 1", false},   // a pawn weighs 1
      {"8/8/4k3/8/8/3K4/8/R7 w - - 0 1", false},   // a rook mates
      {"8/8/4kp2/8/8/3KB3/8/8 w - - 0 1", false},  // bishop against a pawn
  };
  for (const Case& c : cases) {
    setUp(c.fen);
    EXPECT_EQ(worker.isDraw(), c.draw) << c.fen;
  }
}

TEST_F(Draws, FiftyMoveRuleFiresAtExactly101) {
  for (int count : {100, 101, 102}) {
    setUp("8/8/4k3/8/8/3K4/8/R7 w - - " + std::to_string(count) + " 80");
    EXPECT_EQ(worker.isDraw(), count == 101) << count;
  }
}

// a drawn node scores 0 whatever the material says and however deep it is searched
TEST_F(Draws, SearchScoresDrawnNodesZero) {
  const char* fens[] = {
      "8/8/4k3/8/8/3KN3/8/8 w - - 0 1",       // a lone knight
      "8/8/4k3/8/8/3K4/8/R7 w - - 101 80",    // a rook up, but the fifty moves are out
      "1q6/8/4k3/8/8/3K4/8/R7 b - - 101 80",  // a queen for Black, too
      "k7/8/1Q6/8/8/8/8/K7 b - - 0 1",        // stalemate is found by the search itself
      // mate in two, but the second ply ends the fifty moves; the rook's move
      // costs a castling right, which does not start them again
      "4k3/8/1Q6/8/8/8/8/4K2R w K - 98 1",
  };
  for (const char* fen : fens) {
    setUp(fen);
    EXPECT_EQ(worker.alphaBeta(5, -INFINITE_SCORE, INFINITE_SCORE, false, 0), DRAW_SCORE) << fen;
  }
}

struct Line {
  std::vector<const char*> moves;
  bool repeated;
};

// the moves are made inside the search, from the initial position
TEST_F(Draws, FindsRepetitionsOnTheSearchPath) {
  const Line lines[] = {
      {{"g1f3", "g8f6", "f3g1", "f6g8"}, true},  // back at the root after four plies
      {{"g1f3", "g8f6", "f3g1"}, false},         // three plies: other side to move
      {{"g1f3", "g8f6", "f3g1", "f6g8", "b1c3", "b8c6", "c3b1", "c6b8"}, true},
      {{"e2e4", "e7e5", "g1f3", "g8f6", "f3g1", "f6g8"}, true},  // after the last pawn move
      {{"g1f3", "g8f6", "f3g1", "e7e6", "g1f3", "f8e7"}, false},
      {{"g1f3", "g8f6", "b1c3", "b8c6", "c3b1", "c6b8"}, true},  // the position after g8f6 again
  };
  for (const Line& line : lines) {
    setUp(START_FEN);
    for (const char* move : line.moves) makeTextMove(move);
    EXPECT_EQ(worker.isRepetition(), line.repeated) << line.moves.size() << " plies";
    // and the search scores the repeated node a draw without looking further
    if (line.repeated) {
      EXPECT_EQ(worker.alphaBeta(6, -INFINITE_SCORE, INFINITE_SCORE, false, 0), DRAW_SCORE);
    }
  }
}

// A lost castling right neither starts the fifty moves again nor cuts the
// look back short: the positions before the loss differ in the right.
TEST_F(Draws, LostCastlingRightsKeepTheCountGoing) {
  struct Case {
    const char* fen;
    std::vector<const char*> moves;
    int count;
    bool repeated, drawn;
  } cases[] = {
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", {"h1g1", "h8g8", "g1h1", "g8h8"}, 4, false, false},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1",
       {"h1g1", "h8g8", "g1h1", "g8h8", "h1g1", "h8g8"},
       6,
       true,
       true},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1",
       {"e1g1", "e8c8", "f1f2", "d8d7", "f2f1", "d7d8"},
       6,
       true,
       true},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 99 60", {"e1g1", "e8c8"}, 101, false, true},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 99 60", {"a1a2", "a8a7"}, 101, false, true},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 99 60", {"a1a8", "e8d7"}, 1, false, false},  // a capture
  };
  for (const Case& c : cases) {
    setUp(c.fen);
    for (const char* move : c.moves) makeTextMove(move);
    SCOPED_TRACE(std::string(c.fen) + ", " + std::to_string(c.moves.size()) + " plies");
    EXPECT_EQ(pos.reversibleCount, c.count);
    EXPECT_EQ(worker.isRepetition(), c.repeated);
    EXPECT_EQ(worker.isDraw(), c.drawn);
  }
}

// A null move of the search ends the look back (no position before it can
// come again as played), but the fifty moves run on through it.
TEST_F(Draws, NullMoveEndsTheLookBackButNotTheFiftyMoves) {
  struct Case {
    const char* fen;
    std::vector<const char*> movesAfterNull;
    int count;
    bool repeated, drawn;
  } cases[] = {
      // the king's triangle brings back the root, from before the null move
      {"4k3/8/8/8/8/8/8/R3K3 w - - 10 1", {"e8f8", "a1a2", "f8f7", "a2a1", "f7e8"}, 15, false, false},
      // the position right after the null move comes back
      {"4k3/8/8/8/8/8/8/R3K3 w - - 10 1", {"e8f8", "a1a2", "f8e8", "a2a1"}, 14, true, true},
      {"4k3/8/8/8/8/8/8/R3K3 w - - 99 80", {"e8f8", "a1a2"}, 101, false, true},
  };
  for (const Case& c : cases) {
    setUp(c.fen);
    pos.saveScores();
    pos.makeSearchNullMove();
    EXPECT_EQ(pos.reversibleCount, c.count - int(c.movesAfterNull.size()));
    for (const char* move : c.movesAfterNull) makeTextMove(move);
    SCOPED_TRACE(std::string(c.fen) + ", null and " + std::to_string(c.movesAfterNull.size()) + " plies");
    EXPECT_EQ(pos.reversibleCount, c.count);
    EXPECT_EQ(worker.isRepetition(), c.repeated);
    EXPECT_EQ(worker.isDraw(), c.drawn);
  }
}

// the moves are played on the game board, then the search starts there
TEST_F(Draws, FindsRepetitionsOfGamePositions) {
  const Line lines[] = {
      {{"g1f3", "g8f6", "f3g1", "f6g8"}, true},
      {{"g1f3", "g8f6", "f3g1", "f6g8", "e2e4", "e7e5", "g1f3", "g8f6", "f3g1", "f6g8"}, true},
      {{"g1f3", "g8f6", "f3g1", "e7e5", "g1f3", "f6g8"}, false},
      {{"e2e4", "e7e5", "g1f3"}, false},
  };
  for (const Line& line : lines) {
    setUp(START_FEN);
    for (const char* move : line.moves) ASSERT_TRUE(playMove(move)) << move;
    pos = gameBoard();  // what a launch hands the search
    EXPECT_EQ(worker.isRepetition(), line.repeated) << line.moves.size() << " game moves";
  }
}

TEST_F(Draws, ThreeReversiblePliesCannotRepeat) {
  setUp("8/8/4k3/8/8/3K4/8/R7 w - - 3 40");
  pos.gamePly = 80;
  EXPECT_FALSE(worker.isRepetition());
}

}  // namespace
