// Numbers past the range of the setting they go into are clamped, never
// wrapped: one table of huge and negative arguments, command by command.
#include <gtest/gtest.h>

#include <cstdint>

#include "frontend_fixture.h"
#include "hash/transtable.h"
#include "search/multipv.h"

namespace {
// Sends numbers too large for 32 bits, of either sign, to the commands that take one, and checks
// both the printed reply and the value that ends up stored. These small readers give settings of
// different types one signature returning double, so that a table row can name the setting it
// checks. Each row starts from a reset engine, runs its lines in order and reads its setting last.
double depthSetting() { return timeSettings.depthLimit; }
double nodeSetting() { return timeSettings.nodeLimit; }
double movesSetting() { return timeSettings.movesPerSession; }
double baseSetting() { return timeSettings.baseTime; }
double clockSetting() { return timeSettings.timeLeft; }
double bucketSetting() { return transTable.bucketCount; }
double linesSetting() { return multiPv(); }

const std::string CLAMPED_TAIL = " is out of range 0 to " + std::to_string(MAX_HASH_MB) + ": clamped to 0";
}  // namespace

TEST_F(FrontEnd, NumbersPastTheirRangeAreClamped) {
  struct Case {
    std::vector<std::string> lines;
    // Only the start of each line is compared, since times and speeds vary. An empty prefix
    // accepts any text but still demands that a line is there.
    std::vector<std::string> outputPrefixes;  // one per printed line
    // A function and not a value, because the setting has to be read after the row's commands have
    // run.
    double (*setting)();
    double value;
  };
  // A double holds every 32-bit integer exactly, so comparing the limits as doubles loses nothing.
  constexpr double I32_MAX = INT32_MAX, I32_MIN = INT32_MIN;
  // Counts and depths stop at a limit, while clock values are kept as doubles at full size in
  // microseconds: minutes times 60e6 for level, hundredths of a second times 1e4 for time,
  // milliseconds times 1e3 for wtime. The four UCI rows list one "option " prefix for each option
  // announced after "uci", so a new option needs another prefix in all four.
  const Case cases[] = {
      {{"perft 99999999999"}, {"error: perft depth 2147483647 is above 99"}, depthSetting, 100},
      {{"perft -99999999999"}, {"", "nodes = 0", "dt = ", "Mnps = ", ""}, depthSetting, 100},
      {{"sd 99999999999"}, {}, depthSetting, I32_MAX},
      {{"sd -99999999999"}, {}, depthSetting, I32_MIN},
      {{"sn 99999999999"}, {}, nodeSetting, I32_MAX},
      {{"sn -99999999999"}, {}, nodeSetting, I32_MIN},
      // (the size above the range is the process tests', which can limit the memory)
      {{"memory -99999999999"}, {"memory -99999999999" + CLAMPED_TAIL}, bucketSetting, 1},
      {{"multipv 99999999999"},
       {"multipv 99999999999 is out of range 1 to 256: clamped to 256"},
       linesSetting,
       256},
      {{"multipv -99999999999"},
       {"multipv -99999999999 is out of range 1 to 256: clamped to 1"},
       linesSetting,
       1},
      {{"level 99999999999 5 0"}, {}, movesSetting, I32_MAX},
      {{"level -99999999999 5 0"}, {}, movesSetting, 0},
      {{"level 40 99999999999 0"}, {}, baseSetting, 99999999999.0 * 60e6},
      {{"level 40 -99999999999 0"}, {}, baseSetting, -99999999999.0 * 60e6},
      {{"time 99999999999"}, {}, clockSetting, 99999999999.0 * 1e4},
      {{"time -99999999999"}, {}, clockSetting, -99999999999.0 * 1e4},
      {{"uci", "go depth 99999999999", "stop"},
       {"id ", "id ", "option ", "option ", "option ", "option ", "option ", "option ", "option ", "option ",
        "option ", "option ", "option ", "option ", "option ", "option ", "uciok", "bestmove "},
       depthSetting,
       I32_MAX},
      {{"uci", "go depth -99999999999", "stop"},
       {"id ", "id ", "option ", "option ", "option ", "option ", "option ", "option ", "option ", "option ",
        "option ", "option ", "option ", "option ", "option ", "option ", "uciok",
        "info string go depth needs a number of 0 or more, not '-99999999999'", "bestmove "},
       depthSetting,
       100},
      {{"uci", "go nodes 99999999999", "stop"},
       {"id ", "id ", "option ", "option ", "option ", "option ", "option ", "option ", "option ", "option ",
        "option ", "option ", "option ", "option ", "option ", "option ", "uciok", "bestmove "},
       nodeSetting,
       I32_MAX},
      {{"uci", "go wtime 99999999999", "stop"},
       {"id ", "id ", "option ", "option ", "option ", "option ", "option ", "option ", "option ", "option ",
        "option ", "option ", "option ", "option ", "option ", "option ", "uciok", "bestmove "},
       baseSetting,
       99999999999.0 * 1e3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines.back());
    resetEngineState();
    startCapture();
    for (const std::string& line : c.lines) {
      joinFinishedSearch();
      handleLine(line);
    }
    std::vector<std::string> printed = stopCapture();
    // How many thinking lines appear before "stop" depends on the machine's speed, so they are
    // dropped before the lines are counted.
    std::erase_if(printed, isThinkingLine);
    // Stops the test on a mismatch, as the loop below uses the same index for both lists.
    ASSERT_EQ(printed.size(), c.outputPrefixes.size());
    for (std::size_t i = 0; i < printed.size(); ++i)
      EXPECT_TRUE(startsWith(printed[i], c.outputPrefixes[i])) << printed[i];
    EXPECT_DOUBLE_EQ(c.setting(), c.value);
  }
  // The memory row leaves a table of a single bucket; the default size is put back for the tests
  // that run after this one in the same process.
  resizeHashTable(DEFAULT_HASH_MB);
}
