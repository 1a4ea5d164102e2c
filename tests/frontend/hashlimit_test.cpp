// A table size the system refuses: the engine runs under a limit of its
// address space (1 GB), so that a table of 2 GB, or the largest one that a
// size above the range is clamped to, cannot be had. The engine says so in
// one line and keeps the table it had, which then still serves the search.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine_process.h"
#include "hash/transtable.h"

namespace {
constexpr double WAIT = 30.0;
const std::string MAX = std::to_string(MAX_HASH_MB);

// the sanitizers reserve terabytes of address space at start-up, and wine
// and qemu more than the limit allows
bool limitCanBeSet() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  return false;
#else
  const char* other = std::getenv("TARVIK_ENGINE");
  return other == nullptr || *other == '\0';
#endif
}

class LimitedEngine : public EngineProcess {
 public:
  LimitedEngine() : EngineProcess("/bin/sh", {"-c", "ulimit -v 1000000 && exec \"$0\"", TARVIK_BINARY}) {}
};
}  // namespace

TEST(HashLimit, TableTheSystemRefusesIsKept) {
  if (!limitCanBeSet()) GTEST_SKIP() << "no address-space limit for this engine";
  struct Case {
    const char* what;
    std::vector<std::string> input;
    std::vector<std::string> replies;  // the lines after the last input's, up to the result
    const char* result;                // the search that shows the table works
  };
  const std::string clamped = " is out of range 0 to " + MAX + ": clamped to " + MAX;
  const std::string refused = "no memory for a hash table of ";
  const std::string kept = " MB: the table stays as it was";
  const Case cases[] = {
      {"in the range, too large for the system",
       {"memory 16", "memory 2048", "sd 3", "go"},
       {refused + "2048" + kept},
       "move "},
      {"the console, above the range",
       {"memory 16", "memory 18446744073709551616", "sd 3", "go"},
       {"memory 18446744073709551616" + clamped, refused + MAX + kept},
       "move "},
      {"XBoard, above the range",
       {"xboard", "memory 16", "memory 99999999999999999999", "sd 3", "go"},
       {"telluser memory 99999999999999999999" + clamped, "telluser " + refused + MAX + kept},
       "move "},
      {"UCI, above the range",
       {"uci", "setoption name Hash value 16", "isready", "setoption name Hash value 99999999999999999999",
        "isready", "position startpos", "go depth 3"},
       {"info string Hash 99999999999999999999" + clamped, "info string " + refused + MAX + kept, "readyok"},
       "bestmove "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LimitedEngine engine;
    ASSERT_TRUE(engine.started());
    for (const std::string& line : c.input) engine.send(line);
    // everything up to the first reply: uci's list, the first readyok
    std::vector<std::string> before;
    ASSERT_TRUE(engine.waitFor([&](const std::string& l) { return l == c.replies.front(); }, WAIT, &before))
        << "the transcript: " << ::testing::PrintToString(engine.transcript());
    for (std::size_t i = 1; i < c.replies.size(); ++i) EXPECT_EQ(engine.readLine(WAIT), c.replies[i]);
    std::vector<std::string> skipped;
    ASSERT_TRUE(engine.waitForPrefix(c.result, WAIT, &skipped)) << ::testing::PrintToString(skipped);
    EXPECT_EQ(countPrefix(skipped, "info string "), 0) << ::testing::PrintToString(skipped);
    EXPECT_EQ(countPrefix(skipped, "telluser "), 0) << ::testing::PrintToString(skipped);
    if (c.result == std::string("move ")) {
      // the console's statistics name the table's entries: still those of 16 MB
      if (!startsWith(c.input.front(), "xboard")) {
        const std::string entries =
            std::to_string(uint64_t(bucketCountFor(16)) * TranspositionTable::bucketSize);
        const auto full = engine.waitForPrefix("( hash full = ", WAIT);
        ASSERT_TRUE(full);
        EXPECT_NE(full->find("/" + entries + " entries )"), std::string::npos) << *full;
      }
    }
    engine.send("quit");
    engine.closeInput();
    EXPECT_EQ(engine.waitExit(WAIT), 0);
    EXPECT_EQ(engine.errorOutput(), "");
  }
}
