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

}  // namespace
