// Zobrist keys: the fixed draw from the default-seeded generator, the keys of
// the start, and the incremental key against a full recomputation.
#include "board/zobrist.h"

#include <gtest/gtest.h>

#include <random>

#include "board/rules_helpers.h"
#include "frontend/game.h"

using namespace rules;

// The keys are built by the compiler; they must be exactly the draw of the
// default-seeded 32-bit Mersenne Twister, two words a key, high word first,
// in the order pieces, en-passant files 1-8, castling rights 1-15, so that
// every key (and everything stored under one) stays what it always was.
TEST(Zobrist, FixedDrawFromTheDefaultSeed) {
  EXPECT_EQ(zobristKeys.piece[0], 0xD091BB5C22AE9EF6ull);
  EXPECT_EQ(zobristKeys.enPassant[0], 0u);
  EXPECT_EQ(zobristKeys.castle[0], 0u);
  std::mt19937 generator;
  // what a full-range 64-bit uniform_int_distribution of GCC's library takes
  // from it, written out so that the draw is the same with any library
  auto draw = [](std::mt19937& g) {
    const uint64_t high = g();
    return (high << 32) | g();
  };
  for (int i = 0; i < 768; i++) ASSERT_EQ(zobristKeys.piece[i], draw(generator)) << "piece " << i;
  for (int i = 1; i <= 8; i++) ASSERT_EQ(zobristKeys.enPassant[i], draw(generator)) << "en passant " << i;
  for (int i = 1; i <= 15; i++) ASSERT_EQ(zobristKeys.castle[i], draw(generator)) << "castle " << i;
  EXPECT_EQ(pieceKey(BLACK_KING, A1), zobristKeys.piece[0]);
  EXPECT_EQ(pieceKey(BLACK_KING, A2), zobristKeys.piece[1]);
  EXPECT_EQ(pieceKey(BLACK_KING, B1), zobristKeys.piece[8]);
  EXPECT_EQ(pieceKey(WHITE_PAWN, H8), zobristKeys.piece[767]);
  EXPECT_EQ(castleKey(15), zobristKeys.castle[15]);
  EXPECT_EQ(enPassantKey(5), zobristKeys.enPassant[5]);
  EXPECT_EQ(pieceKey(WHITE_PAWN, H8 + 8), 0u);  // off the board
}

TEST(Zobrist, StartKeys) {
  resetEngine();
  EXPECT_EQ(gameBoard().hashKey, 0x94984026B52EC8F6ull);
  EXPECT_EQ(Position().hashKey, 0x94984026B52EC8F6ull);
  Position pos;
  setFen(pos, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  EXPECT_EQ(pos.hashKey, 0x94984026B52EC8F6ull);
  setFen(pos, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1");
  EXPECT_EQ(pos.hashKey, 0x6B67BFD94AD13709ull);
}

// Lines that castle both ways, take en passant, promote with and without a
// capture, take a rook on its home square and double-step pawns.
TEST(Zobrist, IncrementalKeyFollowsEveryKindOfMove) {
  const std::pair<const char*, std::vector<const char*>> lines[] = {
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", {"e1g1", "e8c8", "f1f8", "d8f8"}},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", {"e1c1", "e8g8"}},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", {"e5d6", "e8d7"}},
      {"4k3/3p4/8/4P3/8/8/8/4K3 b - - 0 1", {"d7d5", "e5d6", "e8d8"}},
      {"r3k2r/1P4P1/8/8/8/8/1p4p1/R3K2R w KQkq - 0 1", {"b7a8n", "g2h1n", "g7h8b", "b2a1q"}},
      {"4k3/1P6/8/8/8/8/1p6/4K3 w - - 0 1", {"b7b8n", "b2b1r"}},
      {"rn2k1nr/8/8/8/8/8/8/RN2K1NR w KQkq - 0 1", {"a1a8", "h8h1"}},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", {"e2e4", "d7d5", "e4e5", "f7f5", "e5f6"}},
  };
  for (const auto& [fen, moves] : lines) {
    SCOPED_TRACE(fen);
    Position pos;
    setFen(pos, fen);
    uint64_t start = pos.hashKey;
    std::vector<Move> made;
    for (const char* text : moves) {
      Move m = findMove(pos, text);
      ASSERT_FALSE(isNoMove(m)) << text;
      ASSERT_TRUE(playLegal(pos, m)) << text;
      made.push_back(m);
      EXPECT_EQ(pos.hashKey, pos.computeHashKey()) << text;
    }
    for (auto it = made.rbegin(); it != made.rend(); ++it) pos.unmakeMove(*it);
    EXPECT_EQ(pos.hashKey, start);
  }
}

// with no enemy pawn beside it a double step records no en-passant file, so
// the key is that of the same placement reached otherwise
TEST(Zobrist, DoubleStepWithoutACaptureKeepsOneKeyForTranspositions) {
  Position pos;
  setFen(pos, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  ASSERT_TRUE(playLegal(pos, findMove(pos, "e2e4")));
  EXPECT_EQ(pos.currentRecord().epFile, 0);
  uint64_t viaDoubleStep = pos.hashKey;
  setFen(pos, "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1");
  EXPECT_EQ(pos.hashKey, viaDoubleStep);

  setFen(pos, "rnbqkbnr/ppp1pppp/8/8/3p4/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  ASSERT_TRUE(playLegal(pos, findMove(pos, "e2e4")));
  EXPECT_EQ(pos.currentRecord().epFile, 5);
  uint64_t withEnPassant = pos.hashKey;
  setFen(pos, "rnbqkbnr/ppp1pppp/8/8/3pP3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1");
  EXPECT_NE(pos.hashKey, withEnPassant);
  EXPECT_EQ(pos.hashKey ^ zobristKeys.enPassant[5], withEnPassant);
}
