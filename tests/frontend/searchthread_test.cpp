// The search thread: one at most, always joined, and a launch the system
// refuses leaves the engine idle with one line said about it.
#include <gtest/gtest.h>
#if !defined(_WIN32)
#include <fcntl.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cstdlib>
#include <fstream>
#include <string>

#include "frontend_fixture.h"

TEST_F(FrontEnd, LaunchesFollowEachOtherWithOneThread) {
  startCapture();
  handleLine("xboard");
  handleLine("st 0.05");
  handleLine("e2e4");  // answered by a search
  ASSERT_TRUE(waitUntilIdle());
  handleLine("go");  // the engine plays the next move too
  ASSERT_TRUE(waitUntilIdle());
  const std::vector<std::string> lines = stopCapture();
  EXPECT_EQ(countPrefix(lines, "move "), 2);
  EXPECT_FALSE(searchPending());
}

TEST_F(FrontEnd, FinishedSearchIsJoinedBeforeTheNextLine) {
  startCapture();
  handleLine("xboard");
  handleLine("st 0.02");
  handleLine("e2e4");
  while (!searchFinished) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // the loop joins before it handles the front end's reply to the move
  joinFinishedSearch();
  EXPECT_EQ(countPrefix(stopCapture(), "move "), 1);
  EXPECT_FALSE(engineBusy);
  EXPECT_FALSE(searchPending());
}

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__) && !defined(_WIN32)
// With almost no address space left, no new thread stack can be mapped: the
// launch fails and the engine must carry on idle. The deciding thread lives
// across searches once started, so only the first launch of a process can
// be refused, and a forked copy of this process would inherit a thread that
// is not there: the test runs in a fresh copy of the test program.
constexpr const char* REFUSED_THREAD_RUN = "TARVIK_REFUSED_THREAD_RUN";

TEST_F(FrontEnd, RefusedThreadLeavesTheEngineIdle) {
#ifdef TARVIK_EMULATED
  GTEST_SKIP() << "under user-mode emulation the address-space limit binds the emulator, not the engine";
#endif
  if (std::getenv(REFUSED_THREAD_RUN)) {
    // the fresh copy: no search has started a thread in it yet
    ASSERT_FALSE(searchPending());
    // a stack size no joined thread had, so no cached stack can serve it
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, 64 << 20);
    pthread_setattr_default_np(&attributes);
    long pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    const rlim_t limit = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (1 << 20);
    rlimit cap{limit, limit};
    setrlimit(RLIMIT_AS, &cap);
    setProtocolModes(uciMode, true);
    startCapture();
    handleLine("go");
    const std::vector<std::string> lines = stopCapture();
    const bool reported =
        lines.size() == 1 && startsWith(lines[0], "tellusererror cannot start the search thread");
    _exit(reported && !engineBusy && !searchPending() ? 0 : 1);
  }
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string filter = std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, STDOUT_FILENO);
    dup2(quiet, STDERR_FILENO);
    setenv(REFUSED_THREAD_RUN, "1", 1);
    execl("/proc/self/exe", "frontend_tests", filter.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}
#endif
