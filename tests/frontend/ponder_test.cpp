// Pondering under XBoard (hard): after its move the engine searches the
// reply it expects, which hint names. That reply played, the search goes on
// and moves without starting over; any other move, easy, force, new or quit
// ends it without a word. Analysis never ponders, and there "." gives the
// status line.
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "engine_process.h"

namespace {
constexpr double REPLY_SECONDS = 30.0;

// a thinking line of XBoard's post output: depth, score, time, nodes, moves
bool isThinking(const std::string& line) { return !line.empty() && line[0] >= '1' && line[0] <= '9'; }

bool startsAnew(const std::vector<std::string>& lines) {
  for (const std::string& line : lines)
    if (startsWith(line, "2 ")) return true;
  return false;
}

class Pondering : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* line : {"xboard", "protover 2", "hard", "new", "sd 5", "post"}) engine_.send(line);
    EXPECT_TRUE(engine_.waitFor([](const std::string& l) { return l.find("done=1") != std::string::npos; },
                                REPLY_SECONDS));
  }

  // sends the move and reads up to the engine's answer; the lines before it
  // go into skipped
  std::string answer(const std::string& move, std::vector<std::string>& skipped) {
    skipped.clear();
    engine_.send(move);
    const auto reply = engine_.waitForPrefix("move ", REPLY_SECONDS, &skipped);
    EXPECT_TRUE(reply.has_value()) << "no answer to " << move;
    movedAt_ = engine_.transcript().size();
    return reply ? reply->substr(5) : "";
  }

  // the reply the engine ponders on, once its ponder search has reached the
  // depth limit and waits
  std::string expected() {
    engine_.send("hint");
    const auto hint = engine_.waitForPrefix("Hint: ", REPLY_SECONDS);
    EXPECT_TRUE(hint.has_value()) << "no hint while pondering";
    const auto reachedLimit = [&] {
      const std::vector<std::string>& seen = engine_.transcript();
      for (std::size_t i = movedAt_; i < seen.size(); ++i)
        if (startsWith(seen[i], "5 ")) return true;
      return false;
    };
    if (!reachedLimit()) {
      EXPECT_TRUE(engine_.waitForPrefix("5 ", REPLY_SECONDS).has_value());
    }
    return hint ? hint->substr(6) : "";
  }

  // every line up to the pong of ping n
  std::vector<std::string> caughtUp(int n) {
    engine_.send("ping " + std::to_string(n));
    std::vector<std::string> lines;
    EXPECT_TRUE(engine_.waitForPrefix("pong " + std::to_string(n), REPLY_SECONDS, &lines).has_value());
    return lines;
  }

  EngineProcess engine_;
  std::size_t movedAt_ = 0;
};

TEST_F(Pondering, TheExpectedReplyGoesOnAndAnotherStartsAnew) {
  std::vector<std::string> lines;
  answer("e2e4", lines);
  // the game's position is the one after the engine's move, White to move
  engine_.send("fen");
  const auto fen =
      engine_.waitFor([](const std::string& l) { return l.find('/') != std::string::npos; }, REPLY_SECONDS);
  ASSERT_TRUE(fen.has_value());
  EXPECT_TRUE(std::regex_search(*fen, std::regex(R"( w KQkq - [01] 2$)"))) << *fen;
  // the reply expected: the search goes on from where it stands
  answer(expected(), lines);
  EXPECT_FALSE(startsAnew(lines)) << "the ponder search started over after the expected reply";
  // another reply: the ponder search is dropped and the real position searched
  const std::string guess = expected();
  const std::string other = guess == "a2a3" ? "h2h3" : "a2a3";
  engine_.send("time 500");
  engine_.send("otim 500");
  answer(other, lines);
  EXPECT_TRUE(startsAnew(lines));
  for (const std::string& line : lines) EXPECT_TRUE(isThinking(line)) << line;
  engine_.send("quit");
  EXPECT_EQ(engine_.waitExit(REPLY_SECONDS), 0);
}

// whatever ends a ponder search but the expected reply, it gives no move
TEST_F(Pondering, EndsWithoutAMove) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
  } cases[] = {
      {"easy", {"easy"}}, {"move now: a ponder search has no move yet", {"?"}},    {"force", {"force"}},
      {"new", {"new"}},   {"a clock while pondering", {"time 3000", "otim 3000"}},
  };
  int ping = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> lines;
    engine_.send("new");
    answer("e2e4", lines);
    expected();
    for (const std::string& line : c.lines) engine_.send(line);
    for (const std::string& line : caughtUp(++ping)) EXPECT_TRUE(isThinking(line)) << line;
    if (std::string(c.what) == "easy") {
      // no longer pondering: a reply is searched from the start
      answer("d2d4", lines);
      EXPECT_TRUE(startsAnew(lines));
      engine_.send("hint");
      EXPECT_TRUE(caughtUp(++ping).empty());
      engine_.send("hard");
    }
  }
  std::vector<std::string> lines;
  engine_.send("new");
  answer("e2e4", lines);
  expected();
  engine_.send("quit");
  EXPECT_EQ(engine_.waitExit(REPLY_SECONDS), 0);
  for (const std::string& line : engine_.readAll(1.0)) EXPECT_TRUE(isThinking(line)) << line;
}

// analysis and force mode never ponder; "." in analysis tells where the
// search stands: centiseconds, nodes, depth, root moves left and in all
TEST_F(Pondering, NeverInAnalysisWhereDotTellsTheStatus) {
  engine_.send("force");
  engine_.send("e2e4");
  engine_.send("hint");
  EXPECT_TRUE(caughtUp(1).empty()) << "a search or a hint in force mode";
  engine_.send("analyze");
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  engine_.send(".");
  const auto status = engine_.waitForPrefix("stat01: ", REPLY_SECONDS);
  ASSERT_TRUE(status.has_value());
  std::smatch m;
  ASSERT_TRUE(std::regex_match(*status, m, std::regex(R"(stat01: (\d+) (\d+) (\d+) (\d+) 20)"))) << *status;
  EXPECT_GT(std::stoll(m[2]), 0);
  EXPECT_LT(std::stoi(m[4]), 20);
  engine_.send("hint");
  for (const std::string& line : caughtUp(2)) EXPECT_FALSE(startsWith(line, "Hint")) << line;
  engine_.send("exit");
  // out of analysis, "." is ignored
  engine_.send(".");
  for (const std::string& line : caughtUp(3)) EXPECT_FALSE(startsWith(line, "stat01")) << line;
  engine_.send("quit");
  EXPECT_EQ(engine_.waitExit(REPLY_SECONDS), 0);
}
}  // namespace
