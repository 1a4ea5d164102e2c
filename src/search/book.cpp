/*
 * Keeps an opening book in memory and picks moves from it at random by weight. A load reads the
 * whole file, checks its size and order, and only then fills the one sorted entry list that the
 * lookups share. A lookup finds the position's key by binary search, keeps the entries that match
 * a legal move, and draws among them. The chosen move can then be wrapped as a search result, with
 * the clock calls made around its printed line.
 */
#include "search/book.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <new>
#include <random>

#include "board/attacks.h"
#include "board/notation.h"
#include "board/position.h"
#include "search/output.h"
#include "search/polyglot.h"
#include "search/rootmoves.h"
#include "timectl/timecontrol.h"

namespace {
constexpr std::size_t ENTRY_SIZE = 16;
// the largest books in use hold some ten million entries; a file far past
// that is taken for something else rather than read into memory
constexpr std::uintmax_t MAX_BOOK_BYTES = std::uintmax_t(1) << 30;

std::vector<BookEntry> entries;
// Seeded from the clock, so picks vary from run to run until seedBookChoice fixes the sequence.
std::mt19937_64 generator{uint64_t(std::chrono::steady_clock::now().time_since_epoch().count())};

// Each step shifts the value one byte up and adds the next: bytes 0x12, 0x34 give 0x1234. A count
// above 8 would push the first bytes out.
uint64_t bigEndian(const unsigned char* bytes, int count) {
  uint64_t value = 0;
  for (int i = 0; i < count; i++) value = value << 8 | bytes[i];
  return value;
}

BookEntry entryAt(const unsigned char* bytes) {
  return {bigEndian(bytes, 8), uint16_t(bigEndian(bytes + 8, 2)), uint16_t(bigEndian(bytes + 10, 2)),
          uint32_t(bigEndian(bytes + 12, 4))};
}

// The size must be a multiple of ENTRY_SIZE, or the last entryAt would read past the buffer;
// loadBook checks that first.
bool readEntries(std::ifstream& file, std::size_t size, std::vector<BookEntry>& out) {
  std::vector<unsigned char> bytes(size);
  if (!file.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(size))) return false;
  out.reserve(size / ENTRY_SIZE);
  for (std::size_t at = 0; at < size; at += ENTRY_SIZE) out.push_back(entryAt(bytes.data() + at));
  return true;
}

// the legal move a book move names here, or NO_MOVE
Move legalMove(const Position& pos, const Move* legal, int count, const std::string& text) {
  for (int i = 0; i < count; i++)
    if (pos.moveText(legal[i], pos.wtm) == text) return legal[i];
  return NO_MOVE;
}
}  // namespace

// The old book goes first, so a failed load leaves none. On failure, problem gets a phrase that
// lacks its subject; on success it is left untouched.
bool loadBook(const std::string& path, std::string& problem) {
  closeBook();
  std::error_code error;
  const auto status = std::filesystem::status(path, error);
  if (!std::filesystem::exists(status)) {
    problem = "cannot be opened";
    return false;
  }
  // a folder or a pipe would never give whole entries, or never end
  if (!std::filesystem::is_regular_file(status)) {
    problem = "is no file";
    return false;
  }
  std::ifstream file(path, std::ios::binary);
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (!file || error) {
    problem = "cannot be read";
    return false;
  }
  if (size == 0) {
    problem = "holds no entries";
    return false;
  }
  if (size > MAX_BOOK_BYTES) {
    problem = "is too large for a book: " + std::to_string(size) + " bytes";
    return false;
  }
  if (size % ENTRY_SIZE != 0) {
    problem = "is no Polyglot book: its " + std::to_string(size) + " bytes are no whole number of entries";
    return false;
  }
  std::vector<BookEntry> read;
  try {
    if (!readEntries(file, std::size_t(size), read)) {
      problem = "cannot be read";
      return false;
    }
  } catch (const std::bad_alloc&) {
    problem = "is too large for the memory there is";
    return false;
  }
  const auto byKey = [](const BookEntry& a, const BookEntry& b) { return a.key < b.key; };
  // The binary search in bookChoices relies on this order. Equal keys pass, since one position may
  // have several moves.
  if (!std::is_sorted(read.begin(), read.end(), byKey)) {
    problem = "is no Polyglot book: its entries are not sorted by key";
    return false;
  }
  entries = std::move(read);
  return true;
}

void closeBook() {
  entries.clear();
  entries.shrink_to_fit();
}

bool bookLoaded() { return !entries.empty(); }

std::size_t bookEntryCount() { return entries.size(); }

std::vector<BookChoice> bookChoices(const Position& position) {
  std::vector<BookChoice> choices;
  if (entries.empty()) return choices;
  const uint64_t key = polyglotKey(position);
  const auto first = std::lower_bound(entries.begin(), entries.end(), key,
                                      [](const BookEntry& e, uint64_t k) { return e.key < k; });
  // lower_bound stops at the first key not below the wanted one, which may be a larger key.
  if (first == entries.end() || first->key != key) return choices;
  Position pos = position;
  Move legal[MAX_MOVES];
  const int count = pos.legalMoves(legal);
  for (auto it = first; it != entries.end() && it->key == key; ++it) {
    // Without zero weights, a total of 0 in chooseBookMove means there are no choices.
    if (it->weight == 0) continue;
    const Move move = legalMove(pos, legal, count, polyglotMoveText(pos, it->move));
    if (!isNoMove(move)) choices.push_back({move, it->weight});
  }
  return choices;
}

// With weights 3 and 1, draws 0 to 2 take the first move; draw 3 becomes 0 and takes the second. A
// draw past the total gets the last move.
Move pickByWeight(const std::vector<BookChoice>& choices, uint64_t draw) {
  for (const BookChoice& choice : choices) {
    if (draw < choice.weight) return choice.move;
    draw -= choice.weight;
  }
  return choices.empty() ? NO_MOVE : choices.back().move;
}

Move chooseBookMove(const Position& pos) {
  const std::vector<BookChoice> choices = bookChoices(pos);
  uint64_t total = 0;
  for (const BookChoice& choice : choices) total += choice.weight;
  if (total == 0) return NO_MOVE;
  // Both bounds are inclusive, hence total - 1, which would wrap around if total were 0.
  return pickByWeight(choices, std::uniform_int_distribution<uint64_t>(0, total - 1)(generator));
}

void seedBookChoice(uint64_t seed) { generator.seed(seed); }

SearchResult bookResult(const Position& pos, Move move) {
  computeTimeToThink(pos.gamePly);
  startSearchClock();
  printBookLine(pos, move);
  noteTimeSpent();
  stopSearchClock();
  SearchResult result;
  result.hasMove = true;
  result.bestMove = move;
  result.fromBook = true;
  return result;
}
