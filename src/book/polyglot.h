// Keys of the Polyglot opening-book format: the format's own table of 781
// numbers and the key of the current position, and a book move's text.
#pragma once

#include <cstdint>
#include <string>

#include "board/position.h"

// pieces (12 kinds by 64 squares), then the four castling rights, the eight
// en-passant files and the side to move
constexpr int POLYGLOT_RANDOM_COUNT = 781;
extern const uint64_t polyglotRandom[POLYGLOT_RANDOM_COUNT];

// the book key of the current position
uint64_t polyglotKey(const Position& pos);
// a book entry's move in coordinates as the engine writes them: the format
// writes castling as the king taking its own rook (e1h1), which becomes e1g1
std::string polyglotMoveText(const Position& pos, uint16_t move);
