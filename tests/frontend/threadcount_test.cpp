// The thread count from both protocols and the console: clamped with one
// line, taken silently when in range, and kept by a running search until
// the next one.
#include <gtest/gtest.h>

#include "frontend_fixture.h"

namespace {

// Each row runs on freshly reset state, so a count of 1 after a refused value is the default left
// in place: "value many" prints its complaint and still ends on one thread. The message prefix
// follows the protocol, "info string" for UCI, "telluser" for XBoard and none for the console.
TEST_F(FrontEnd, ThreadCountFromEveryProtocol) {
  struct Case {
    const char* mode;
    const char* line;
    int threads;
    std::vector<std::string> printed;
  } cases[] = {
      {"uci", "setoption name Threads value 4", 4, {}},
      {"uci", "setoption name Threads value 256", 256, {}},
      {"uci",
       "setoption name Threads value 0",
       1,
       {"info string Threads 0 is out of range 1 to 256: clamped to 1"}},
      {"uci",
       "setoption name Threads value 1000",
       256,
       {"info string Threads 1000 is out of range 1 to 256: clamped to 256"}},
      {"uci",
       "setoption name Threads value many",
       1,
       {"info string Threads needs a number of threads from 1 to 256, not 'many'"}},
      {"uci", "setoption name Threads", 1, {"info string Threads needs a number of threads from 1 to 256"}},
      {"xboard", "cores 8", 8, {}},
      {"xboard", "cores -3", 1, {"telluser cores -3 is out of range 1 to 256: clamped to 1"}},
      {"xboard", "cores", 1, {"Error (bad argument): cores"}},
      {"console", "cores 2", 2, {}},
      {"console", "cores 0", 1, {"cores 0 is out of range 1 to 256: clamped to 1"}},
      {"console", "cores 99999999999", 256, {"cores 99999999999 is out of range 1 to 256: clamped to 256"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    resetEngineState();
    if (std::string(c.mode) == "uci") enterUciMode();
    // Passing uciMode back in keeps that flag as it is and switches XBoard on; console rows take
    // the modes that resetEngineState leaves.
    if (std::string(c.mode) == "xboard") setProtocolModes(uciMode, true);
    EXPECT_EQ(handle({c.line}), c.printed);
    EXPECT_EQ(searchThreads(), c.threads);
  }
}

// A count set while the engine thinks is for the next search; the running
// one goes on with its threads and still reports once.
TEST_F(FrontEnd, ThreadCountDuringASearchIsForTheNext) {
  for (const char* change : {"setoption name Threads value 3", "cores 3"}) {
    SCOPED_TRACE(change);
    resetEngineState();
    startCapture();
    handleLine("uci");
    handleLine("setoption name Threads value 2");
    handleLine("go infinite");
    handleLine(change);
    // The pause gives a search that the change had wrongly ended time to go idle, so the check
    // below would notice it.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(engineBusy) << "the search goes on";
    handleLine("stop");
    handleLine("go depth 5");
    ASSERT_TRUE(waitUntilIdle());
    const std::vector<std::string> lines = stopCapture();
    // One bestmove belongs to the stopped infinite search and one to "go depth 5"; a change that
    // restarted the running search would add a third.
    EXPECT_EQ(countPrefix(lines, "bestmove "), 2);
    EXPECT_EQ(searchThreads(), 3);
  }
}

TEST_F(FrontEnd, AnnouncesTheThreadOptionAndSmp) {
  const std::vector<std::string> uci = handle({"uci"});
  EXPECT_NE(std::find(uci.begin(), uci.end(), "option name Threads type spin default 1 min 1 max 256"),
            uci.end());
  const std::vector<std::string> features = handle({"protover 2"});
  // This has to be fatal, since the next lines index both elements.
  ASSERT_EQ(features.size(), 2u);
  EXPECT_NE(features[0].find(" smp=1"), std::string::npos) << features[0];
  EXPECT_NE(features[1].find(" done=1 "), std::string::npos) << "the classic line comes last";
}

}  // namespace
