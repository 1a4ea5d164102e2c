// The bench's node count is the search's signature: any change to what the
// search visits shows here first. A change that is meant updates the number
// (and the commit says "Bench: <new count>").
#include "searchtest.h"

namespace {

// total nodes of bench/middlegames.epd searched to SIGNATURE_DEPTH, 16 MB table
constexpr uint64_t SIGNATURE_NODES = 200981;

TEST(BenchSignature, MiddleGamesToFixedDepth) {
  const auto fens = readPositionFile(std::string(TARVIK_SOURCE_DIR) + "/bench/middlegames.epd");
  ASSERT_GE(fens.size(), 10u);
  ASSERT_TRUE(resizeHashTable(BENCH_HASH_MB));
  uint64_t total = 0;
  for (const std::string& fen : fens) {
    const uint64_t count = cleanSearchNodes(fen, SIGNATURE_DEPTH);
    EXPECT_GT(count, 0u) << fen;
    total += count;
  }
  resizeHashTable(DEFAULT_HASH_MB);
  decidingWorker().pos = Position();
  setTimeDefaults();
  setRootShuffle(true);
  EXPECT_EQ(total, SIGNATURE_NODES);
}

}  // namespace
