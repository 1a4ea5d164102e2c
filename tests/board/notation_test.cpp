// Move text in and out: coordinate text and the short algebraic form of the
// thinking lines.
#include "board/notation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/consistency.h"
#include "board/fen.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/position.h"
#include "board/psqt.h"
#include "board/rules_helpers.h"
#include "board/zobrist.h"

namespace {

const char* const START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// moves are found by their coordinates written independently of moveText
using rules::findMove;

// Shared by the tests below: each sets pos from a FEN first, then setVariation fills line and
// length, and variationText writes them from that same starting position.
class Notation : public ::testing::Test {
 protected:
  // the variation, move by move from the current position
  void setVariation(const std::vector<std::string>& moves) {
    length = 0;
    pos.saveScores();
    for (const std::string& text : moves) {
      // Each move must be looked up in the position it is played from, because its encoding holds
      // a list slot and findMove searches the moves available there. So the line is played forward
      // while it is built.
      Move m = findMove(pos, text);
      ASSERT_FALSE(isNoMove(m)) << text;
      line[length++] = m;
      pos.makeMove(m);
    }
    // Taken back last move first, so that pos is again the position the variation starts from, as
    // pvText expects.
    for (int i = length - 1; i >= 0; i--) pos.unmakeMove(line[i]);
  }
  std::string variationText(bool coordinates) { return pos.pvText(line, length, coordinates); }
  Position pos;
  Move line[MAX_PLY] = {};
  int length = 0;
};

TEST_F(Notation, CoordinateText) {
  struct Case {
    const char* fen;
    const char* text;
  } cases[] = {
      {START_FEN, "e2e4"},
      {START_FEN, "g1f3"},
      {"r3k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b7a8n"},
      {"r3k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b7b8q"},
      {"r3k2r/8/8/8/8/8/8/4K3 b kq - 0 1", "e8g8"},
      {"r3k2r/8/8/8/8/8/8/4K3 b kq - 0 1", "e8c8"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(pos.setPosition(c.fen)) << c.fen;
    Move m = findMove(pos, c.text);
    ASSERT_FALSE(isNoMove(m)) << c.text;
    // Room for the longest text, such as b7a8n: two squares, a promotion letter and the closing
    // zero.
    char out[6];
    pos.moveToText(m, pos.wtm, out);
    EXPECT_STREQ(out, c.text);
  }
}

// The side is passed in: a move of the side not to move (the ponder move)
// is written from that side's list.
TEST_F(Notation, CoordinateTextOfTheOtherSide) {
  ASSERT_TRUE(pos.setPosition(START_FEN));
  // White is to move, so findMove cannot supply a Black move. It is built by hand instead, by
  // scanning Black's slots from 1 for the piece on e7.
  Move e7e5 = encodeMove(E5, 0, 0);
  for (int s = 1; s <= pos.pieceList[BLACK].size; s++)
    if (pos.pieceList[BLACK].square[s] == E7) e7e5 = encodeMove(E5, s, 0);
  EXPECT_EQ(pos.moveText(e7e5, BLACK), "e7e5");
}

// The origin file is added when another piece of the kind can reach the square, the rank when the
// file does not tell them apart, and both when neither is enough: the a1 queen shares its file
// with a3 and its rank with c1, hence Qa1b2, while c1 needs just Qcb2. Castling has no hyphens,
// promotion no equals sign, and a check such as Rxh8 no mark.
TEST_F(Notation, ShortAlgebraic) {
  struct Case {
    const char* fen;
    const char* move;
    const char* san;
  } cases[] = {
      {"4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1", "b1d2", "Nbd2"},
      {"4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1", "f3d2", "Nfd2"},
      {"4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1", "f3g5", "Ng5"},
      {"4k3/8/8/R7/8/8/8/R3K3 w - - 0 1", "a1a3", "R1a3"},
      {"4k3/8/8/R7/8/8/8/R3K3 w - - 0 1", "a5a3", "R5a3"},
      {"4k3/8/R7/P7/8/8/8/R3K3 w - - 0 1", "a1a3", "Ra3"},  // the other rook is blocked
      {"4k3/8/8/8/8/Q7/8/Q1Q1K3 w - - 0 1", "a1b2", "Qa1b2"},
      {"4k3/8/8/8/8/Q7/8/Q1Q1K3 w - - 0 1", "c1b2", "Qcb2"},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1", "OO"},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1c1", "OOO"},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8g8", "OO"},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1d2", "Kd2"},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "h1h8", "Rxh8"},
      {"4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", "e4d5", "exd5"},
      {"4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", "e4e5", "e5"},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", "exd6"},
      {"8/4P3/8/8/8/8/k7/4K3 w - - 0 1", "e7e8q", "e8Q"},
      {"8/4P3/8/8/8/8/k7/4K3 w - - 0 1", "e7e8n", "e8N"},
      {"3r4/4P3/8/8/8/8/k7/4K3 w - - 0 1", "e7d8n", "exd8N"},
      {"3r4/4P3/8/8/8/8/k7/4K3 w - - 0 1", "e7e8r", "e8R"},
      {"4k3/8/8/3n4/8/8/8/3QK3 w - - 0 1", "d1d5", "Qxd5"},
      {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1", "g8f6", "Nf6"},
      {"4k3/8/8/8/8/8/3p4/7K b - - 0 1", "d2d1b", "d1B"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(pos.setPosition(c.fen)) << c.fen;
    setVariation({c.move});
    // A space follows each move, the last one included, so a single move ends in one too.
    EXPECT_EQ(variationText(false), std::string(c.san) + " ") << c.fen << " " << c.move;
  }
}

TEST_F(Notation, VariationTextInBothModesLeavesThePosition) {
  ASSERT_TRUE(pos.setPosition(START_FEN));
  setVariation({"e2e4", "e7e5", "g1f3", "b8c6", "f1b5"});
  // Taken before either text is written and compared after both, so a mode that leaves a move on
  // the board or a score changed is noticed.
  std::string fen = pos.fenString();
  uint64_t key = pos.hashKey;
  int16_t opening = pos.scoreOpening, endgame = pos.scoreEndgame;
  EXPECT_EQ(variationText(false), "e4 e5 Nf3 Nc6 Bb5 ");
  EXPECT_EQ(variationText(true), "e2e4 e7e5 g1f3 b8c6 f1b5 ");
  EXPECT_EQ(pos.fenString(), fen);
  EXPECT_EQ(pos.hashKey, key);
  EXPECT_EQ(pos.scoreOpening, opening);
  EXPECT_EQ(pos.scoreEndgame, endgame);
  EXPECT_EQ(pos.ply, 0);
  EXPECT_TRUE(pos.isConsistent());
  // An empty variation gives an empty string, without the space that follows a move.
  length = 0;
  EXPECT_EQ(variationText(true), "");
}

}  // namespace
