// The opening book: a file in the Polyglot format, looked up in place by a
// binary search over its entries (the format sorts them by key), and the
// choice of a move from it by the entries' weights. A book move is handed
// back like a search's result, without a search.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "board/position.h"
#include "types.h"

// one entry of the file: 16 bytes, big-endian, sorted by key
struct BookEntry {
  uint64_t key;
  uint16_t move;
  uint16_t weight;
  uint32_t learn;
};

struct BookChoice {
  Move move;
  uint32_t weight;
};

// Opens the file and checks what needs no more than its size and its first
// and last entries, so that a book of any size is set at once and takes no
// memory. On false, problem says why and there is no book.
bool loadBook(const std::string& path, std::string& problem);
void closeBook();
bool bookLoaded();
std::uint64_t bookEntryCount();

// The book's legal moves for the current position, those of weight 0 left
// out, in the file's order. What a lookup finds wrong goes into problem
// when given: entries out of key order among those it read, or a file it
// can no longer read (both close the book), or a malformed entry of the
// position's, which is left out.
std::vector<BookChoice> bookChoices(const Position& pos, std::string* problem = nullptr);
// the choice that a draw in [0, total weight) falls on
Move pickByWeight(const std::vector<BookChoice>& choices, uint64_t draw);
// a move of the book for the current position, at random by the weights,
// from the book's own generator; NO_MOVE out of book
Move chooseBookMove(const Position& pos, std::string* problem = nullptr);
// the generator starts from the clock; tests seed it
void seedBookChoice(uint64_t seed);
