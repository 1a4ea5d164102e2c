// Perft against published counts: a suite file of shallow runs and the deep
// runs of the six usual positions, each leaving the position as it was.
#include "board/perft.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "board/rules_helpers.h"

using namespace rules;

namespace {

// Checks move generation by counting leaves against known totals from two sources: readSuite turns
// a data file into entries of one position with several depths, while the deep cases sit inline.
// Both go through expectPerft, which sets up a new position for each depth, so one run cannot
// disturb the next. A third test pins the result for depths below one.
struct SuiteLine {
  std::string fen;
  std::vector<std::pair<int, uint64_t>> counts;
};

std::vector<SuiteLine> readSuite() {
  // A file that cannot be opened gives an empty suite and no error here; the size check in
  // SuiteCounts turns that into a failure.
  std::ifstream in(std::string(TARVIK_SOURCE_DIR) + "/tests/board/perft_suite.epd");
  std::vector<SuiteLine> suite;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    SuiteLine entry;
    std::getline(fields, entry.fen, ';');
    std::string field;
    while (std::getline(fields, field, ';')) {
      int depth = 0;
      unsigned long long count = 0;
      // The leading blank in the format skips spaces, so " D3 8902 " gives depth 3 and count 8902;
      // a field without both numbers is dropped.
      if (std::sscanf(field.c_str(), " D%d %llu", &depth, &count) == 2)
        entry.counts.push_back({depth, count});
    }
    suite.push_back(entry);
  }
  return suite;
}

void expectPerft(const std::string& fen, int depth, uint64_t expected) {
  SCOPED_TRACE(fen + " depth " + std::to_string(depth));
  Position pos;
  setFen(pos, fen);
  const Position before = pos;
  EXPECT_EQ(pos.perft(depth), expected);
  EXPECT_TRUE(samePosition(before, pos));
}

}  // namespace

TEST(Perft, SuiteCounts) {
  std::vector<SuiteLine> suite = readSuite();
  ASSERT_GE(suite.size(), 20u);
  for (const SuiteLine& entry : suite) {
    ASSERT_FALSE(entry.counts.empty()) << entry.fen;
    for (const auto& [depth, count] : entry.counts) expectPerft(entry.fen, depth, count);
  }
}

TEST(Perft, DepthZeroOrLessCountsNothing) {
  Position pos;
  setFen(pos, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  // The root is not counted as a leaf, so depth 0 gives 0 and not the 1 that many perft counters
  // return.
  EXPECT_EQ(pos.perft(0), 0u);
  EXPECT_EQ(pos.perft(-3), 0u);
}

TEST(DeepPerft, PublishedCounts) {
  const std::tuple<const char*, int, uint64_t> cases[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 6, 119060324},
      {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 5, 193690690},
      {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 6, 11030083},
      {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 5, 15833292},
      {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 5, 89941194},
      {"r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", 5, 164075551},
  };
  for (const auto& [fen, depth, count] : cases) expectPerft(fen, depth, count);
}
