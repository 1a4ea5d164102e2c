// The game on the engine's board: start-up, the engine reset, a position set
// up from FEN, moves typed or sent by the front end, and the game record:
// the position the game started from and the moves played since. Moves are
// taken back by setting up the start again and replaying the rest, so the
// keys, the repetition history, the fifty-move count and the move number
// come out as they were.
#pragma once

#include <string>

#include "board/position.h"

// the game board, read-only: it changes through the functions below alone
const Position& gameBoard();

// the start-up sequence, once, before the first command: every table, then
// the engine reset and the default time control
void startUp();
// back to the initial position with cleared game-level state (new,
// ucinewgame, setvalue)
void resetEngine();
// position startpos: the initial position as position fen sets up a FEN,
// the clock full again; the table and the rest of the game's state stay,
// as they stay for XBoard's moves, so both protocols search the same trees
void setupStartPosition();
// setboard and position fen: the board from FEN, the clock full again;
// false (nothing changed) when it is no position
bool setupPosition(const std::string& fen);
// The variant: standard chess, or Chess960 (UCI_Chess960, XBoard's variant
// fischerandom). A change starts a new game from the initial position, with
// the variant's rules for FEN, castling and move text.
bool isChess960();
void setChess960(bool on);
// plays a move given in coordinates for good (in a Chess960 game castling
// also as O-O or O-O-O); false if it is not legal here
bool playMove(const std::string& text);
// plays a move of the game board's own encoding for good (the engine's
// move, found on a copy of this board); false if it is not legal here
bool playGameMove(Move move);
// whether the move given in coordinates is legal on this thread's board
bool isLegalMoveText(const std::string& text);
// takes back the last count moves, or as many as there are; the clock
// settings stay as they are. False when there was nothing to take back.
bool takeBackMoves(int count);
