// Whole games under real front ends: xboard in match mode on an Xvfb display
// plays the engine against phalanx, directly (XBoard) and through polyglot
// (UCI). The saved games, the traffic and the engine's exit must show no
// illegal move, loss on time, crash or protocol error of ours.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string ENGINE_NAME = "Tarvik v.075";  // as the feature line and the uci reply give it

// ---- reading what xboard leaves behind ------------------------------------

struct GameRecord {
  std::string white, black, result;
  std::string ending;  // the comment xboard writes before the result
  int plies = 0;
};

enum class Ending { Normal, IllegalMove, TimeForfeit, Crash, ProtocolError, Unfinished };

const char* endingName(Ending e) {
  switch (e) {
    case Ending::Normal:
      return "normal end";
    case Ending::IllegalMove:
      return "illegal move";
    case Ending::TimeForfeit:
      return "loss on time";
    case Ending::Crash:
      return "crash";
    case Ending::ProtocolError:
      return "protocol error";
    case Ending::Unfinished:
      return "unfinished game";
  }
  return "?";
}

std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

int countOf(const std::string& text, const char* part) {
  int count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) count++;
  return count;
}

bool isResultToken(const std::string& token) {
  return token == "1-0" || token == "0-1" || token == "1/2-1/2" || token == "*";
}

// Counts the moves of a movetext and finds the comment right before the
// result token, which is where xboard says how the game ended.
void readMovetext(const std::string& movetext, GameRecord& game) {
  std::string text = movetext;
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
  size_t resultStart = text.find_last_of(" \n}");
  resultStart = resultStart == std::string::npos ? 0 : resultStart + 1;
  std::string beforeResult = text.substr(0, resultStart);
  while (!beforeResult.empty() && std::isspace(static_cast<unsigned char>(beforeResult.back())))
    beforeResult.pop_back();
  if (!beforeResult.empty() && beforeResult.back() == '}') {
    size_t open = beforeResult.rfind('{');
    if (open != std::string::npos)
      game.ending = beforeResult.substr(open + 1, beforeResult.size() - open - 2);
  }
  std::string plain;
  int depth = 0;
  for (char c : text) {
    if (c == '{') depth++;
    if (depth == 0) plain += c;
    if (c == '}' && depth > 0) depth--;
  }
  std::istringstream tokens(plain);
  static const std::regex moveNumber(R"(\d+\.+)");
  for (std::string token; tokens >> token;)
    if (!isResultToken(token) && !std::regex_match(token, moveNumber)) game.plies++;
}

// The game file: tag pairs, an empty line, the movetext, an empty line.
std::vector<GameRecord> parseGameFile(const std::string& text) {
  std::vector<GameRecord> games;
  static const std::regex tag(R"(^\[(\w+) \"(.*)\"\]\s*$)");
  std::string movetext;
  bool inTags = false;
  auto finish = [&] {
    if (!games.empty()) readMovetext(movetext, games.back());
    movetext.clear();
  };
  for (const std::string& line : splitLines(text)) {
    std::smatch m;
    if (std::regex_match(line, m, tag)) {
      if (!inTags) {
        finish();
        games.emplace_back();
        inTags = true;
      }
      if (m[1] == "White") games.back().white = m[2];
      if (m[1] == "Black") games.back().black = m[2];
      if (m[1] == "Result") games.back().result = m[2];
    } else {
      inTags = false;
      movetext += line + "\n";
    }
  }
  finish();
  return games;
}

Ending classifyEnding(const GameRecord& game) {
  const std::string& e = game.ending;
  if (game.result == "*" || game.result.empty() || contains(e, "xboard exit")) return Ending::Unfinished;
  if (contains(e, "claim")) return Ending::ProtocolError;
  if (contains(e, "invalid move") || contains(e, "llegal move")) return Ending::IllegalMove;
  if (contains(e, "on time") || contains(e, "flag")) return Ending::TimeForfeit;
  if (contains(e, "Error") || contains(e, "connection") || contains(e, "exited")) return Ending::Crash;
  for (const char* normal : {"heckmate", "mates", "talemate", "resigns", "repetition", "move rule",
                             "nsufficient mating material", "Drawn game", "greed"})
    if (contains(e, normal)) return Ending::Normal;
  return Ending::ProtocolError;  // an ending we do not know is no clean one
}

// A game that ended badly is the opponent's fault only when we won it, or
// when its flag fell against our bare king: "White wins on time but bare
// king" is a draw in which Black lost on time.
bool blamesUs(const GameRecord& game, const std::string& us) {
  if (game.result == "1/2-1/2" && contains(game.ending, "wins on time but bare king")) {
    const bool whiteNamed = game.ending.rfind("White", 0) == 0;
    return (whiteNamed ? game.black : game.white) == us;
  }
  bool weWon = (game.result == "1-0" && game.white == us) || (game.result == "0-1" && game.black == us);
  return !weWon;
}

// Lines of ours that show a fault: we refused something the front end sent,
// or told the user about an error.
bool isFaultLine(const std::string& line) {
  for (const char* marker :
       {"Illegal move", "Illegal position", "Unknown command", "telluser", "error", "Error"})
    if (contains(line, marker)) return true;
  return false;
}

// What the engine printed: in xboard's debug file after "<first : ", in
// polyglot's log after "Engine->Adapter: ".
std::vector<std::string> engineOutput(const std::string& log, const std::string& marker) {
  std::vector<std::string> out;
  for (const std::string& line : splitLines(log)) {
    size_t at = line.find(marker);
    if (at != std::string::npos) out.push_back(line.substr(at + marker.size()));
  }
  return out;
}

// the engine's moves after which it printed thinking lines before the
// opponent's reply reached it: its ponder searches
int ponderSearches(const std::string& debugLog) {
  int count = 0;
  bool afterOwnMove = false;
  for (const std::string& line : splitLines(debugLog)) {
    if (line.find("<first : move ") != std::string::npos) {
      afterOwnMove = true;
    } else if (line.find(">first : ") != std::string::npos) {
      afterOwnMove = false;
    } else if (const size_t at = line.find("<first : "); at != std::string::npos && afterOwnMove) {
      const char c = line.size() > at + 9 ? line[at + 9] : ' ';
      if (c >= '1' && c <= '9') {
        ++count;
        afterOwnMove = false;
      }
    }
  }
  return count;
}

// The wrapper's record of how the engine ended, up to the cleanup after the
// match: every exit must be a clean one, and there must be one.
std::string exitProblem(const std::string& statusFile) {
  bool exited = false;
  for (const std::string& line : splitLines(statusFile)) {
    if (line == "cleanup") break;
    if (line != "exit 0") return "the engine ended with \"" + line + "\"";
    exited = true;
  }
  return exited ? "" : "the engine had not quit when the match was over";
}

// ---- running a match --------------------------------------------------------

struct MatchSetup {
  const char* name;
  bool uci;  // through polyglot (xboard -fUCI)
  int games;
  const char* tc;  // xboard's -tc: minutes or minutes:seconds
  const char* inc;
  int movesPerSession;  // 0: an increment clock
  bool ponder;
  const char* opening;  // moves both games start from, "" for the initial position
  // xboard's pause between games in ms; "" leaves xboard's default, and the
  // match is then kept in step by ping and pong alone
  const char* matchPause = "1000";
  int cores = 1;                     // xboard's -smpCores: the search threads it asks of the engine
  const char* variant = "";          // xboard's -variant, "" for standard chess
  const char* opponent = "phalanx";  // a Debian engine in /usr/games
  bool opponentUci = false;          // the opponent through polyglot
  // xboard's -firstOptions: options of ours it sets, "" for none
  const char* options = "";
};

std::ostream& operator<<(std::ostream& out, const MatchSetup& s) { return out << s.name; }

std::string shellWord(const std::string& word) {
  std::string out = "'";
  for (char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

bool installed(const std::string& tool) {
  std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  std::istringstream dirs(path + ":/usr/games");
  for (std::string dir; std::getline(dirs, dir, ':');)
    if (!dir.empty() && access((dir + "/" + tool).c_str(), X_OK) == 0) return true;
  return false;
}

std::string makePrivateDir() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tarvik-match-XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  return mkdtemp(buffer.data()) ? std::string(buffer.data()) : std::string();
}

// Seconds between the front end's last line to the engine and the engine's
// move, from the time stamps in front of each logged line.
struct Latency {
  double slowest = 0, total = 0;
  int moves = 0;
};

Latency replyLatency(const std::string& log, const std::string& sent, const std::string& moved, double unit) {
  Latency latency;
  double lastSent = -1;
  for (const std::string& line : splitLines(log)) {
    double stamp = std::atof(line.c_str()) * unit;
    if (contains(line, sent.c_str())) lastSent = stamp;
    if (contains(line, moved.c_str()) && lastSent >= 0) {
      latency.slowest = std::max(latency.slowest, stamp - lastSent);
      latency.total += stamp - lastSent;
      latency.moves++;
      lastSent = -1;
    }
  }
  return latency;
}

// The least the engine had on its clock, from the time commands (centiseconds).
int leastClock(const std::string& debugLog) {
  int least = -1;
  static const std::regex timeCommand(R"(>first : time (-?\d+))");
  for (const std::string& line : splitLines(debugLog)) {
    std::smatch m;
    if (std::regex_search(line, m, timeCommand)) {
      int cs = std::stoi(m[1]);
      least = least < 0 ? cs : std::min(least, cs);
    }
  }
  return least;
}

class MatchGames : public ::testing::TestWithParam<MatchSetup> {
 protected:
  void TearDown() override {
    if (!dir_.empty() && !HasFailure()) std::filesystem::remove_all(dir_);
    if (HasFailure() && !dir_.empty()) std::cout << "match files kept in " << dir_ << "\n";
  }
  std::string dir_;
};

TEST_P(MatchGames, EndWithoutFaultOfOurs) {
  const MatchSetup& setup = GetParam();
  std::vector<std::string> tools = {"xboard", "Xvfb", setup.opponent};
  if (setup.uci || setup.opponentUci) tools.push_back("polyglot");
  // the checker of the UCI lines asks stockfish about the rules
  if (setup.uci) tools.insert(tools.end(), {"python3", "stockfish"});
  for (const std::string& tool : tools) {
    if (installed(tool)) continue;
    const std::string packages =
        std::string(" is not installed (Debian: xboard xvfb xauth polyglot python3 stockfish ") +
        setup.opponent + ")";
    if (std::getenv("CI")) FAIL() << tool << packages;
    GTEST_SKIP() << tool << packages;
  }
  dir_ = makePrivateDir();
  ASSERT_FALSE(dir_.empty());

  // the script keeps its own deadline and cleans up; timeout is the last guard
  int deadline = 120 + setup.games * (setup.movesPerSession ? 60 : 30);
  std::string openings;
  if (*setup.opening) {
    openings = dir_ + "/opening.pgn";
    std::ofstream(openings) << "[Event \"opening\"]\n\n" << setup.opening << " *\n";
  }
  std::ostringstream command;
  command << "timeout -k 10 " << deadline + 30 << " bash "
          << shellWord(std::string(TARVIK_SOURCE_DIR) + "/tests/frontend/run_match.sh") << " --dir "
          << shellWord(dir_) << " --first " << shellWord(TARVIK_BINARY) << (setup.uci ? " --first-uci" : "")
          << " --second " << setup.opponent << (setup.opponentUci ? " --second-uci" : "")
          << (*setup.variant ? std::string(" --variant ") + setup.variant : "") << " --games " << setup.games
          << " --tc " << setup.tc << " --inc " << setup.inc << " --mps " << setup.movesPerSession
          << (setup.ponder ? " --ponder" : "")
          << (openings.empty() ? "" : " --openings " + shellWord(openings)) << " --match-pause "
          << shellWord(setup.matchPause) << (setup.cores > 1 ? " --cores " + std::to_string(setup.cores) : "")
          << (*setup.options ? " --first-options " + shellWord(setup.options) : "") << " --deadline "
          << deadline << " --progress Tarvik 2> " << shellWord(dir_ + "/run.log");
  // the script prints a line for each game as it ends, straight to our output
  std::cout << setup.name << ": " << setup.games << " games" << std::endl;
  int status = std::system(command.str().c_str());
  std::string runLog = readFile(dir_ + "/run.log");
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "the match did not finish (status " << status << "):\n"
      << runLog;

  std::string debugLog = readFile(dir_ + "/xboard.debug");
  std::string polyglotLog = setup.uci ? readFile(dir_ + "/first/polyglot.log") : "";
  std::vector<GameRecord> games = parseGameFile(readFile(dir_ + "/games.pgn"));
  EXPECT_EQ(games.size(), static_cast<size_t>(setup.games));

  int plies = 0, wins = 0, draws = 0;
  for (size_t i = 0; i < games.size(); i++) {
    const GameRecord& game = games[i];
    EXPECT_TRUE(game.white == ENGINE_NAME || game.black == ENGINE_NAME) << game.white << " - " << game.black;
    Ending ending = classifyEnding(game);
    plies += game.plies;
    wins += !blamesUs(game, ENGINE_NAME);
    draws += game.result == "1/2-1/2";
    if (ending == Ending::Normal) continue;
    if (blamesUs(game, ENGINE_NAME))
      ADD_FAILURE() << "game " << i + 1 << " (" << game.white << " - " << game.black << " " << game.result
                    << "): " << endingName(ending) << ": {" << game.ending << "}";
    else
      std::cout << "game " << i + 1 << ": the opponent's " << endingName(ending) << ": {" << game.ending
                << "}\n";
  }

  std::vector<std::string> output = engineOutput(debugLog, "<first : ");
  if (setup.uci) {
    std::vector<std::string> direct = engineOutput(polyglotLog, "Engine->Adapter: ");
    output.insert(output.end(), direct.begin(), direct.end());
  }
  std::vector<std::string> faults;
  std::copy_if(output.begin(), output.end(), std::back_inserter(faults), isFaultLine);
  std::string shown;
  for (size_t i = 0; i < faults.size() && i < 10; i++) shown += "\n  " + faults[i];
  EXPECT_TRUE(faults.empty()) << faults.size() << " fault lines from the engine, the first ones:" << shown;

  if (setup.uci) {
    // every thinking line parses and is legal, every best move agrees with
    // the lines before it, every exact mate line reaches its mate
    const std::string check =
        "python3 " + shellWord(std::string(TARVIK_SOURCE_DIR) + "/tools/check_uci_lines.py") + " " +
        shellWord(dir_ + "/first/polyglot.log") + " > " + shellWord(dir_ + "/lines.txt") + " 2>&1";
    const int checked = std::system(check.c_str());
    EXPECT_EQ(checked, 0) << readFile(dir_ + "/lines.txt");
    std::cout << setup.name << ": " << readFile(dir_ + "/lines.txt");
  }

  if (!setup.uci) {
    // xboard asks before every game, and every ping is answered but perhaps
    // the last, which comes right before quit, when xboard reads no more
    const int pings = countOf(debugLog, ">first : ping ");
    const int pongs = countOf(debugLog, "<first : pong ");
    EXPECT_GT(pings, 0) << "xboard sent no ping";
    EXPECT_LE(pongs, pings);
    EXPECT_GE(pongs, pings - 1);
  }

  // each option of the list reached the engine (xboard sends option name=value)
  std::istringstream options(setup.options);
  for (std::string option; std::getline(options, option, ',');) {
    const std::string sent = ">first : option " + option;
    EXPECT_TRUE(setup.uci || contains(debugLog, sent.c_str())) << "xboard never sent " << option;
  }

  if (setup.cores > 1) {
    const std::string asked = ">first : cores " + std::to_string(setup.cores);
    EXPECT_TRUE(contains(debugLog, asked.c_str())) << "xboard never asked for the threads";
  }

  if (!setup.uci && setup.ponder) {
    // xboard asks for pondering with hard, and the engine thinks on the
    // opponent's time
    EXPECT_TRUE(contains(debugLog, ">first : hard"));
    const int pondered = ponderSearches(debugLog);
    EXPECT_GT(pondered, 0) << "the engine never pondered";
    std::cout << setup.name << ": " << pondered << " moves pondered on\n";
  }

  if (setup.uci && setup.ponder) {
    // the engine offers Ponder, so polyglot asks it to ponder on the opponent's time
    EXPECT_TRUE(contains(polyglotLog, "Adapter->Engine: setoption name Ponder value true"));
    static const std::regex goPonder(R"(Adapter->Engine: go .*\bponder\b)");
    EXPECT_TRUE(std::regex_search(polyglotLog, goPonder)) << "polyglot never sent go ponder";
    std::cout << setup.name << ": " << countOf(polyglotLog, "Adapter->Engine: ponderhit") << " ponder hits\n";
  }

  std::string problem = exitProblem(readFile(dir_ + "/first.status"));
  EXPECT_TRUE(problem.empty()) << problem;
  EXPECT_EQ(readFile(dir_ + "/first.stderr"), "") << "the engine wrote to standard error";

  Latency latency = setup.uci
                        ? replyLatency(polyglotLog, "Adapter->Engine: go", "Engine->Adapter: bestmove", 1.0)
                        : replyLatency(debugLog, ">first : ", "<first : move", 0.001);
  std::cout << setup.name << ": " << games.size() << " games, " << plies << " plies, +" << wins << " ="
            << draws << " -" << games.size() - size_t(wins) - size_t(draws)
            << " for the engine, slowest reply " << latency.slowest << " s, mean "
            << (latency.moves ? latency.total / latency.moves : 0) << " s, least clock "
            << leastClock(debugLog) << " cs\n";
}

std::string setupName(const ::testing::TestParamInfo<MatchSetup>& info) { return info.param.name; }

// A short match on each path, from an opening that the front end enters in
// force mode (the soak below starts from the initial position); on both
// paths once more with pondering, which xboard asks for with hard and
// polyglot through go ponder and ponderhit because the engine offers the
// Ponder option; one game in xboard without -matchPause, where ping and
// pong keep it in step; and two at the lowest strength level, which plays
// at once and must still play only legal moves and keep its clock.
const char* const NAJDORF = "e2e4 c7c5 g1f3 d7d6 d2d4 c5d4 f3d4 g8f6 b1c3 a7a6";
INSTANTIATE_TEST_SUITE_P(
    Match, MatchGames,
    ::testing::Values(MatchSetup{"xboard", false, 2, "0:05", "0.1", 0, false, NAJDORF},
                      MatchSetup{"xboard_ping", false, 1, "0:03", "0.1", 0, false, NAJDORF, ""},
                      MatchSetup{"xboard_two_threads", false, 2, "0:05", "0.1", 0, false, NAJDORF, "1000", 2},
                      MatchSetup{"xboard_ponder", false, 2, "0:05", "0.1", 0, true, NAJDORF},
                      MatchSetup{"polyglot", true, 2, "0:05", "0.1", 0, false, NAJDORF},
                      MatchSetup{"polyglot_ponder", true, 2, "0:05", "0.1", 0, true, NAJDORF},
                      MatchSetup{"xboard_limited", false, 2, "0:05", "0.1", 0, false, NAJDORF, "1000", 1, "",
                                 "phalanx", false, "UCI_LimitStrength=1,UCI_Elo=1000,Strength Seed=5"}),
    setupName);

// Chess960 under xboard's -variant fischerandom, which draws a starting
// position for each game and castles as O-O and O-O-O; glaurung plays it
// through polyglot, and so does the engine on the UCI path, with
// UCI_Chess960 and castling as the king taking its rook.
INSTANTIATE_TEST_SUITE_P(Match960, MatchGames,
                         ::testing::Values(MatchSetup{"xboard_fischerandom", false, 2, "0:05", "0.1", 0,
                                                      false, "", "1000", 1, "fischerandom", "glaurung", true},
                                           MatchSetup{"polyglot_fischerandom", true, 2, "0:05", "0.1", 0,
                                                      false, "", "1000", 1, "fischerandom", "glaurung",
                                                      true}),
                         setupName);

// The soak: many fast games, one second plus 10 ms a move, and 40 moves in
// 10 seconds; the engine ponders (under XBoard after hard, through polyglot
// when asked by go ponder).
INSTANTIATE_TEST_SUITE_P(
    MatchSoak, MatchGames,
    ::testing::Values(MatchSetup{"xboard_bullet", false, 12, "0:01", "0.01", 0, true, ""},
                      MatchSetup{"polyglot_bullet", true, 12, "0:01", "0.01", 0, true, ""},
                      MatchSetup{"xboard_40_in_10s", false, 2, "0:10", "0", 40, true, ""},
                      MatchSetup{"polyglot_40_in_10s", true, 2, "0:10", "0", 40, true, ""}),
    setupName);

// ---- the reading of xboard's files, on texts xboard 4.9.1 wrote --------------

// The checker the UCI matches run, on a transcript with one fault of each
// kind it looks for and the two cases it only lists.
TEST(LineChecker, FindsEachSeededFault) {
  for (const char* tool : {"python3", "stockfish"}) {
    if (installed(tool)) continue;
    if (std::getenv("CI")) FAIL() << tool << " is not installed";
    GTEST_SKIP() << tool << " is not installed";
  }
  const std::string dir = makePrivateDir();
  ASSERT_FALSE(dir.empty());
  std::ofstream(dir + "/lines.log") <<
      R"(> position startpos
> go depth 3
info depth 2 seldepth 3 score cp 10 time 0 nodes 5 nps 100 hashfull 0 pv e2e4 e7e5
info depth 3 seldepth 3 score cp 15 lowerbound time 0 nodes 5 nps 100 hashfull 0 pv d2d4
bestmove d2d4
> position startpos
> go depth 3
info depth 2 seldepth 3 score cp 10 time 0 nodes 5 nps 100 hashfull 0 pv e2e4 e7e4
info depth 2 score cp 10 time 0 nodes 5 pv e2e4
info depth 3 seldepth 3 score cp 15 time 0 nodes 5 nps 100 hashfull 0 pv d2d4
bestmove e2e4 ponder e2e4
> position startpos moves f2f3 e7e5
> go depth 3
info depth 3 seldepth 3 score mate -1 time 0 nodes 5 nps 100 hashfull 0 pv g2g4 d8h4
info depth 3 seldepth 3 score mate -2 time 0 nodes 5 nps 100 hashfull 0 pv b1c3
bestmove b1c3
)";
  const std::string command = "python3 " + std::string(TARVIK_SOURCE_DIR) + "/tools/check_uci_lines.py " +
                              dir + "/lines.log > " + dir + "/out.txt 2>&1";
  const int status = std::system(command.c_str());
  const std::string out = readFile(dir + "/out.txt");
  EXPECT_NE(status, 0) << out;
  for (const char* expected :
       {"3 searches, 6 thinking lines (1 bounds)", "2 exact mate lines, 1 reach the mate they claim",
        "1 best moves kept on a fail-high",
        "lines.log:15: the table holds no move for the position at its end",
        "4 faults:", "lines.log:9: does not parse", "lines.log:8: a move of the line is illegal",
        "lines.log:11: the ponder move is illegal",
        "lines.log:11: bestmove e2e4 ponder e2e4, but the last exact line is"})
    EXPECT_NE(out.find(expected), std::string::npos) << expected << "\n" << out;
  std::filesystem::remove_all(dir);
}

TEST(GameFileReading, TellsHowEachGameEnded) {
  struct Case {
    const char* movetext;
    const char* result;
    Ending ending;
  };
  const Case cases[] = {
      {"1. e4 c5 {+0.07/6 0.3} 2. Qb5# {+299.99/3\n0.1}\n{Xboard adjudication: Checkmate} 1-0", "1-0",
       Ending::Normal},
      {"1. e4 e5 2. Qh5 Nc6 {Black resigns} 1-0", "1-0", Ending::Normal},
      {"91. Kxf5 {+0.00/100 0.1}\n{Xboard adjudication: Insufficient mating material} 1/2-1/2", "1/2-1/2",
       Ending::Normal},
      {"30. Re1 {Drawn game} 1/2-1/2", "1/2-1/2", Ending::Normal},
      {"83. Kg2 {+0.00/9 0.1} Kh7 {Fifty move rule} 1/2-1/2", "1/2-1/2", Ending::Normal},
      {"116. Bf3 {+0.00/900}\n{50 move rule} 1/2-1/2", "1/2-1/2", Ending::Normal},
      {"4. Nf3 {+1.08/9 0.1} Ngf6 {-0.07/6 0.3}\n{Xboard: Forfeit due to invalid move: a1a8 (a1a8 via `0, "
       "`0) "
       "res=24} 0-1",
       "0-1", Ending::IllegalMove},
      {"4. Nf3 Qb6\n{Black wins on time} 0-1", "0-1", Ending::TimeForfeit},
      {"4. e5 {+1.36/8 0.1} Nh7 {-0.19/6 0.2}\n{False illegal-move claim} 0-1", "0-1", Ending::ProtocolError},
      {"12. Nf3 {Error writing to first chess program} 1-0", "1-0", Ending::Crash},
      {"1. e4\n{xboard exit (Clocks: 5, -54)} *", "*", Ending::Unfinished},
      {"1. e4 e5 2. Nf3 {an ending nobody has seen} 1-0", "1-0", Ending::ProtocolError},
  };
  for (const Case& c : cases) {
    std::string file = std::string(
                           "[Event \"Computer Chess Game\"]\n[White \"Tarvik v.075\"]\n[Black \"Phalanx "
                           "XXV\"]\n[Result \"") +
                       c.result + "\"]\n\n" + c.movetext + "\n\n";
    std::vector<GameRecord> games = parseGameFile(file + file);
    ASSERT_EQ(games.size(), 2u) << c.movetext;
    EXPECT_EQ(games[1].result, c.result);
    EXPECT_EQ(classifyEnding(games[1]), c.ending) << c.movetext << " read as {" << games[1].ending << "}";
  }
}

TEST(GameFileReading, CountsPliesAndBlamesTheLoser) {
  std::vector<GameRecord> games = parseGameFile(
      "[White \"Phalanx XXV\"]\n[Black \"Tarvik v.075\"]\n[Result \"0-1\"]\n\n1. e4 {+0.1/2 0.1} e5 2. Nf3 "
      "Nc6 "
      "{-0.2/3\n0.1} 3. Bc4\n{White wins on time} 0-1\n");
  ASSERT_EQ(games.size(), 1u);
  EXPECT_EQ(games[0].plies, 5);
  EXPECT_EQ(games[0].ending, "White wins on time");
  EXPECT_FALSE(blamesUs(games[0], "Tarvik v.075"));  // the ending text is odd, but we won
  games[0].result = "1-0";
  EXPECT_TRUE(blamesUs(games[0], "Tarvik v.075"));
  games[0].result = "1/2-1/2";
  EXPECT_TRUE(blamesUs(games[0], "Tarvik v.075"));
  // a flag that fell against a bare king draws, and is the fault of the side whose flag fell
  games[0].ending = "Black wins on time but bare king";  // White (Phalanx) lost on time
  EXPECT_FALSE(blamesUs(games[0], "Tarvik v.075"));
  games[0].ending = "White wins on time but bare king";  // our flag fell
  EXPECT_TRUE(blamesUs(games[0], "Tarvik v.075"));
}

TEST(GameFileReading, FindsFaultsInTheTraffic) {
  std::string debugLog =
      "563 >first : e7e5\n"
      "640 <first : 2   8      0       40           Nc3 Nf6 \n"
      "640 <first : move g1f3\n"
      "700 <second: Illegal move: computer\n"
      "701 <first : Unknown command: ping 3\n"
      "702 <first : telluser time command recieved while engine is busy\n";
  std::vector<std::string> ours = engineOutput(debugLog, "<first : ");
  ASSERT_EQ(ours.size(), 4u);
  std::vector<bool> faults;
  for (const std::string& line : ours) faults.push_back(isFaultLine(line));
  EXPECT_EQ(faults, (std::vector<bool>{false, false, true, true}));
  EXPECT_TRUE(isFaultLine("Illegal move"));
  EXPECT_TRUE(isFaultLine("tellusererror err01"));

  std::string polyglotLog = "1797912987.412 Engine->Adapter: bestmove d2d4 ponder g8f6\n";
  EXPECT_EQ(engineOutput(polyglotLog, "Engine->Adapter: "),
            std::vector<std::string>{"bestmove d2d4 ponder g8f6"});
  Latency latency = replyLatency(
      "1.000 Adapter->Engine: go wtime 500\n1.250 Engine->Adapter: bestmove e2e4\n"
      "2.000 Adapter->Engine: go wtime 400\n2.100 Engine->Adapter: bestmove d2d4\n",
      "Adapter->Engine: go", "Engine->Adapter: bestmove", 1.0);
  EXPECT_EQ(latency.moves, 2);
  EXPECT_NEAR(latency.slowest, 0.25, 1e-9);
  EXPECT_EQ(leastClock("10 >first : time 500\n20 >first : otim 3\n30 >first : time 41\n"), 41);
}

TEST(GameFileReading, ReadsHowTheEngineExited) {
  const std::pair<const char*, bool> cases[] = {
      {"exit 0\ncleanup\n", true},
      {"exit 0\ncleanup\nSIGTERM from the front end\nsignal 15\n", true},  // after the match: our own kill
      {"signal 11\ncleanup\n", false},
      {"exit 1\ncleanup\n", false},
      {"SIGTERM from the front end\nexit 0\ncleanup\n", false},
      {"cleanup\n", false},  // still running when the match was over
      {"", false},
  };
  for (const auto& [status, clean] : cases) EXPECT_EQ(exitProblem(status).empty(), clean) << status;
}

}  // namespace
