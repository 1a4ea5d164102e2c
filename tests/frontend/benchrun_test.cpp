// The built-in bench positions are the bench program's: the installed engine
// and tarvik_bench must search the same twelve middle games.
#include "frontend/benchrun.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

TEST(BenchPositions, AreTheBenchProgramsMiddleGames) {
  std::ifstream in(std::string(TARVIK_SOURCE_DIR) + "/bench/middlegames.epd");
  ASSERT_TRUE(in) << "bench/middlegames.epd is missing";
  std::vector<std::string> fromFile;
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line[0] != '#') fromFile.push_back(line);
  EXPECT_EQ(fromFile, std::vector<std::string>(benchPositions.begin(), benchPositions.end()));
}
