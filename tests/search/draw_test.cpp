// Draws scored without search: bare material, the fifty-move count at
// exactly 101, and one earlier occurrence of a position in the game or on
// the search path.
#include "search/draw.h"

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
    EXPECT_EQ(isDraw(), c.draw) << c.fen;
  }
}

TEST_F(Draws, FiftyMoveRuleFiresAtExactly101) {
  for (int count : {100, 101, 102}) {
    setUp("8/8/4k3/8/8/3K4/8/R7 w - - " + std::to_string(count) + " 80");
    EXPECT_EQ(isDraw(), count == 101) << count;
  }
}

// a drawn node scores 0 whatever the material says and however deep it is searched
TEST_F(Draws, SearchScoresDrawnNodesZero) {
  const char* fens[] = {
      "8/8/4k3/8/8/3KN3/8/8 w - - 0 1",       // a lone knight
      "8/8/4k3/8/8/3K4/8/R7 w - - 101 80",    // a rook up, but the fifty moves are out
      "1q6/8/4k3/8/8/3K4/8/R7 b - - 101 80",  // a queen for Black, too
      "k7/8/1Q6/8/8/8/8/K7 b - - 0 1",        // stalemate is found by the search itself
  };
  for (const char* fen : fens) {
    setUp(fen);
    EXPECT_EQ(alphaBeta(5, -INFINITE_SCORE, INFINITE_SCORE, false, 0), DRAW_SCORE) << fen;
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
    EXPECT_EQ(isRepetition(), line.repeated) << line.moves.size() << " plies";
    // and the search scores the repeated node a draw without looking further
    if (line.repeated) {
      EXPECT_EQ(alphaBeta(6, -INFINITE_SCORE, INFINITE_SCORE, false, 0), DRAW_SCORE);
    }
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
    EXPECT_EQ(isRepetition(), line.repeated) << line.moves.size() << " game moves";
  }
}

TEST_F(Draws, ThreeReversiblePliesCannotRepeat) {
  setUp("8/8/4k3/8/8/3K4/8/R7 w - - 3 40");
  gamePly = 80;
  EXPECT_FALSE(isRepetition());
}

}  // namespace
