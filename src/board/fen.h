// FEN in and out, members of the position (fen.cpp). A FEN is parsed into a
// copy of the position, which is taken only when it is complete and
// describes a position fit to search.
#pragma once

#include "board/position.h"
