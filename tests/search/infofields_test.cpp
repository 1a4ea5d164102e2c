// The fields of the UCI thinking lines from a real search: each line in the
// one grammar, seldepth counting the quiescence plies past the depth, and
// the fill and speed fields filled in.
#include <regex>

#include "searchtest.h"

namespace {

class InfoFields : public SearchTest {};

TEST_F(InfoFields, EveryLineHasTheFieldsInOrder) {
  static const std::regex line(
      R"(^info depth (\d+) seldepth (\d+) score (cp -?\d+|mate -?\d+)( lowerbound)? time \d+ nodes (\d+) nps (\d+))"
      R"( hashfull (\d+) pv( [a-h][1-8][a-h][1-8][qrbn]?)+ $)");
  // a middle game with captures to resolve at every horizon
  setUp("r1bq1rk1/pp2bppp/2n1pn2/2pp4/3P4/2PBPN2/PP1N1PPP/R1BQ1RK1 w - - 0 8");
  setUntimedSearch(7);
  const auto info = linesStartingWith(runCapturedSearch(), "info depth ");
  ASSERT_FALSE(info.empty());
  bool beyond = false;
  for (const std::string& text : info) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(text, m, line)) << text;
    const int depth = std::stoi(m[1]), selDepth = std::stoi(m[2]);
    EXPECT_GE(selDepth, depth) << text;
    beyond = beyond || selDepth > depth;
    EXPECT_LE(std::stoi(m[7]), 1000) << text;
  }
  EXPECT_TRUE(beyond) << "no line counted a quiescence ply: " << info.back();
  EXPECT_GT(worker.selDepth, 7);
}

}  // namespace
