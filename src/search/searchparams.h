// Every tuned number of the search in one place: pruning margins, depths and
// move counts of the reductions, the resignation rule and the poll interval.
#pragma once

#include "types.h"

// nodes below MAX_PLY - 1 only: a node at ply 99 is cut with a draw score,
// so no move is ever made from the last row of the per-ply arrays
constexpr int SEARCH_PLY_LIMIT = MAX_PLY - 2;

// checkLimits runs whenever the node count has these low bits all set
constexpr uint64_t NODE_POLL_MASK = 511;

// several threads: the depth from which a node puts off the moves another
// thread is searching, and how many it can hold
constexpr int SPREAD_MIN_DEPTH = 3;
constexpr int MAX_PUT_OFF = 32;

// total material weight (both sides) at or below which the cheap material
// shortcuts of the quiescence search are unsafe: pawn endings and the like
constexpr int SHORTCUT_MATERIAL_FLOOR = 24;

// quiescence: stand far enough above beta on the running sums and skip the
// full evaluation
constexpr int LAZY_CUTOFF_MARGIN = 250;
// quiescence delta test: a capture is hopeless when even its material
// (per weight unit) leaves us this far below alpha
constexpr int DELTA_PER_WEIGHT = 100;
constexpr int DELTA_MARGIN = 700;
// ordering bytes below this belong to captures that lose by exchange
constexpr int LOSING_CAPTURE_BYTE = 64;

// futility near the leaves, on the running sums
constexpr int FUTILITY_MAX_DEPTH = 2;
constexpr int FUTILITY_MARGIN_DEPTH1 = 185;
constexpr int FUTILITY_MARGIN_DEPTH2 = 255;

// null move: not near the leaves, and only with a rook, a queen or two minors
// (material weight minus piece count above this)
constexpr int NULL_MOVE_MIN_DEPTH = 3;
constexpr int NULL_MOVE_MIN_PIECE_MATERIAL = 3;
constexpr int NULL_MOVE_DEEP_DEPTH = 7;
constexpr int NULL_MOVE_REDUCTION = 2;
constexpr int NULL_MOVE_DEEP_REDUCTION = 3;

// late-move reductions of quiet moves
constexpr int LMR_MIN_DEPTH = 3;
constexpr int LMR_FULL_MOVES = 4;  // this many legal moves are never reduced
constexpr int LMR_DEEP_MOVES = 9;  // from here on shallow nodes reduce by two
constexpr int LMR_DEEP_MAX_DEPTH = 4;

// root: the other moves get a null window once the best has held this long
constexpr uint32_t ROOT_STABLE_FOR_SCOUT = 2;
// deeper iterations print every new best move, shallower ones once at the end
constexpr int ROOT_LIVE_PV_DEPTH = 4;
// a root move that cost more nodes than its predecessor climbs a place, but
// the first three keep their order and shallow iterations reorder nothing
constexpr uint32_t ROOT_CLIMB_MIN_INDEX = 3;
constexpr int ROOT_CLIMB_MIN_DEPTH = 3;
// UCI hears which root move is searched from this iteration on
constexpr uint32_t CURRENT_MOVE_MIN_DEPTH = 7;

// driver: one legal reply needs no deep search
constexpr uint32_t SINGLE_MOVE_MAX_DEPTH = 8;
constexpr int MAX_ITERATION_DEPTH = MAX_PLY;

// the score a root move gets when the stop flag cut its search short
constexpr int STOPPED_SCORE = -INFINITE_SCORE;

// resignation: this far behind for this many searches in a row
constexpr int RESIGN_SCORE = 850;
constexpr uint32_t RESIGN_SEARCHES = 4;
