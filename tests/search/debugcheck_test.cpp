// In a debug build the bench searches at a small depth run the position
// check after every move the search makes and takes back; a drift in any
// incremental state aborts on the spot. Release builds skip this.
#include "board/consistency.h"
#include "searchtest.h"

namespace {

constexpr int CHECKED_DEPTH = 4;

TEST(DebugCheck, BenchSearchKeepsEveryPositionConsistent) {
#ifdef NDEBUG
  GTEST_SKIP() << "asserts are off in this build";
#endif
  const auto fens = readPositionFile(std::string(TARVIK_SOURCE_DIR) + "/bench/middlegames.epd");
  ASSERT_GE(fens.size(), 10u);
  ASSERT_TRUE(resizeHashTable(BENCH_HASH_MB));
  setCheckEveryMove(true);
  for (const std::string& fen : fens) EXPECT_GT(cleanSearchNodes(fen, CHECKED_DEPTH), 0u) << fen;
  setCheckEveryMove(false);
  resizeHashTable(DEFAULT_HASH_MB);
  decidingWorker().pos = Position();
  setTimeDefaults();
  setRootShuffle(true);
}

// the same in Chess960, on the varied positions of the perft set: castles
// whose king stays, lands on its rook or crosses the board
TEST(DebugCheck, Chess960SearchKeepsEveryPositionConsistent) {
#ifdef NDEBUG
  GTEST_SKIP() << "asserts are off in this build";
#endif
  const auto lines = readPositionFile(std::string(TARVIK_SOURCE_DIR) + "/tests/board/perft960.epd");
  ASSERT_GE(lines.size(), 1160u);
  ASSERT_TRUE(resizeHashTable(BENCH_HASH_MB));
  setCheckEveryMove(true);
  decidingWorker().pos.chess960 = true;
  for (size_t i = 960; i < lines.size(); i += 3) {
    if (lines[i].find(";D1 0 ") != std::string::npos) continue;  // mate or stalemate: nothing to search
    const std::string fen = lines[i].substr(0, lines[i].find(';'));
    EXPECT_GT(cleanSearchNodes(fen, CHECKED_DEPTH), 0u) << fen;
  }
  setCheckEveryMove(false);
  resizeHashTable(DEFAULT_HASH_MB);
  decidingWorker().pos = Position();
  setTimeDefaults();
  setRootShuffle(true);
}

}  // namespace
