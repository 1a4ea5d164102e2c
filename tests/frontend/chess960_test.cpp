// Chess960 through the protocols: UCI_Chess960 with castling as the king
// taking its rook, XBoard's variant fischerandom with O-O and O-O-O, the
// console's variant command, both FEN forms, and no book in a 960 game.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "frontend/uci.h"
#include "frontend_fixture.h"

namespace {

// the h-side castle mates: the rook lands on f1 while the king stays on g1
const char* const CASTLE_MATES = "4rkr1/4p1p1/8/8/8/8/8/6KR w H - 0 1";
const char* const BOTH_WINGS = "1r4kr/8/8/8/8/8/8/1R4KR w HBhb - 0 1";

class Uci960 : public FrontEnd {
 protected:
  void SetUp() override {
    FrontEnd::SetUp();
    enterUciMode();
  }
};

}  // namespace

TEST_F(Uci960, CastlingIsTheKingTakingItsRook) {
  EXPECT_TRUE(handle({"setoption name UCI_Chess960 value true"}).empty());
  const struct {
    const char* line;
    const char* fen;
  } cases[] = {
      {"position fen 1r4kr/8/8/8/8/8/8/1R4KR w HBhb - 0 1 moves g1h1 g8h8",
       "1r3rk1/8/8/8/8/8/8/1R3RK1 w - - 2 2"},
      {"position fen 1r4kr/8/8/8/8/8/8/1R4KR w KQkq - 0 1 moves g1b1", "1r4kr/8/8/8/8/8/8/2KR3R b kq - 1 1"},
      {"position startpos moves e2e4 e7e5 g1f3 b8c6 f1c4 g8f6 e1h1",
       "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQ1RK1 b kq - 5 4"},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(handle({c.line}).empty()) << c.line;
    EXPECT_EQ(handle({"fen"}), (std::vector<std::string>{c.fen})) << c.line;
  }
  // ucinewgame keeps the variant
  EXPECT_TRUE(handle({"ucinewgame", "position fen 1r4kr/8/8/8/8/8/8/1R4KR w HBhb - 0 1 moves g1b1"}).empty());
}

TEST_F(Uci960, BestmoveAndTheStandardGameWithTheOptionOff) {
  startCapture();
  handleLine("setoption name UCI_Chess960 value true");
  handleLine(std::string("position fen ") + CASTLE_MATES);
  handleLine("go depth 3");
  ASSERT_TRUE(waitUntilIdle());
  std::vector<std::string> printed = stopCapture();
  EXPECT_EQ(printed.back(), "bestmove g1h1");

  // off again: the engine of standard chess, which reads no rook files and
  // drops rights whose king and rook are not home
  EXPECT_TRUE(handle({"setoption name UCI_Chess960 value false"}).empty());
  EXPECT_EQ(handle({std::string("position fen ") + BOTH_WINGS}),
            (std::vector<std::string>{"Illegal position"}));
  handle({"position fen 1r4kr/8/8/8/8/8/8/1R4KR w KQkq - 0 1", "fen"});
  EXPECT_EQ(handle({"fen"}), (std::vector<std::string>{"1r4kr/8/8/8/8/8/8/1R4KR w - - 0 1"}));
  EXPECT_EQ(handle({"position startpos moves e2e4 e7e5 g1f3 b8c6 f1c4 g8f6 e1h1"}),
            (std::vector<std::string>{"info string illegal move 'e1h1' in position: stopped after 6 moves"}));
}

TEST_F(FrontEnd, XboardVariantFischerandom) {
  handle({"xboard", "new", "variant fischerandom", std::string("setboard ") + BOTH_WINGS, "force"});
  EXPECT_TRUE(handle({"O-O", "O-O"}).empty());
  EXPECT_EQ(handle({"fen"}), (std::vector<std::string>{"1r3rk1/8/8/8/8/8/8/1R3RK1 w - - 2 2"}));
  EXPECT_TRUE(handle({"undo", "undo", "g1b1"}).empty());  // the king-takes-rook form as well
  EXPECT_EQ(handle({"fen"}), (std::vector<std::string>{"1r4kr/8/8/8/8/8/8/2KR3R b kq - 1 1"}));
  // Black's a-side castle would cross d8, which the rook on d1 covers
  EXPECT_EQ(handle({"O-O-O", "O-O", "O-O"}), (std::vector<std::string>{"Illegal move", "Illegal move"}));

  // the engine's castle goes out as O-O
  startCapture();
  handleLine(std::string("setboard ") + CASTLE_MATES);
  handleLine("sd 3");
  handleLine("go");
  ASSERT_TRUE(waitUntilIdle());
  EXPECT_EQ(countPrefix(stopCapture(), "move O-O"), 1);

  // new is standard chess again, where rook files and O-O mean nothing
  handle({"new"});
  EXPECT_EQ(handle({std::string("setboard ") + BOTH_WINGS}), (std::vector<std::string>{"Illegal position"}));
  EXPECT_EQ(handle({"force", "O-O"}), (std::vector<std::string>{"Unknown command: O-O"}));
  EXPECT_EQ(handle({"variant crazyhouse"}),
            (std::vector<std::string>{"Error (unsupported variant): crazyhouse"}));
}

// the console takes the same variant command; fen writes X-FEN, with a rook
// file where another rook stands further out
TEST_F(FrontEnd, ConsoleVariantAndXfen) {
  EXPECT_TRUE(
      handle({"variant fischerandom", "setboard rr2k3/8/8/8/8/8/8/RR2K3 w Bb - 0 1", "force"}).empty());
  EXPECT_EQ(handle({"fen"}), (std::vector<std::string>{"rr2k3/8/8/8/8/8/8/RR2K3 w Bb - 0 1"}));
  EXPECT_TRUE(handle({"O-O-O"}).empty());
  EXPECT_EQ(handle({"fen"}), (std::vector<std::string>{"rr2k3/8/8/8/8/8/8/R1KR4 b b - 1 1"}));
}

namespace {
// a Polyglot book of one entry: 1. e4 from the initial position
std::string oneMoveBook() {
  const uint64_t startKey = 0x463b96181691fc9cull;
  const unsigned move = 4 | 3 << 3 | 4 << 6 | 1 << 9;  // e2e4
  std::string bytes;
  for (int i = 7; i >= 0; i--) bytes += char((startKey >> (8 * i)) & 0xFF);
  bytes += char(move >> 8);
  bytes += char(move & 0xFF);
  bytes += std::string("\0\1\0\0\0\0", 6);
  const std::string path = ::testing::TempDir() + "/tarvik-960-book.bin";
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}
}  // namespace

TEST_F(Uci960, NoBookInA960Game) {
  const std::string book = oneMoveBook();
  handle(
      {"setoption name OwnBook value true", "setoption name Book File value " + book, "position startpos"});
  EXPECT_FALSE(isNoMove(bookMoveForLaunch()));
  handle({"setoption name UCI_Chess960 value true", "position startpos"});
  EXPECT_TRUE(isNoMove(bookMoveForLaunch()));
  std::remove(book.c_str());
}
