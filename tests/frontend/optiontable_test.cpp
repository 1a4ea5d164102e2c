// The option table seen from outside: the lines both protocols announce it
// with agree, every spin takes one rule for a number out of its range and
// one for a value that is no number, whichever way it is set, and names the
// table does not hold are refused.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <sstream>

#include "frontend/options.h"
#include "frontend_fixture.h"
#include "hash/transtable.h"
#include "search/multipv.h"
#include "search/strength.h"

namespace {
struct Announced {
  std::string type, defaultValue, min, max;
};

// name -> what "uci" says of it
std::map<std::string, Announced> uciAnnounced() {
  std::map<std::string, Announced> found;
  const std::regex spin("option name (.+) type spin default (-?\\d+) min (-?\\d+) max (-?\\d+)");
  const std::regex other("option name (.+) type (check|button|string)(?: default (.*))?");
  for (const std::string& line : handle({"uci"})) {
    std::smatch m;
    if (std::regex_match(line, m, spin))
      found[m[1]] = {"spin", m[2], m[3], m[4]};
    else if (std::regex_match(line, m, other))
      found[m[1]] = {m[2], m[3], "", ""};
  }
  return found;
}

// name -> what "protover 2" says of it, in UCI's words
std::map<std::string, Announced> xboardAnnounced() {
  std::map<std::string, Announced> found;
  const std::vector<std::string> lines = handle({"protover 2"});
  EXPECT_EQ(lines.size(), 2u);
  const std::regex feature("option=\"([^\"-]+) -(spin|check|button|file) ?([^\"]*)\"");
  const std::string& text = lines.front();
  for (std::sregex_iterator it(text.begin(), text.end(), feature), end; it != end; ++it) {
    std::string name = (*it)[1], type = (*it)[2], values = (*it)[3];
    std::istringstream words(values);
    Announced a;
    words >> a.defaultValue >> a.min >> a.max;
    if (type == "check") a.defaultValue = a.defaultValue == "1" ? "true" : "false";
    if (type == "file") a.defaultValue = "<empty>";
    a.type = type == "file" ? "string" : type;
    found[name] = a;
  }
  return found;
}
}  // namespace

// XBoard's list once had its ranges written out by hand beside UCI's; both
// now come from the table and must say the same of every option they share.
TEST_F(FrontEnd, BothProtocolsAnnounceTheSameOptions) {
  const std::map<std::string, Announced> uci = uciAnnounced();
  const std::map<std::string, Announced> xboard = xboardAnnounced();
  ASSERT_EQ(uci.size(), optionTable().size());
  EXPECT_EQ(xboard.size(), 10u);  // Hash, Threads, Ponder and UCI_Chess960 are not XBoard options
  for (const auto& [name, a] : xboard) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(uci.count(name));
    const Announced& u = uci.at(name);
    EXPECT_EQ(a.type, u.type);
    EXPECT_EQ(a.defaultValue, u.defaultValue);
    EXPECT_EQ(a.min, u.min);
    EXPECT_EQ(a.max, u.max);
  }
  EXPECT_EQ(uci.at("Hash").max, std::to_string(MAX_HASH_MB));
  EXPECT_EQ(uci.at("Threads").max, std::to_string(MAX_SEARCH_THREADS));
  EXPECT_EQ(uci.at("MultiPV").max, std::to_string(MAX_MULTI_PV));
  EXPECT_EQ(uci.at("Move Overhead").max, std::to_string(MAX_MOVE_OVERHEAD_MS));
  EXPECT_EQ(uci.at("UCI_Elo").min, std::to_string(MIN_LIMITED_ELO));
  EXPECT_EQ(uci.at("UCI_Elo").max, std::to_string(MAX_LIMITED_ELO));
  EXPECT_EQ(uci.at("UCI_LimitStrength").defaultValue, "false");
}

// One rule for every spin and every way to set it: a number outside the
// range is clamped to the nearer end with one line quoting what was typed,
// and a value that is no number changes nothing and says what is wanted.
TEST_F(FrontEnd, EverySpinClampsTheSameWay) {
  struct Case {
    const char* mode;
    std::string line;
    std::string printed;  // the one line, or none
    double (*setting)();
    double value;
  };
  auto threads = [] { return double(searchThreads()); };
  auto lines = [] { return double(multiPv()); };
  auto overhead = [] { return timeSettings.moveOverhead / 1000.0; };
  auto buckets = [] { return double(transTable.bucketCount); };
  const std::string hashRange = "0 to " + std::to_string(MAX_HASH_MB);
  const Case cases[] = {
      {"uci", "setoption name Threads value 257",
       "info string Threads 257 is out of range 1 to 256: clamped to 256", threads, 256},
      {"uci", "setoption name Threads value -0",
       "info string Threads -0 is out of range 1 to 256: clamped to 1", threads, 1},
      {"xboard", "cores 0", "telluser cores 0 is out of range 1 to 256: clamped to 1", threads, 1},
      {"console", "cores 18446744073709551616",
       "cores 18446744073709551616 is out of range 1 to 256: clamped to 256", threads, 256},
      {"uci", "setoption name MultiPV value 0",
       "info string MultiPV 0 is out of range 1 to 256: clamped to 1", lines, 1},
      {"xboard", "option MultiPV=257", "telluser MultiPV 257 is out of range 1 to 256: clamped to 256", lines,
       256},
      {"console", "multipv -4", "multipv -4 is out of range 1 to 256: clamped to 1", lines, 1},
      {"uci", "setoption name Move Overhead value 99999999999999999999",
       "info string Move Overhead 99999999999999999999 is out of range 0 to 5000: clamped to 5000", overhead,
       5000},
      {"xboard", "option Move Overhead=-1",
       "telluser Move Overhead -1 is out of range 0 to 5000: clamped to 0", overhead, 0},
      {"uci", "setoption name Hash value -2",
       "info string Hash -2 is out of range " + hashRange + ": clamped to 0", buckets, 1},
      {"xboard", "memory -1", "telluser memory -1 is out of range " + hashRange + ": clamped to 0", buckets,
       1},
      // no number: the option stays as the reset left it
      {"uci", "setoption name Threads value four",
       "info string Threads needs a number of threads from 1 to 256, not 'four'", threads, 1},
      {"xboard", "option MultiPV=x2", "telluser MultiPV needs a number of lines from 1 to 256, not 'x2'",
       lines, 1},
      {"xboard", "option Move Overhead=", "telluser Move Overhead needs a number of ms from 0 to 5000",
       overhead, 0},
      {"uci", "setoption name Hash value -",
       "info string Hash needs a number of MB from " + hashRange + ", not '-'", buckets, 1u << 20},
      // lenient numbers, as every command reads them: the first word, its leading digits
      {"uci", "setoption name Threads value 3 4", "", threads, 3},
      {"xboard", "option MultiPV= 5x ", "", lines, 5},
      {"console", "cores +2", "", threads, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    resetEngineState();
    resizeHashTable(DEFAULT_HASH_MB);
    if (std::string(c.mode) == "uci") enterUciMode();
    if (std::string(c.mode) == "xboard") setProtocolModes(uciMode, true);
    EXPECT_EQ(handle({c.line}),
              c.printed.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.printed});
    EXPECT_EQ(c.setting(), c.value);
  }
  resizeHashTable(DEFAULT_HASH_MB);
}

// Names are matched exactly (Hash may be written hash); XBoard's option
// knows only the options its feature line offers, since memory and cores
// set the others. A check takes true, false, 1 or 0, a button any value.
TEST_F(FrontEnd, NamesAndValuesTheTableRefuses) {
  struct Case {
    const char* mode;
    const char* line;
    const char* printed;  // the one line, or none
  };
  const Case cases[] = {
      {"uci", "setoption name Hashes value 1", "info string unknown option 'Hashes'"},
      {"uci", "setoption name  value 1", "info string unknown option ''"},
      {"uci", "setoption name Threads  value 2", nullptr},
      {"uci", "setoption name MULTIPV value 2", "info string unknown option 'MULTIPV'"},
      {"uci", "setoption name OwnBook value TRUE",
       "info string OwnBook needs the value true or false, not 'TRUE'"},
      {"uci", "setoption name OwnBook value 1", nullptr},
      {"uci", "setoption name Ponder value 0", nullptr},
      {"uci", "setoption name Clear Hash value now", nullptr},
      {"xboard", "option Threads=4", "telluser unknown option 'Threads'"},
      {"xboard", "option Ponder=1", "telluser unknown option 'Ponder'"},
      {"xboard", "option hash=1", "telluser unknown option 'hash'"},
      {"xboard", "option OwnBook=false", nullptr},
      {"xboard", "option OwnBook=on", "telluser OwnBook needs the value true or false, not 'on'"},
      {"xboard", "option Clear Hash=1", nullptr},
      {"console", "option =3", "unknown option ''"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    resetEngineState();
    if (std::string(c.mode) == "uci") enterUciMode();
    if (std::string(c.mode) == "xboard") setProtocolModes(uciMode, true);
    EXPECT_EQ(handle({c.line}), c.printed ? std::vector<std::string>{c.printed} : std::vector<std::string>{});
  }
}

// the reset the tests and the fuzzer start from sets every option back,
// but the table's size, which they set for themselves
TEST_F(FrontEnd, ResetSetsTheOptionsBack) {
  enterUciMode();
  EXPECT_TRUE(handle({"setoption name Threads value 3", "setoption name MultiPV value 4",
                      "setoption name Move Overhead value 30", "setoption name Hash value 1"})
                  .empty());
  resetEngineState();
  EXPECT_EQ(searchThreads(), 1);
  EXPECT_EQ(multiPv(), 1);
  EXPECT_EQ(timeSettings.moveOverhead, 0.0);
  EXPECT_EQ(transTable.bucketCount, 16384u);
  resizeHashTable(DEFAULT_HASH_MB);
}
