// The root move list: exactly the legal moves (counts and moves checked
// against an outside engine's perft 1), and the shuffle of the first four.
#include "search/rootmoves.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "board/position.h"
#include "search/worker.h"

namespace {

// Builds the root move list for fixed positions and compares it, as move text, with lists written
// out by hand or with an earlier build. The fixture's build() does the common work: it clears the
// count, passes on whether the side to move is in check, and turns the moves into text in list
// order. Shuffling is off unless a test turns it on, so that order can serve as a reference. Other
// tests look at what a build leaves behind in the position and in the first principal variation
// entry.
const char* const START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// Splits at white space and sorts, so that the order of generation does not matter. Repeated words
// are kept: a move listed twice makes the comparison fail.
std::vector<std::string> sortedWords(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  std::sort(words.begin(), words.end());
  return words;
}

class RootMoves : public ::testing::Test {
 protected:
  void SetUp() override { worker.settings.shuffleRoot = false; }
  std::vector<std::string> build() {
    worker.rootMoveCount = 0;
    // The check flag is taken from the position here, so a test has to set its position before it
    // calls build().
    worker.buildRootMoves(pos.sideToMoveInCheck());
    std::vector<std::string> texts;
    for (uint32_t i = 0; i < worker.rootMoveCount; i++)
      texts.push_back(pos.moveText(worker.rootMoves[i], pos.wtm));
    return texts;
  }
  Worker worker{0};
  Position& pos = worker.pos;
};

// the legal moves as an outside engine lists them (perft 1)
TEST_F(RootMoves, ListsExactlyTheLegalMoves) {
  // Long move lists are joined from several literals, so each piece but the last needs its closing
  // space, or two moves become one word. A case worth tracing is the uncovered king: e5d6 would
  // take both pawns off the fifth rank and open the line from the rook on h5 to the king on a5, so
  // it is not in the list.
  struct Case {
    const char* what;
    const char* fen;
    const char* moves;
  } cases[] = {
      {"start", START_FEN,
       "a2a3 a2a4 b1a3 b1c3 b2b3 b2b4 c2c3 c2c4 d2d3 d2d4 e2e3 e2e4 f2f3 f2f4 g1f3 g1h3 g2g3 g2g4 h2h3 h2h4"},
      {"castling both ways, White", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
       "a1b1 a1c1 a1d1 a2a3 a2a4 b2b3 c3a4 c3b1 c3b5 c3d1 d2c1 d2e3 d2f4 d2g5 d2h6 d5d6 d5e6 e1c1 e1d1 "
       "e1f1 e1g1 e2a6 e2b5 e2c4 e2d1 e2d3 e2f1 e5c4 e5c6 e5d3 e5d7 e5f7 e5g4 e5g6 f3d3 f3e3 f3f4 f3f5 "
       "f3f6 f3g3 f3g4 f3h3 f3h5 g2g3 g2g4 g2h3 h1f1 h1g1"},
      {"castling both ways, Black", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b KQkq - 0 1",
       "a6b5 a6b7 a6c4 a6c8 a6d3 a6e2 a8b8 a8c8 a8d8 b4b3 b4c3 b6a4 b6c4 b6c8 b6d5 c7c5 c7c6 d7d6 e6d5 "
       "e7c5 e7d6 e7d8 e7f8 e8c8 e8d8 e8f8 e8g8 f6d5 f6e4 f6g4 f6g8 f6h5 f6h7 g6g5 g7f8 g7h6 h3g2 h8f8 "
       "h8g8 h8h4 h8h5 h8h6 h8h7"},
      {"king on a rook's line", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
       "a5a4 a5a6 b4a4 b4b1 b4b2 b4b3 b4c4 b4d4 b4e4 b4f4 e2e3 e2e4 g2g3 g2g4"},
      {"in check, pins and promotions", "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
       "b4c5 c4c5 d2d4 f1f2 f3d4 g1h1"},
      {"under-promotions", "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
       "a2a3 a2a4 b1a3 b1c3 b1d2 b2b3 b2b4 c1d2 c1e3 c1f4 c1g5 c1h6 c2c3 c4a6 c4b3 c4b5 c4d3 c4d5 c4e6 "
       "c4f7 d1d2 d1d3 d1d4 d1d5 d1d6 d7c8b d7c8n d7c8q d7c8r e1d2 e1f1 e1f2 e1g1 e2c3 e2d4 e2f4 e2g1 "
       "e2g3 g2g3 g2g4 h1f1 h1g1 h2h3 h2h4"},
      {"middlegame", "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
       "a1a2 a1b1 a1c1 a1d1 a1e1 a3a4 b2b3 b2b4 c3a2 c3a4 c3b1 c3b5 c3d1 c3d5 c4a2 c4a6 c4b3 c4b5 c4d5 "
       "c4e6 c4f7 d3d4 e2d1 e2d2 e2e1 e2e3 f1b1 f1c1 f1d1 f1e1 f3d2 f3d4 f3e1 f3e5 f3h4 g1h1 g2g3 g5c1 "
       "g5d2 g5e3 g5f4 g5f6 g5h4 g5h6 h2h3 h2h4"},
      {"rooks and castling", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1",
       "a1a2 a1a3 a1a4 a1a5 a1a6 a1a7 a1a8 a1b1 a1c1 a1d1 e1c1 e1d1 e1d2 e1e2 e1f1 e1f2 e1g1 h1f1 h1g1 "
       "h1h2 h1h3 h1h4 h1h5 h1h6 h1h7 h1h8"},
      {"en passant that uncovers the king", "8/8/8/K2pP2r/8/8/8/7k w - d6 0 1",
       "a5a4 a5a6 a5b4 a5b5 a5b6 e5e6"},
      {"en passant for Black", "8/8/8/2k5/3Pp3/8/8/4K2B b - d3 0 1",
       "c5b4 c5b5 c5b6 c5c4 c5c6 c5d4 c5d5 c5d6 e4d3"},
      {"pinned knight", "4k3/8/8/8/4r3/8/4N3/4K3 w - - 0 1", "e1d1 e1d2 e1f1 e1f2"},
      {"pinned bishop", "4k3/4r3/8/8/8/8/4B3/4K3 w - - 0 1", "e1d1 e1d2 e1f1 e1f2"},
      {"king into check", "3k4/8/8/8/8/8/3r4/R2K4 w - - 0 1", "d1c1 d1d2 d1e1"},
      {"check by a queen", "4k3/8/8/8/8/8/5q2/4K3 w - - 0 1", "e1d1 e1f2"},
      {"one move", "k7/8/8/8/8/8/1q6/K7 w - - 0 1", "a1b2"},
      {"checkmate", "R6k/6pp/8/8/8/8/8/K7 b - - 0 1", ""},
      {"stalemate", "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", ""},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(pos.setPosition(c.fen)) << c.what;
    std::vector<std::string> texts = build();
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, sortedWords(c.moves)) << c.what;
  }
}

TEST_F(RootMoves, LeavesThePositionAsItWas) {
  ASSERT_TRUE(pos.setPosition("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"));
  // The FEN text holds neither the hash key nor the scores nor the ply, so those are compared
  // separately.
  std::string fen = pos.fenString();
  uint64_t key = pos.hashKey;
  int16_t opening = pos.scoreOpening, endgame = pos.scoreEndgame;
  build();
  EXPECT_EQ(pos.fenString(), fen);
  EXPECT_EQ(pos.hashKey, key);
  EXPECT_EQ(pos.scoreOpening, opening);
  EXPECT_EQ(pos.scoreEndgame, endgame);
  EXPECT_EQ(pos.ply, 0);
  EXPECT_TRUE(pos.isConsistent());
}

// The first root move is stored in the variation while its length stays 0: there is a move to
// answer with, but no line that counts as searched.
TEST_F(RootMoves, FirstMoveIsTheFallbackBestMove) {
  ASSERT_TRUE(pos.setPosition(START_FEN));
  worker.pv[0].moves[0] = NO_MOVE;
  worker.pv[0].length = 0;
  build();
  // Stops the test before it reads a first move that is not there.
  ASSERT_GT(worker.rootMoveCount, 0u);
  EXPECT_EQ(worker.pv[0].moves[0], worker.rootMoves[0]);
  EXPECT_EQ(worker.pv[0].length, 0);

  ASSERT_TRUE(pos.setPosition("R6k/6pp/8/8/8/8/8/K7 b - - 0 1"));
  // The build above left a move here. It is cleared so that the check below shows that a build
  // without legal moves stores nothing.
  worker.pv[0].moves[0] = NO_MOVE;
  build();
  EXPECT_EQ(worker.rootMoveCount, 0u);
  EXPECT_EQ(worker.pv[0].moves[0], NO_MOVE);
}

// A second build without the caller clearing the count must not run past
// the list: it starts again from the first move.
TEST_F(RootMoves, RebuildStartsAfresh) {
  ASSERT_TRUE(pos.setPosition(START_FEN));
  build();
  // Called directly, because build() would clear the count first. The start position is not check,
  // hence false. The count has to be 20 again, from 16 pawn and 4 knight moves, and not 40.
  worker.buildRootMoves(false);
  EXPECT_EQ(worker.rootMoveCount, 20u);
}

// The three positions have 20, 3 and 1 legal moves, so the shuffled part is 4, 3 and 1 moves long:
// a full group, a short one and a single move.
TEST_F(RootMoves, ShuffleTouchesOnlyTheFirstFour) {
  for (const char* fen : {START_FEN, "3k4/8/8/8/8/8/3r4/R2K4 w - - 0 1", "k7/8/8/8/8/8/1q6/K7 w - - 0 1"}) {
    ASSERT_TRUE(pos.setPosition(fen));
    // The previous position left shuffling on, and the reference list needs it off.
    worker.settings.shuffleRoot = false;
    std::vector<std::string> ordered = build();
    worker.settings.shuffleRoot = true;
    // Several runs, since one shuffle may happen to give back the original order.
    for (int run = 0; run < 3; run++) {
      std::vector<std::string> shuffled = build();
      // Equal sizes are required before the comparisons below, which are given no end for the
      // second list.
      ASSERT_EQ(shuffled.size(), ordered.size()) << fen;
      // Keeps the iterators inside a list shorter than four. With 3 moves n is 3, and the tail
      // compared afterwards is empty.
      size_t n = std::min<size_t>(ordered.size(), 4);
      EXPECT_TRUE(
          std::is_permutation(shuffled.begin(), shuffled.begin() + std::ptrdiff_t(n), ordered.begin()))
          << fen;
      EXPECT_TRUE(std::equal(shuffled.begin() + std::ptrdiff_t(n), shuffled.end(),
                             ordered.begin() + std::ptrdiff_t(n)))
          << fen;
    }
  }
}

}  // namespace
