// Randomized command lines: real commands and FENs, mutated byte by byte
// and word by word, fed to the loop's line handler with searches running
// in between. The engine must never crash, hang or lose its position.
#include <gtest/gtest.h>

#include <random>

#include "../fuzz/fuzz_harness.h"
#include "board/consistency.h"
#include "board/position.h"
#include "eval/tuning.h"
#include "frontend_fixture.h"
#include "hash/transtable.h"

namespace {
// Each round of the test draws one of these seeds, passes it through mutate and hands the result
// to the line handler. The engine is not reset between rounds, so mode, options and position carry
// over from one line to the next. Every sixteenth round stops the search and checks the board. The
// seeds also supply the tails that mutate splices onto other lines, and the empty one makes both
// uses cope with a line of no length.
const std::vector<std::string> SEEDS = {
    "uci",
    "isready",
    "ucinewgame",
    "position startpos",
    "position startpos moves e2e4 e7e5 g1f3",
    "position fen rnbqkbnr/ppp1pppp/8/8/3pP3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 3 moves d4e3",
    "position fen 4k3/8/8/8/8/8/8/4K3 w KQkq - 0 1",
    "go wtime 100 btime 100 winc 10 binc 10",
    "go depth 2",
    "go movetime 5",
    "go nodes 2000",
    "go infinite",
    "go ponder wtime 50 btime 50",
    "ponderhit",
    "stop",
    "setoption name Hash value 1",
    "setoption name Clear Hash",
    "setoption name Move Overhead value 3",
    "setoption name OwnBook value true",
    "setoption name Book File value /nonexistent.bin",
    "setoption name UCI_LimitStrength value true",
    "setoption name UCI_Elo value 1000",
    "setoption name Skill Level value 3",
    "setoption name Strength Seed value 9",
    "elo 1200",
    "elo off",
    "option UCI_Elo=1900",
    "go depth 3 searchmoves e2e4 d2d4 a7a5",
    "go infinite searchmoves g1f3",
    "xboard",
    "protover 2",
    "new",
    "force",
    "go",
    "?",
    "result 1-0",
    "level 40 0:05 0",
    "st 0.01",
    "sd 3",
    "sn 3000",
    "time 10",
    "otim 10",
    "analyze",
    "exit",
    "memory 1",
    "option Clear Hash",
    "option Move Overhead=5",
    "setboard r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "setboard 8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "set 7k/P7/8/8/8/8/8/K7 w - - 0 1",
    "e2e4",
    "e7e5",
    "a7a8q",
    "e1g1",
    "fen",
    "eval",
    "perft 2",
    "setvalue iid_marg 0.5",
    "setvalue nothing 1",
    "quit",
    "undo",
    "post",
    "ping 7",
    "debug on",
    "setoption name UCI_Chess960 value true",
    "position fen bqnb1rkr/pp3ppp/3ppn2/2p5/5P2/P2P4/NPP1P1PP/BQ1BNRKR w HFhf - 2 9 moves g1h1",
    "position fen 1r4kr/8/8/8/8/8/8/1R4KR w KQkq - 0 1 moves g1b1 g8h8",
    "variant fischerandom",
    "setboard rkrnnqbb/pppppppp/8/8/8/8/PPPPPPPP/RKRNNQBB w CAca - 0 1",
    "setboard 4k3/8/8/8/8/8/8/qRK5 w B - 0 1",
    "O-O",
    "O-O-O",
    "hard",
    "easy",
    "hint",
    ".",
    "option MultiPV=2",
    "option Root Shuffle=0",
    "",
};
// The first four must stay plain numbers, because the digit-run edit draws from those alone. The
// NUL entry is built by count, since a literal would end at that byte and give an empty word.
const std::vector<std::string> ODD_WORDS = {"-1",    "0",        "2147483648", "99999999999999999999",
                                            "1e309", "nan",      "inf",        "-0.0",
                                            ":",     "moves",    "fen",        "name",
                                            "value", "infinite", "\t",         std::string(1, '\0'),
                                            "\r",    "0x1p4",    ";;,,"};

// Edits build on each other, and a draw of zero edits lets a seed through unchanged, so valid
// commands keep moving the game and starting searches between the broken ones.
std::string mutate(std::mt19937& random, std::string line) {
  const int edits = std::uniform_int_distribution<int>(0, 3)(random);
  for (int e = 0; e < edits; ++e) {
    // The position may equal the length, meaning the end of the line: an insert then appends and a
    // cut removes nothing.
    const std::size_t at = line.empty() ? 0 : random() % (line.size() + 1);
    switch (random() % 6) {
      case 0:  // flip a byte
        // The modulo wraps the end position to the first byte, as there is no byte to overwrite
        // there.
        if (!line.empty()) line[at % line.size()] = static_cast<char>(random() % 256);
        break;
      case 1:  // insert an odd word
        line.insert(at, " " + ODD_WORDS[random() % ODD_WORDS.size()] + " ");
        break;
      case 2:  // cut the line short
        line.resize(at);
        break;
      case 3:  // splice in the tail of another seed
      {
        const std::string& other = SEEDS[random() % SEEDS.size()];
        // The empty seed is tested first because a modulo by its size would divide by zero.
        line = line.substr(0, at) + other.substr(other.empty() ? 0 : random() % other.size());
        break;
      }
      case 4:  // double a piece of it
        // With "go depth 2" and position 3 this gives "go depth 2depth 2".
        line += line.substr(at);
        break;
      case 5:  // replace a digit run by an odd word
        // A run that reaches the end of the line has no following character, so the count comes
        // out huge and replace clips it: "go depth 2" can become "go depth -1".
        if (const std::size_t d = line.find_first_of("0123456789"); d != std::string::npos)
          line.replace(d, line.find_first_not_of("0123456789", d) - d, ODD_WORDS[random() % 4]);
        break;
    }
  }
  return line;
}
}  // namespace

TEST_F(FrontEnd, FuzzedCommandLines) {
  resizeHashTable(1);
  // The fixed seed makes a failing sequence repeat on the next run with the same standard library.
  std::mt19937 random(20240601);
  constexpr int LINES = 20000;
  startCapture();
  for (int i = 0; i < LINES; ++i) {
    const std::string line = mutate(random, SEEDS[random() % SEEDS.size()]);
    fuzz::handleFuzzedLine(line);
    // True at 15, 31 and so on up to 19999, so the last round is checked too.
    if (i % 16 == 15) {
      // The search has to be over before the board is read, and the assertion below demands that
      // stop alone achieves it.
      handleLine("stop");
      ASSERT_FALSE(engineBusy) << "after " << line;
      ASSERT_TRUE(gameBoard().isConsistent()) << "after " << line;
      // Restarting the capture discards the output of these sixteen lines instead of piling it up
      // over the whole run.
      stopCapture();
      startCapture();
    }
  }
  stopAndJoin();
  stopCapture();
  EXPECT_TRUE(gameBoard().isConsistent());
  // The lines may have left another protocol or odd options behind. A seed also changes iid_marg,
  // so that weight is put back explicitly.
  resetEngineState();
  // whatever the lines did, the engine still answers
  ASSERT_TRUE(setTuningValue("iid_marg", std::to_string(DEFAULT_TUNING_WEIGHT)));
  EXPECT_EQ(handle({"uci", "isready"}).back(), "readyok");
  // Undoes the small size set at the start for tests that run later in this process.
  resizeHashTable(64);
}
