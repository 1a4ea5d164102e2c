// FEN reading and writing: what is accepted and how it reads back, what is
// refused (leaving the previous position untouched), and a fuzz run.
#include <gtest/gtest.h>

#include <random>

#include "board/consistency.h"
#include "board/perft.h"
#include "board/rules_helpers.h"
#include "textout.h"

using namespace rules;

namespace {

const char* const START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

struct AcceptCase {
  const char* fen;
  const char* printed;  // what fen then writes
  int epFile;
};

}  // namespace

TEST(Fen, AcceptedTextsReadBackAsWritten) {
  const AcceptCase cases[] = {
      {START, START, 0},
      {"rnbqkbnr/ppp1pppp/8/8/3pP3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 3",
       "rnbqkbnr/ppp1pppp/8/8/3pP3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", 5},
      {"rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 3",
       "rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1", 0},
      {"4k3/8/8/8/8/8/8/4K3 w KQkq - 0 1", "4k3/8/8/8/8/8/8/4K3 w - - 0 1", 0},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KkQqKK - 0 1", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", 0},
      {"4k3/8/8/8/8/8/8/4K3 w - -", "4k3/8/8/8/8/8/8/4K3 w - - 0 1", 0},
      {"4k3/8/8/8/8/8/8/4K3 w - - 37 80", "4k3/8/8/8/8/8/8/4K3 w - - 37 1", 0},
      {"rnbqkbnr/ppp1pppp/8/8/3pP3/8/PPPP1PPP/RNBQKBNR b KQkq e3 12 3",
       "rnbqkbnr/ppp1pppp/8/8/3pP3/8/PPPP1PPP/RNBQKBNR b KQkq e3 12 1", 5},
      // the en-passant square is written whenever a pawn can take there
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 2", "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", 4},
      {"4k3/8/8/8/6pP/8/8/4K3 b - h3 0 1", "4k3/8/8/8/6pP/8/8/4K3 b - h3 0 1", 8},
      // a half-move count too large for the counter is held at its top
      {"4k3/8/8/8/8/8/8/4K3 w - - 65535 1", "4k3/8/8/8/8/8/8/4K3 w - - 65535 1", 0},
      {"4k3/8/8/8/8/8/8/4K3 w - - 65537 1", "4k3/8/8/8/8/8/8/4K3 w - - 65535 1", 0},
      {"4k3/8/8/8/8/8/8/4K3 w - - 99999999999999999999 1", "4k3/8/8/8/8/8/8/4K3 w - - 65535 1", 0},
      {"4k3/8/8/8/8/8/8/4K3 x - - 0 1", "4k3/8/8/8/8/8/8/4K3 w - - 0 1", 0},
      // a slash sends the file back to a on the same rank, overwriting it
      {"4k3/8/8/8/8/8/8/RNB/4K3 w - - 0 1", "4k3/8/8/8/8/8/8/4K3 w - - 0 1", 0},
      // a text that ends after the castling field's space: no en passant, clock 0
      {"4k3/8/8/8/8/8/8/4K3 w - ", "4k3/8/8/8/8/8/8/4K3 w - - 0 1", 0},
      {"4k3/8/8/8/8/1PPPPPPP/PPPPPPPP/4K3 w - - 0 1", "4k3/8/8/8/8/1PPPPPPP/PPPPPPPP/4K3 w - - 0 1", 0},
  };
  Position pos;
  for (const AcceptCase& c : cases) {
    SCOPED_TRACE(c.fen);
    ASSERT_TRUE(pos.setPosition(c.fen));
    EXPECT_EQ(pos.fenString(), c.printed);
    EXPECT_EQ(pos.currentRecord().epFile, c.epFile);
    EXPECT_TRUE(pos.isConsistent());
  }
}

TEST(Fen, RejectedTextsLeaveThePreviousPosition) {
  const char* const cases[] = {
      "",
      "4k3/8",
      "4k3/8/8/8/8/8/8/4K3",    // ends after the placement
      "4k3/8/8/8/8/8/8/4K3 w",  // no castling field
      "4k3/8/8/8/8/8/8/4K3 w KQ",
      "P3k3/8/8/8/8/8/8/4K3 w - - 0 1",
      "4k3/8/8/8/8/8/8/p3K3 w - - 0 1",
      "4k3/9/8/8/8/8/8/4K3 w - - 0 1",
      "4k3/0/8/8/8/8/8/4K3 w - - 0 1",
      "4k3/8/8/8/8/8/8/4K2X w - - 0 1",
      "4k3/8/8/8/8/8/8/4K3 w KX - 0 1",
      // kings and piece counts
      "8/8/8/8/8/8/8/4K3 w - - 0 1",
      "4k3/8/8/8/8/8/8/3KK3 w - - 0 1",
      "4k3/8/8/8/8/PPPPPPPP/PPPPPPPP/4K3 w - - 0 1",
      // the side not to move is in check
      "4k3/8/8/8/8/8/8/4RK2 w - - 0 1",
      "4k3/8/8/8/8/3n4/8/4K3 b - - 0 1",
  };
  Position pos;
  setFen(pos, "r3k2r/8/8/3pP3/8/8/8/R3K2R w KQkq d6 4 1");
  const Position before = pos;
  std::string printed = pos.fenString();
  for (const char* fen : cases) {
    SCOPED_TRACE(fen);
    EXPECT_FALSE(pos.setPosition(fen));
    EXPECT_TRUE(samePosition(before, pos, Scope::Whole));
    EXPECT_EQ(pos.fenString(), printed);
  }
}

TEST(Fen, EnPassantFieldCountsOnlyWhenACaptureIsPossible) {
  const std::pair<const char*, int> cases[] = {
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", 4},   {"4k3/8/8/pP6/8/8/8/4K3 w - a6 0 1", 1},
      {"4k3/8/8/6Pp/8/8/8/4K3 w - h6 0 1", 8},    {"4k3/8/8/8/3Pp3/8/8/4K3 b - d3 0 1", 4},
      {"4k3/8/8/3P4/8/8/8/4K3 w - e6 0 1", 0},     // no pawn made the double step
      {"4k3/8/8/p6P/8/8/8/4K3 w - a6 0 1", 0},     // h5 is not beside a5
      {"4k3/3p4/8/3pP3/8/8/8/4K3 w - d6 0 1", 0},  // d7 occupied: no double step
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d3 0 1", 0},    // rank for the other side
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d9 0 1", 0},   {"4k3/8/8/3pP3/8/8/8/4K3 w - z6 0 1", 0},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d", 0},
  };
  Position pos;
  for (const auto& [fen, epFile] : cases) {
    SCOPED_TRACE(fen);
    ASSERT_TRUE(pos.setPosition(fen));
    EXPECT_EQ(pos.currentRecord().epFile, epFile);
    EXPECT_EQ(pos.reversibleCount, 0);
    EXPECT_TRUE(pos.isConsistent());
  }
}

// What fen writes sets up the position it was written from: the same key
// and the same moves.
TEST(Fen, PrintedTextSetsUpTheSamePosition) {
  const char* const cases[] = {
      "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 2",
      "rnbqkbnr/ppp1pppp/8/8/3pP3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 3",
      "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
      "8/8/8/KPp4r/8/8/8/7k w - c6 0 1",  // the capture would expose the king
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
  };
  for (const char* fen : cases) {
    SCOPED_TRACE(fen);
    Position pos;
    setFen(pos, fen);
    const uint64_t key = pos.hashKey;
    const uint64_t moves = pos.perft(2);
    const std::string printed = pos.fenString();
    setFen(pos, printed);
    EXPECT_EQ(pos.hashKey, key) << printed;
    EXPECT_EQ(pos.perft(2), moves) << printed;
  }
}

TEST(Fen, PhantomEnPassantIsNotGenerated) {
  Position pos;
  setFen(pos, "4k3/8/8/3P4/8/8/8/4K3 w - e6 0 1");
  EXPECT_EQ(pos.perft(1), 6u);
  EXPECT_EQ(pos.fenString(), "4k3/8/8/3P4/8/8/8/4K3 w - - 0 1");
}

TEST(Fen, SetPositionResetsClocksAndKey) {
  Position pos;
  setFen(pos, START);
  pos.gamePly = 7;
  setFen(pos, "4k3/8/8/8/8/8/8/4K3 b - - 9 30");
  EXPECT_EQ(pos.gamePly, 0);
  EXPECT_EQ(pos.wtm, BLACK);
  EXPECT_EQ(pos.reversibleCount, 9);
  EXPECT_EQ(pos.hashKey, pos.computeHashKey());
  EXPECT_EQ(pos.kingSquare(WHITE), E1);
  EXPECT_EQ(pos.kingSquare(BLACK), E8);
}

TEST(Fen, RebuiltListsAreSortedByValueThenSquare) {
  Position pos;
  setFen(pos, START);
  std::vector<std::string> squares;
  const PieceList& list = pos.pieceList[WHITE];
  for (int s = list.head(); s != 0; s = list.next[s]) squares.push_back(squareText(list.square[s]));
  const std::vector<std::string> expected = {"e1", "d1", "h1", "a1", "f1", "c1", "g1", "b1",
                                             "h2", "g2", "f2", "e2", "d2", "c2", "b2", "a2"};
  EXPECT_EQ(squares, expected);
  EXPECT_EQ(pos.kingSlot[WHITE], 5);
}

// Mutated FENs, random bytes and long texts: never a crash, never a read out
// of bounds (the sanitizer build runs this too), and a refused text leaves
// the position as it was while an accepted one is fit to search.
TEST(Fen, FuzzedTextsNeverCorruptThePosition) {
  const std::string seeds[] = {
      START,
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
      "rnbqkbnr/ppp1pppp/8/8/3pP3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 3",
      "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
      "4k3/8/8/3pP3/8/8/8/4K3 w - d6 65535 1",
  };
  const std::string alphabet = "kqrbnpKQRBNP12345678/ -wbKQkqabcdefgh0369\t\n";
  std::mt19937 rng(20240601);
  auto pick = [&](size_t n) { return size_t(rng() % n); };
  int accepted = 0;
  Position pos;
  for (int round = 0; round < 20000; round++) {
    std::string text = seeds[pick(std::size(seeds))];
    int kind = int(pick(6));
    int edits = 1 + int(pick(4));
    for (int e = 0; e < edits && kind < 4; e++) {
      size_t at = text.empty() ? 0 : pick(text.size());
      char c = pick(4) == 0 ? char(rng()) : alphabet[pick(alphabet.size())];
      if (kind == 0 && !text.empty()) text[at] = c;
      if (kind == 1) text.insert(text.begin() + std::ptrdiff_t(at), c);
      if (kind == 2 && !text.empty()) text.erase(at, 1);
      if (kind == 3) text.resize(at);
    }
    if (kind == 4) {
      text.assign(pick(64), '\0');
      for (char& c : text) c = char(rng());
    }
    if (kind == 5) text = std::string(1000 + pick(5000), alphabet[pick(alphabet.size())]) + text;

    setFen(pos, seeds[size_t(round) % std::size(seeds)]);
    const Position before = pos;
    if (!pos.setPosition(text)) {
      ASSERT_TRUE(samePosition(before, pos, Scope::Whole)) << text;
      continue;
    }
    accepted++;
    ASSERT_TRUE(pos.isConsistent()) << text;
    pos.perft(2);
    ASSERT_TRUE(pos.isConsistent()) << text;
    std::string printed = pos.fenString();
    ASSERT_TRUE(pos.setPosition(printed)) << text;
    ASSERT_EQ(pos.fenString(), printed);
  }
  EXPECT_GT(accepted, 1000);
}
