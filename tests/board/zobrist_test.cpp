// Zobrist keys: the fixed draw from the default-seeded generator, the keys of
// the start, and the incremental key against a full recomputation.
#include "board/zobrist.h"

#include <gtest/gtest.h>

#include "board/rules_helpers.h"
#include "frontend/game.h"

using namespace rules;

TEST(Zobrist, FixedDrawFromTheDefaultSeed) {
  initZobrist();
  EXPECT_EQ(zobristPiece[0], 0xD091BB5C22AE9EF6ull);
  EXPECT_EQ(zobristEnPassant[0], 0u);
  EXPECT_EQ(zobristCastle[0], 0u);
  uint64_t piece[768];
  std::memcpy(piece, zobristPiece, sizeof piece);
  uint64_t castle15 = zobristCastle[15];
  initZobrist();
  EXPECT_EQ(std::memcmp(piece, zobristPiece, sizeof piece), 0);
  EXPECT_EQ(zobristCastle[15], castle15);
  EXPECT_EQ(pieceKey(BLACK_KING, A1), zobristPiece[0]);
  EXPECT_EQ(pieceKey(BLACK_KING, A2), zobristPiece[1]);
  EXPECT_EQ(pieceKey(BLACK_KING, B1), zobristPiece[8]);
  EXPECT_EQ(pieceKey(WHITE_PAWN, H8), zobristPiece[767]);
}

TEST(Zobrist, StartKeys) {
  resetEngine();
  EXPECT_EQ(hashKey, 0x94984026B52EC8F6ull);
  setFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  EXPECT_EQ(hashKey, 0x94984026B52EC8F6ull);
  setFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1");
  EXPECT_EQ(hashKey, 0x6B67BFD94AD13709ull);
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
    setFen(fen);
    uint64_t start = hashKey;
    std::vector<Move> made;
    for (const char* text : moves) {
      Move m = findMove(text);
      ASSERT_FALSE(isNoMove(m)) << text;
      ASSERT_TRUE(playLegal(m)) << text;
      made.push_back(m);
      EXPECT_EQ(hashKey, computeHashKey()) << text;
    }
    for (auto it = made.rbegin(); it != made.rend(); ++it) unmakeMove(*it);
    EXPECT_EQ(hashKey, start);
  }
}

// with no enemy pawn beside it a double step records no en-passant file, so
// the key is that of the same placement reached otherwise
TEST(Zobrist, DoubleStepWithoutACaptureKeepsOneKeyForTranspositions) {
  setFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  ASSERT_TRUE(playLegal(findMove("e2e4")));
  EXPECT_EQ(currentRecord().epFile, 0);
  uint64_t viaDoubleStep = hashKey;
  setFen("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1");
  EXPECT_EQ(hashKey, viaDoubleStep);

  setFen("rnbqkbnr/ppp1pppp/8/8/3p4/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  ASSERT_TRUE(playLegal(findMove("e2e4")));
  EXPECT_EQ(currentRecord().epFile, 5);
  uint64_t withEnPassant = hashKey;
  setFen("rnbqkbnr/ppp1pppp/8/8/3pP3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1");
  EXPECT_NE(hashKey, withEnPassant);
  EXPECT_EQ(hashKey ^ zobristEnPassant[5], withEnPassant);
}
