// The search bench: a fixed set of middle games searched to a fixed depth
// from a clean state (its total node count is the search's signature), the
// same positions beside Debian's glaurung and stockfish for nodes per second,
// and the spread of the time share under a 40-move time control.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "bench.h"
#include "board/fen.h"
#include "board/position.h"
#include "flags.h"
#include "hash/transtable.h"
#include "measure.h"
#include "search/multipv.h"
#include "search/records.h"
#include "search/rootsearch.h"
#include "search/threads.h"
#include "search/worker.h"
#include "searchrun.h"
#include "textout.h"
#include "timectl/timecontrol.h"

namespace {

std::string dataFile(const char* name) { return (std::filesystem::path(TARVIK_BENCH_DATA) / name).string(); }

// steady_clock never goes backwards, so a change of the system time cannot distort a span.
double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Prints plain nodes per second: 3000000 nodes in 2 s give 1500000 nps, and zero seconds give 0.
std::string rateLine(const std::string& label, uint64_t count, double seconds) {
  char text[160];
  std::snprintf(text, sizeof text, "%-10s nodes %12llu  %8.3f s  %10.0f nps", label.c_str(),
                static_cast<unsigned long long>(count), seconds, seconds > 0 ? double(count) / seconds : 0.0);
  return text;
}

// Both fields at zero also stand for a peer search that ended without an answer.
struct Measured {
  uint64_t nodes = 0;
  double seconds = 0;
};

// The clock runs over the whole call, so whatever cleanSearchNodes does to prepare a clean state
// is part of the time.
Measured ourSearch(const std::string& fen, int depth) {
  auto start = std::chrono::steady_clock::now();
  Measured m;
  m.nodes = cleanSearchNodes(fen, depth);
  m.seconds = secondsSince(start);
  return m;
}

// our rate over the positions, a clean search of each to the depth a pass
Figure ourSearches(const std::vector<std::string>& fens, int depth) {
  return measureRuns([&] {
    Pass pass;
    for (const std::string& fen : fens) {
      const Measured m = ourSearch(fen, depth);
      pass.count += m.nodes;
      pass.seconds += m.seconds;
    }
    return pass;
  });
}

// A UCI engine on two pipes; only the bench talks to other programs.
class PeerEngine {
 public:
  explicit PeerEngine(const std::string& path) {
    // pipe puts the reading end at index 0 and the writing end at 1. The child reads toChild[0]
    // and writes fromChild[1]; the bench keeps the other two.
    int toChild[2], fromChild[2];
    if (pipe(toChild) != 0 || pipe(fromChild) != 0) return;
    pid = fork();
    if (pid == 0) {
      dup2(toChild[0], 0);
      dup2(fromChild[1], 1);
      // If the child kept its copy of this writing end, it would never see its input end when the
      // bench closes its side.
      close(toChild[1]);
      close(fromChild[0]);
      execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
      // Reached only if execl fails. _exit leaves alone the stdio buffers copied by fork, which
      // exit would print a second time.
      _exit(127);
    }
    close(toChild[0]);
    // While the bench held its own copy of the child's writing end, fgets on output would never
    // meet the end of file, and waitFor would hang after the engine had gone.
    close(fromChild[1]);
    input = fdopen(toChild[1], "w");
    output = fdopen(fromChild[0], "r");
    send("uci");
    ready = waitFor("uciok", nullptr);
  }
  // The order matters: quit and the closed input tell the engine to stop, and only then does
  // waitpid block until it has ended and collect it. The tests cover an object whose constructor
  // returned early, with null streams and pid -1.
  ~PeerEngine() {
    if (input) {
      send("quit");
      std::fclose(input);
    }
    if (output) std::fclose(output);
    if (pid > 0) waitpid(pid, nullptr, 0);
  }
  bool ready = false;

  void send(const std::string& line) {
    std::fprintf(input, "%s\n", line.c_str());
    // A stream on a pipe is fully buffered; unflushed, the command would stay here while waitFor
    // waits for the reply to it.
    std::fflush(input);
  }
  // reads up to a line starting with token; lastInfo keeps the last line that
  // reports both nodes and time
  bool waitFor(const std::string& token, std::string* lastInfo) {
    char buffer[8192];
    // Blocks until a line comes. Leaving the loop means the output ended before the token was
    // seen.
    while (std::fgets(buffer, sizeof buffer, output)) {
      std::string line(buffer);
      // rfind from position 0 tests the start of the line only. Info lines lacking either figure
      // are passed over, so search finds both values in the same line.
      if (lastInfo && line.rfind("info", 0) == 0 && line.find(" nodes ") != std::string::npos &&
          line.find(" time ") != std::string::npos)
        *lastInfo = line;
      if (line.rfind(token, 0) == 0) return true;
    }
    return false;
  }
  Measured search(const std::string& fen, int depth) {
    send("ucinewgame");
    send("position fen " + fen);
    // In UCI an engine answers readyok once it has dealt with what came before, so the clearing
    // for a new game is done before go is sent.
    send("isready");
    waitFor("readyok", nullptr);
    std::string info;
    send("go depth " + std::to_string(depth));
    Measured m;
    if (!waitFor("bestmove", &info)) return m;
    // Both figures are the engine's own, with the time in milliseconds: "info depth 9 nodes 52000
    // time 40" gives 52000 nodes and 0.04 s. Without an info line wordAfter returns "0", which
    // still converts.
    m.nodes = std::stoull(wordAfter(info, "nodes"));
    m.seconds = std::stod(wordAfter(info, "time")) / 1000.0;
    return m;
  }

 private:
  static std::string wordAfter(const std::string& line, const std::string& key) {
    // Whole words are compared, so a key never matches inside a longer word. The second read
    // replaces the key with the word after it; a key at the end of the line has none and gives
    // "0".
    std::istringstream words(line);
    std::string word;
    while (words >> word)
      if (word == key && words >> word) return word;
    return "0";
  }
  pid_t pid = -1;
  FILE* input = nullptr;
  FILE* output = nullptr;
};

struct Peer {
  const char* name;
  const char* path;
};
const Peer peers[] = {{"glaurung", "/usr/games/glaurung"}, {"stockfish", "/usr/games/stockfish"}};

// Above 1 we are faster: 3 million nps against 2 give 1.50x. A peer without a rate prints as
// 0.00x.
std::string ratioText(double ours, double theirs) {
  char text[32];
  std::snprintf(text, sizeof text, "%6.2fx", theirs > 0 ? ours / theirs : 0.0);
  return text;
}

}  // namespace

uint64_t benchSearch(int depth) {
  const std::vector<std::string> fens = readPositionFile(dataFile("middlegames.epd"));
  announce("search, " + std::to_string(fens.size()) + " positions at depth " + std::to_string(depth));
  // How many nodes a search takes depends on the table size, so the signature holds only for this
  // one. The default size is put back after the measuring.
  resizeHashTable(BENCH_HASH_MB);
  std::vector<Measured> first;
  const Figure figure = measureRuns([&] {
    Pass pass;
    for (const std::string& fen : fens) {
      const Measured m = ourSearch(fen, depth);
      // Fills up during the first pass and then stays as it is, so the lines per position come
      // from that pass and keep the order of the file.
      if (first.size() < fens.size()) first.push_back(m);
      pass.count += m.nodes;
      pass.seconds += m.seconds;
    }
    return pass;
  });
  resizeHashTable(DEFAULT_HASH_MB);
  for (size_t i = 0; i < first.size(); ++i)
    writeLine(rateLine("pos " + std::to_string(i + 1), first[i].nodes, first[i].seconds));
  writeLine(rateLine("search d" + std::to_string(depth), figure.countPerPass, figure.secondsPerPass()));
  return figure.countPerPass;
}

// The price of several best lines: the same positions to the same depth
// with one line and with three, as time to depth.
void benchMultiPv(int depth) {
  const std::vector<std::string> fens = readPositionFile(dataFile("middlegames.epd"));
  resizeHashTable(BENCH_HASH_MB);
  Figure one;
  // One line has to come first: its figure is the base of the ratios printed for three.
  for (const int lines : {1, 3}) {
    announce("search, " + std::to_string(fens.size()) + " positions at depth " + std::to_string(depth) +
             ", " + std::to_string(lines) + (lines == 1 ? " line" : " lines"));
    setMultiPv(lines);
    const Figure figure = ourSearches(fens, depth);
    if (lines == 1) one = figure;
    std::string text =
        rateLine("multipv " + std::to_string(lines), figure.countPerPass, figure.secondsPerPass());
    if (lines > 1) {
      char ratio[96];
      // The two ratios differ when the node rate changes: 1 s and 2 million nodes with one line
      // against 3 s and 5 million with three print as time 3.00x, nodes 2.50x.
      std::snprintf(ratio, sizeof ratio, "  time %.2fx, nodes %.2fx of one line",
                    one.secondsPerPass() > 0 ? figure.secondsPerPass() / one.secondsPerPass() : 0.0,
                    one.countPerPass > 0 ? double(figure.countPerPass) / double(one.countPerPass) : 0.0);
      text += ratio;
    }
    writeLine(text);
  }
  // The number of lines outlives this function, so it is set back along with the table size for
  // whatever searches next.
  setMultiPv(1);
  resizeHashTable(DEFAULT_HASH_MB);
}

void benchSearchPeers(int depth) {
  const std::vector<std::string> fens = readPositionFile(dataFile("middlegames.epd"));
  const std::string task = std::to_string(fens.size()) + " positions at depth " + std::to_string(depth);
  announce("search, tarvik on " + task);
  resizeHashTable(BENCH_HASH_MB);
  const Figure ours = ourSearches(fens, depth);
  resizeHashTable(DEFAULT_HASH_MB);
  writeLine(rateLine("tarvik", ours.countPerPass, ours.secondsPerPass()));
  for (const Peer& peer : peers) {
    // The engine lives for one turn of the loop; its destructor ends it before the next peer
    // starts, so two peers never compete for the core.
    PeerEngine engine(peer.path);
    if (!engine.ready) {
      writeLine(std::string(peer.name) + ": not available");
      continue;
    }
    announce(std::string("search, ") + peer.name + " on the same " + task);
    engine.send("setoption name Threads value 1");
    // The same table size as in our own searches, sent once before the first of them.
    engine.send("setoption name Hash value " + std::to_string(BENCH_HASH_MB));
    const Figure theirs = measureRuns([&] {
      Pass pass;
      for (const std::string& fen : fens) {
        const Measured m = engine.search(fen, depth);
        pass.count += m.nodes;
        pass.seconds += m.seconds;
      }
      return pass;
    });
    writeLine(rateLine(peer.name, theirs.countPerPass, theirs.secondsPerPass()) + "  tarvik/" + peer.name +
              " " + ratioText(ours.rate, theirs.rate));
  }
}

// Every search of a 40-move period, with the clock the interface would send
// shrinking as the period goes on; prints how much of its share each search
// used and whether any came near the clock.
void benchTimeShare(int searches) {
  const std::vector<std::string> fens = readPositionFile(dataFile("middlegames.epd"));
  constexpr int PERIOD_MOVES = 40;
  // Times here are in microseconds: 300e6 is five minutes.
  constexpr double PERIOD_TIME = 300e6;    // level 40 5 0
  constexpr double CLOCK_AT_START = 12e6;  // what "time" reports at the first move
  constexpr double CLOCK_FLOOR = 1e6;
  // Kept so that the protocol the program was in can be put back after the loop.
  const bool wasUci = uciMode, wasXboard = xboardMode;
  enterXboardMode();
  setRootShuffle(false);
  leaveExactMode();
  std::vector<double> ratios;
  double worstOfClock = 0;
  // A reference and not a copy: the positions are set up in the deciding worker itself.
  Position& pos = decidingWorker().pos;
  for (int i = 0; i < searches; ++i) {
    pos.setPosition(fens[size_t(i) % fens.size()]);
    const int played = i % PERIOD_MOVES;
    // A move is two plies, one for each side, so 10 moves played put the game at ply 20.
    pos.gamePly = 2 * played;
    setDepthLimit(NO_DEPTH_LIMIT);
    setLevel(PERIOD_MOVES, PERIOD_TIME, 0);
    // The clock falls in a straight line over the period and starts afresh with the next one: 13 s
    // at the first move, 12 * 30 / 40 + 1 = 10 s after 10 moves, 1.3 s at the last.
    setClockTime(CLOCK_AT_START * (PERIOD_MOVES - played) / PERIOD_MOVES + CLOCK_FLOOR);
    // Read before the search, so the time used is held against the clock as it stood at the start.
    const double clock = timeSettings.timeLeft;
    resetSearchFlags();
    auto start = std::chrono::steady_clock::now();
    runCapturedSearch();
    const double used = secondsSince(start) * 1e6;
    ratios.push_back(used / timeSettings.timeToThink);
    worstOfClock = std::max(worstOfClock, used / clock);
    char text[160];
    std::snprintf(text, sizeof text, "move %2d  share %7.3f s  used %7.3f s  %5.2f of share  %s", played + 1,
                  timeSettings.timeToThink / 1e6, used / 1e6, used / timeSettings.timeToThink,
                  timeSettings.timeExact ? "exact" : "loose");
    writeLine(text);
  }
  setProtocolModes(wasUci, wasXboard);
  // Sorting puts the smallest ratio in front, the largest at the back and the median in the
  // middle; for 40 searches that is index 20, the upper of the two middle values. At least one
  // search must have run, since front and back need an element.
  std::sort(ratios.begin(), ratios.end());
  char text[200];
  std::snprintf(text, sizeof text, "used/share: min %.2f  median %.2f  max %.2f;  worst used/clock %.3f",
                ratios.front(), ratios[ratios.size() / 2], ratios.back(), worstOfClock);
  writeLine(text);
}
