// The opening book: keys of the Polyglot format for known positions (the
// values its own tools write for them), book moves read back as our moves,
// the choice by weight, files that are no book, a lookup that meets a
// fault, and a book of a gigabyte looked up in place.
#include "book/book.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "board/position.h"
#include "book/polyglot.h"
#include "frontend/game.h"

namespace {
const char* const START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
constexpr uint64_t START_KEY = 0x463B96181691FC9CULL;

// from-square, to-square and promotion piece as the format packs them
uint16_t bookMove(const char* text, int promotion = 0) {
  const int from = (text[0] - 'a') + 8 * (text[1] - '1'), to = (text[2] - 'a') + 8 * (text[3] - '1');
  return uint16_t(promotion << 12 | from << 6 | to);
}

void putEntry(std::string& bytes, uint64_t key, uint16_t move, uint16_t weight) {
  for (int shift = 56; shift >= 0; shift -= 8) bytes += char((key >> shift) & 0xFF);
  bytes += char(move >> 8);
  bytes += char(move & 0xFF);
  bytes += char(weight >> 8);
  bytes += char(weight & 0xFF);
  bytes += std::string(4, '\0');  // learn
}

class Book : public ::testing::Test {
 protected:
  // a folder of this test's own, on every system the tests run on
  void SetUp() override {
    static int made = 0;
    const auto base = std::filesystem::temp_directory_path();
    for (int attempt = 0; dir_.empty() && attempt < 100; ++attempt) {
      const auto dir =
          base / ("tarvik-book-" + std::to_string(std::random_device{}()) + "-" + std::to_string(++made));
      if (std::filesystem::create_directory(dir)) dir_ = dir.string();
    }
    ASSERT_FALSE(dir_.empty());
    resetEngine();
  }
  void TearDown() override {
    closeBook();
    std::filesystem::remove_all(dir_);
    resetEngine();
  }
  std::string write(const std::string& name, const std::string& bytes) {
    const std::string path = dir_ + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  // a file of this size whose last bytes are these and the rest zero,
  // sparse where the file system allows, so that it costs no disk
  std::string writeSparse(const std::string& name, std::uintmax_t size, const std::string& tail) {
    const std::string path = write(name, "");
    std::filesystem::resize_file(path, size);
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    file.seekp(std::streamoff(size - tail.size()));
    file << tail;
    return path;
  }
  std::string dir_;
};
}  // namespace

// castling rights, en passant only where a pawn can take, the side to move
TEST(PolyglotKey, KnownPositions) {
  const std::pair<std::vector<const char*>, uint64_t> cases[] = {
      {{}, START_KEY},
      {{"e2e4"}, 0x823C9B50FD114196ULL},
      {{"e2e4", "d7d5"}, 0x0756B94461C50FB0ULL},
      {{"e2e4", "d7d5", "e4e5"}, 0x662FAFB965DB29D4ULL},
      {{"e2e4", "d7d5", "e4e5", "f7f5"}, 0x22A48B5A8E47FF78ULL},
      {{"e2e4", "d7d5", "e4e5", "f7f5", "e1e2"}, 0x652A607CA3F242C1ULL},
      {{"e2e4", "d7d5", "e4e5", "f7f5", "e1e2", "e8f7"}, 0x00FDD303C946BDD9ULL},
      {{"a2a4", "b7b5", "h2h4", "b5b4", "c2c4"}, 0x3C8123EA7B067637ULL},
      {{"a2a4", "b7b5", "h2h4", "b5b4", "c2c4", "b4c3", "a1a3"}, 0x5C3F9B829B279560ULL},
  };
  for (const auto& [moves, key] : cases) {
    resetEngine();
    std::string played;
    for (const char* move : moves) {
      ASSERT_TRUE(playMove(move)) << move;
      played += std::string(move) + " ";
    }
    SCOPED_TRACE(played);
    EXPECT_EQ(polyglotKey(gameBoard()), key);
  }
  // the same position from a FEN: the key reads the board, not the game
  Position pos;
  ASSERT_TRUE(pos.setPosition("rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3"));
  EXPECT_EQ(polyglotKey(pos), 0x22A48B5A8E47FF78ULL);
  resetEngine();
}

// the format's king-takes-rook castling becomes our king's two steps
TEST(PolyglotKey, MoveText) {
  const struct {
    const char* fen;
    uint16_t move;
    const char* text;
  } cases[] = {
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", bookMove("e1h1"), "e1g1"},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", bookMove("e1a1"), "e1c1"},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", bookMove("e8h8"), "e8g8"},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", bookMove("e8a8"), "e8c8"},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", bookMove("e1f1"), "e1f1"},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", bookMove("a1a8"), "a1a8"},
      {"8/P6k/8/8/8/8/8/K7 w - - 0 1", bookMove("a7a8", 4), "a7a8q"},
      {"8/P6k/8/8/8/8/8/K7 w - - 0 1", bookMove("a7a8", 1), "a7a8n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.fen) + " " + c.text);
    Position pos;
    ASSERT_TRUE(pos.setPosition(c.fen));
    EXPECT_EQ(polyglotMoveText(pos, c.move), c.text);
  }
}

// Only legal moves of weight above 0 are offered, and a thousand choices
// follow the weights (3 to 1 here) within a loose bound.
TEST_F(Book, ChoiceFollowsTheWeights) {
  std::string bytes;
  putEntry(bytes, START_KEY - 1, bookMove("a2a3"), 100);
  putEntry(bytes, START_KEY, bookMove("e2e4"), 30);
  putEntry(bytes, START_KEY, bookMove("e2e5"), 500);  // no legal move
  putEntry(bytes, START_KEY, bookMove("g1f3"), 0);    // never to be played
  putEntry(bytes, START_KEY, bookMove("d2d4"), 10);
  putEntry(bytes, START_KEY + 1, bookMove("h2h3"), 100);
  std::string problem;
  ASSERT_TRUE(loadBook(write("weights.bin", bytes), problem)) << problem;
  EXPECT_EQ(bookEntryCount(), 6u);

  const Position& board = gameBoard();
  const std::vector<BookChoice> choices = bookChoices(board);
  ASSERT_EQ(choices.size(), 2u);
  EXPECT_EQ(board.moveText(choices[0].move, board.wtm), "e2e4");
  EXPECT_EQ(choices[0].weight, 30u);
  EXPECT_EQ(board.moveText(choices[1].move, board.wtm), "d2d4");
  EXPECT_EQ(board.moveText(pickByWeight(choices, 0), board.wtm), "e2e4");
  EXPECT_EQ(board.moveText(pickByWeight(choices, 29), board.wtm), "e2e4");
  EXPECT_EQ(board.moveText(pickByWeight(choices, 30), board.wtm), "d2d4");
  EXPECT_EQ(board.moveText(pickByWeight(choices, 39), board.wtm), "d2d4");

  seedBookChoice(20);
  std::map<std::string, int> counts;
  for (int i = 0; i < 1000; i++) counts[board.moveText(chooseBookMove(board), board.wtm)]++;
  EXPECT_EQ(counts.size(), 2u);
  EXPECT_GT(counts["e2e4"], 680);  // 750 expected; the bound is five standard deviations
  EXPECT_LT(counts["e2e4"], 820);
  EXPECT_EQ(counts["e2e4"] + counts["d2d4"], 1000);

  ASSERT_TRUE(playMove("e2e4"));
  EXPECT_TRUE(bookChoices(board).empty());
  EXPECT_EQ(chooseBookMove(board), NO_MOVE);
}

TEST_F(Book, FilesThatAreNoBook) {
  std::string one, unsorted;
  putEntry(one, START_KEY, bookMove("e2e4"), 1);
  putEntry(unsorted, START_KEY, bookMove("e2e4"), 1);
  putEntry(unsorted, START_KEY - 1, bookMove("e2e4"), 1);
  const std::string good = write("good.bin", one);
  const std::pair<std::string, const char*> cases[] = {
      {dir_ + "/missing.bin", "cannot be opened"},
      {dir_, "is no file"},  // a folder
      {write("empty.bin", ""), "holds no entries"},
      {write("short.bin", one + "x"), "is no Polyglot book: its 17 bytes are no whole number of entries"},
      {write("unsorted.bin", unsorted), "is no Polyglot book: its entries are not sorted by key"},
  };
  for (const auto& [path, reason] : cases) {
    SCOPED_TRACE(path);
    std::string problem;
    ASSERT_TRUE(loadBook(good, problem));
    EXPECT_FALSE(loadBook(path, problem));
    EXPECT_EQ(problem, reason);
    EXPECT_FALSE(bookLoaded());  // the book read before is gone too
    EXPECT_EQ(chooseBookMove(gameBoard()), NO_MOVE);
  }
}

// A lookup reads a few entries and checks them: keys out of order among
// them close the book, as a file it can no longer read does; an entry of
// the position whose move names no move is named and left out.
TEST_F(Book, LookupChecksTheEntriesItReads) {
  std::string unsorted, malformed;
  // first and last in order, the middle not: only a lookup can see it
  putEntry(unsorted, 1, bookMove("e2e4"), 1);
  putEntry(unsorted, START_KEY + 9, bookMove("e2e4"), 1);
  putEntry(unsorted, START_KEY, bookMove("e2e4"), 1);
  putEntry(unsorted, START_KEY, bookMove("d2d4"), 1);
  putEntry(unsorted, ~uint64_t(0), bookMove("e2e4"), 1);
  putEntry(malformed, START_KEY, 0, 5);  // what zero bytes read as: a1a1
  putEntry(malformed, START_KEY, bookMove("e2e4"), 1);
  putEntry(malformed, START_KEY, uint16_t(7 << 12 | bookMove("d2d4")), 5);  // no such promotion
  const struct {
    std::string path;
    std::vector<std::string> moves;
    const char* problem;
    bool stays;
  } cases[] = {
      {write("unsorted.bin", unsorted), {}, "is no Polyglot book: its entries are not sorted by key", false},
      {write("malformed.bin", malformed),
       {"e2e4"},
       "has a malformed entry for this position: entry 0, move 0x0000, left out",
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    std::string problem;
    ASSERT_TRUE(loadBook(c.path, problem)) << problem;
    std::vector<std::string> moves;
    for (const BookChoice& choice : bookChoices(gameBoard(), &problem))
      moves.push_back(gameBoard().moveText(choice.move, gameBoard().wtm));
    EXPECT_EQ(moves, c.moves);
    EXPECT_EQ(problem, c.problem);
    EXPECT_EQ(bookLoaded(), c.stays);
  }

  // a book cut short after it was set
  std::string three;
  for (int i = 0; i < 3; i++) putEntry(three, START_KEY + uint64_t(i), bookMove("e2e4"), 1);
  const std::string path = write("three.bin", three);
  std::string problem;
  ASSERT_TRUE(loadBook(path, problem));
  std::error_code error;
  std::filesystem::resize_file(path, 16, error);
  if (error) GTEST_SKIP() << "this system cannot cut a file that is open";
  EXPECT_EQ(chooseBookMove(gameBoard(), &problem), NO_MOVE);
  EXPECT_EQ(problem, "cannot be read");
  EXPECT_FALSE(bookLoaded());
}

// A gigabyte is set at once and looked up in place: the moves of the
// start in its last entries are found, and a file of zero bytes, which is
// sorted, is a book without the position.
TEST_F(Book, GigabyteBookIsLookedUpInPlace) {
  constexpr std::uintmax_t GIGABYTE = std::uintmax_t(1) << 30;
  std::string tail;
  putEntry(tail, START_KEY, bookMove("e2e4"), 30);
  putEntry(tail, START_KEY, bookMove("d2d4"), 10);
  std::string problem;
  ASSERT_TRUE(loadBook(writeSparse("large.bin", GIGABYTE, tail), problem)) << problem;
  EXPECT_EQ(bookEntryCount(), GIGABYTE / 16);
  const std::vector<BookChoice> choices = bookChoices(gameBoard(), &problem);
  ASSERT_EQ(choices.size(), 2u);
  EXPECT_EQ(gameBoard().moveText(choices[0].move, gameBoard().wtm), "e2e4");
  EXPECT_EQ(gameBoard().moveText(choices[1].move, gameBoard().wtm), "d2d4");
  EXPECT_EQ(problem, "");

  ASSERT_TRUE(loadBook(writeSparse("zeros.bin", GIGABYTE, ""), problem)) << problem;
  EXPECT_EQ(chooseBookMove(gameBoard(), &problem), NO_MOVE);
  EXPECT_EQ(problem, "");
  EXPECT_TRUE(bookLoaded());
}
