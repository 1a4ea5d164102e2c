// The game on the engine's board: start-up, the engine reset, a position set
// up from FEN and moves typed or sent by the front end.
#pragma once

#include <string>

// the start-up sequence, once, before the first command: every table, then
// the engine reset and the default time control
void startUp();
// back to the initial position with cleared game-level state (new,
// ucinewgame, position startpos, setvalue)
void resetEngine();
// setboard and position fen: the board from FEN, the clock full again;
// false (nothing changed) when it is no position
bool setupPosition(const std::string& fen);
// plays a move given in coordinates for good; false if it is not legal here
bool playMove(const std::string& text);
