#include "book/book.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>

#include "board/attacks.h"
#include "board/notation.h"
#include "board/position.h"
#include "book/polyglot.h"

namespace {
constexpr std::uint64_t ENTRY_SIZE = 16;

// the open book: the file stays open, and each lookup reads a few entries
struct OpenBook {
  std::ifstream file;
  std::uint64_t count = 0;
};
OpenBook book;
std::mt19937_64 generator{uint64_t(std::chrono::steady_clock::now().time_since_epoch().count())};

uint64_t bigEndian(const unsigned char* bytes, int count) {
  uint64_t value = 0;
  for (int i = 0; i < count; i++) value = value << 8 | bytes[i];
  return value;
}

BookEntry entryAt(const unsigned char* bytes) {
  return {bigEndian(bytes, 8), uint16_t(bigEndian(bytes + 8, 2)), uint16_t(bigEndian(bytes + 10, 2)),
          uint32_t(bigEndian(bytes + 12, 4))};
}

bool readEntry(std::ifstream& file, std::uint64_t index, BookEntry& out) {
  unsigned char bytes[ENTRY_SIZE];
  file.clear();
  if (!file.seekg(std::streamoff(index * ENTRY_SIZE))) return false;
  if (!file.read(reinterpret_cast<char*>(bytes), std::streamsize(ENTRY_SIZE))) return false;
  out = entryAt(bytes);
  return true;
}

// The move field names a from-square and a to-square (bits 6-11 and 0-5)
// and a promotion piece (bits 12-14, 0 for none up to 4 for a queen); the
// top bit is never set. A move from a square to itself is no move at all:
// it is what a run of zero bytes reads as.
bool wellFormed(uint16_t move) {
  const int to = move & 63, from = (move >> 6) & 63, promotion = (move >> 12) & 7;
  return from != to && promotion <= 4 && (move >> 15) == 0;
}

std::string hex4(uint16_t value) {
  const char* digits = "0123456789abcdef";
  std::string text = "0x";
  for (int shift = 12; shift >= 0; shift -= 4) text += digits[(value >> shift) & 15];
  return text;
}

// The entries one lookup reads, by their place in the file. A sorted file
// never shows a larger key before a smaller one, so each entry read is
// checked against its neighbours among those read before.
class LookupReader {
 public:
  explicit LookupReader(std::ifstream& file) : file_(file) {}
  enum class Fault { None, Unreadable, Unsorted };

  Fault read(std::uint64_t index, BookEntry& out) {
    if (!readEntry(file_, index, out)) return Fault::Unreadable;
    const auto next = seen_.lower_bound(index);
    if (next != seen_.end() && next->first != index && next->second < out.key) return Fault::Unsorted;
    if (next != seen_.begin() && std::prev(next)->second > out.key) return Fault::Unsorted;
    seen_[index] = out.key;
    return Fault::None;
  }

 private:
  std::ifstream& file_;
  std::map<std::uint64_t, uint64_t> seen_;
};

// the legal move a book move names here, or NO_MOVE
Move legalMove(const Position& pos, const Move* legal, int count, const std::string& text) {
  for (int i = 0; i < count; i++)
    if (pos.moveText(legal[i], pos.wtm) == text) return legal[i];
  return NO_MOVE;
}
}  // namespace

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
  if (size % ENTRY_SIZE != 0) {
    problem = "is no Polyglot book: its " + std::to_string(size) + " bytes are no whole number of entries";
    return false;
  }
  const std::uint64_t count = size / ENTRY_SIZE;
  BookEntry first{}, last{};
  if (!readEntry(file, 0, first) || !readEntry(file, count - 1, last)) {
    problem = "cannot be read";
    return false;
  }
  if (first.key > last.key) {
    problem = "is no Polyglot book: its entries are not sorted by key";
    return false;
  }
  book.file = std::move(file);
  book.count = count;
  return true;
}

void closeBook() {
  book.file = std::ifstream();
  book.count = 0;
}

bool bookLoaded() { return book.count > 0; }

std::uint64_t bookEntryCount() { return book.count; }

std::vector<BookChoice> bookChoices(const Position& position, std::string* problem) {
  std::vector<BookChoice> choices;
  if (book.count == 0) return choices;
  const uint64_t key = polyglotKey(position);
  LookupReader reader(book.file);
  auto fault = LookupReader::Fault::None;
  BookEntry entry{};
  // 1. the first entry with this key or a larger one
  std::uint64_t low = 0, high = book.count;
  while (low < high) {
    const std::uint64_t middle = low + (high - low) / 2;
    if ((fault = reader.read(middle, entry)) != LookupReader::Fault::None) break;
    if (entry.key < key)
      low = middle + 1;
    else
      high = middle;
  }
  // 2. the run of entries with this key
  const std::uint64_t firstFound = low;
  std::vector<BookEntry> found;
  for (std::uint64_t at = low; at < book.count && fault == LookupReader::Fault::None; at++) {
    if ((fault = reader.read(at, entry)) != LookupReader::Fault::None || entry.key != key) break;
    found.push_back(entry);
  }
  if (fault != LookupReader::Fault::None) {
    closeBook();
    if (problem)
      *problem = fault == LookupReader::Fault::Unsorted
                     ? "is no Polyglot book: its entries are not sorted by key"
                     : "cannot be read";
    return choices;
  }
  if (found.empty()) return choices;
  // 3. the legal moves among them; a malformed entry is named, the first one
  Position pos = position;
  Move legal[MAX_MOVES];
  const int count = pos.legalMoves(legal);
  for (std::size_t i = 0; i < found.size(); i++) {
    const BookEntry& e = found[i];
    if (!wellFormed(e.move)) {
      if (problem && problem->empty())
        *problem = "has a malformed entry for this position: entry " + std::to_string(firstFound + i) +
                   ", move " + hex4(e.move) + ", left out";
      continue;
    }
    if (e.weight == 0) continue;
    const Move move = legalMove(pos, legal, count, polyglotMoveText(pos, e.move));
    if (!isNoMove(move)) choices.push_back({move, e.weight});
  }
  return choices;
}

Move pickByWeight(const std::vector<BookChoice>& choices, uint64_t draw) {
  for (const BookChoice& choice : choices) {
    if (draw < choice.weight) return choice.move;
    draw -= choice.weight;
  }
  return choices.empty() ? NO_MOVE : choices.back().move;
}

Move chooseBookMove(const Position& pos, std::string* problem) {
  const std::vector<BookChoice> choices = bookChoices(pos, problem);
  uint64_t total = 0;
  for (const BookChoice& choice : choices) total += choice.weight;
  if (total == 0) return NO_MOVE;
  return pickByWeight(choices, std::uniform_int_distribution<uint64_t>(0, total - 1)(generator));
}

void seedBookChoice(uint64_t seed) { generator.seed(seed); }
