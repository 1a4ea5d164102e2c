// The search's probe and store: bounds, depth, the stop flag, and mate
// scores that keep their distance from the root at any reading ply.
#include "search/hashsearch.h"

#include <gtest/gtest.h>

#include "board/position.h"
#include "board/zobrist.h"
#include "flags.h"
#include "search/records.h"
#include "search/worker.h"

namespace {

// Writes entries through the worker's storeHashInSearch and reads them back through
// probeHashInSearch, or straight from the global table where the raw entry matters. Position key,
// ply and game ply are set by hand, so no board is needed. Every test shares one key, so a new
// store replaces the previous entry, and the ply may change between store and probe to show how
// mate scores move. The table and the stop flag are global, so both are reset around each test.
const Move SOME_MOVE = encodeMove(E4, 12, 0);

// The store helpers pass alpha, best score and beta so that the score falls inside the window, on
// alpha or on beta, which gives an exact, upper or lower bound. Probes then run at whatever ply
// the test picks.
class HashInSearch : public ::testing::Test {
 protected:
  void SetUp() override {
    transTable.clear();
    pos.hashKey = 0x0123456789ABCDEFull;
    clearSearchStop();
    pos.gamePly = 0;
  }
  // One test raises the stop flag, which would make probes in later tests find nothing.
  void TearDown() override {
    clearSearchStop();
    transTable.clear();
  }
  // stores at ply p the way alphaBeta does for each kind of node
  void storeExact(int p, int depth, int score) {
    pos.ply = p;
    // An exact node takes its move from the variation at its ply, so one must be there; the move
    // argument below is NO_MOVE to show that it is not the source.
    worker.pv[p].length = 1;
    worker.pv[p].moves[0] = SOME_MOVE;
    worker.storeHashInSearch(depth, score - 1, score, score + 1, 1, false, NO_MOVE);
  }
  void storeUpper(int p, int depth, int alpha) {
    // The best score equals alpha: nothing raised it, so the score is only an upper bound.
    pos.ply = p;
    worker.storeHashInSearch(depth, alpha, alpha, alpha + 1, 3, false, SOME_MOVE);
  }
  void storeLower(int p, int depth, int beta) {
    // The best score equals beta: the node failed high, so the score is only a lower bound.
    pos.ply = p;
    worker.storeHashInSearch(depth, beta - 1, beta, beta, 1, true, SOME_MOVE);
  }
  // Drops the entry found; a test that needs its move calls probeHashInSearch itself.
  ProbeResult probeAt(int p, int depth, int alpha, int beta, int& value) {
    pos.ply = p;
    HashEntry entry{};
    return worker.probeHashInSearch(depth, alpha, beta, value, entry);
  }
  Worker worker{0};
  // Refers into worker, so it has to stay declared after it.
  Position& pos = worker.pos;
};

TEST_F(HashInSearch, StoresTheScoreFromTheOtherSidesView) {
  storeExact(3, 4, 120);
  const std::optional<HashEntry> e = transTable.probe(keyLow(pos.hashKey), keyLock(pos.hashKey));
  ASSERT_TRUE(e);
  // The sign is turned on storing and turned back by the probe, which is why the tests below read
  // back the score they stored.
  EXPECT_EQ(e->score, -120);
  EXPECT_EQ(Move(e->move), SOME_MOVE);
  EXPECT_EQ(e->depth, 4);
  EXPECT_EQ(entryBound(*e), BOUND_EXACT);
}

TEST_F(HashInSearch, ExactNodeWithoutVariationStoresNothing) {
  pos.ply = 2;
  // The empty variation alone prevents the store: 50 lies inside 10 to 100, and a move is passed.
  worker.pv[2].length = 0;
  worker.storeHashInSearch(3, 10, 50, 100, 2, false, SOME_MOVE);
  EXPECT_FALSE(transTable.probe(keyLow(pos.hashKey), keyLock(pos.hashKey)));
}

TEST_F(HashInSearch, AgeIsHalfTheGamePly) {
  for (int game : {0, 1, 2, 5, 7, 8, 9}) {
    pos.gamePly = game;
    storeUpper(1, 2, 0);
    const std::optional<HashEntry> e = transTable.probe(keyLow(pos.hashKey), keyLock(pos.hashKey));
    ASSERT_TRUE(e);
    // Two bits of age wrap every eight game plies: ply 7 gives 3, ply 8 gives 0 again.
    EXPECT_EQ(entryAge(*e), (game / 2) & 3) << game;
  }
}

// An upper bound of 40 settles a node with alpha 40, since the score cannot exceed it; with alpha
// 39 the score might still be 40, so only the move is used. Lower bounds mirror this at beta.
TEST_F(HashInSearch, BoundsDecideWhetherTheValueCuts) {
  struct Case {
    const char* what;
    int bound;
    int stored;
    int alpha, beta;
    ProbeResult expected;
  } cases[] = {
      {"exact always cuts", BOUND_EXACT, 40, -500, 500, ProbeResult::Cutoff},
      {"upper bound at or below alpha", BOUND_UPPER, 40, 40, 100, ProbeResult::Cutoff},
      {"upper bound above alpha", BOUND_UPPER, 40, 39, 100, ProbeResult::StoredMove},
      {"lower bound at or above beta", BOUND_LOWER, 40, 0, 40, ProbeResult::Cutoff},
      {"lower bound below beta", BOUND_LOWER, 40, 0, 41, ProbeResult::StoredMove},
  };
  for (const Case& c : cases) {
    transTable.clear();
    if (c.bound == BOUND_EXACT) storeExact(2, 5, c.stored);
    if (c.bound == BOUND_UPPER) storeUpper(2, 5, c.stored);
    if (c.bound == BOUND_LOWER) storeLower(2, 5, c.stored);
    // A stale length that a cutoff must reset to 0, or the parent could copy moves that do not
    // belong to this node.
    worker.pv[2].length = 7;
    int value = 12345;
    uint64_t cutsBefore = worker.counts.hashValueCuts, triesBefore = worker.counts.hashMoveTries;
    EXPECT_EQ(probeAt(2, 5, c.alpha, c.beta, value), c.expected) << c.what;
    if (c.expected == ProbeResult::Cutoff) {
      EXPECT_EQ(value, c.stored) << c.what;
      EXPECT_EQ(worker.pv[2].length, 0) << c.what;
      EXPECT_EQ(worker.counts.hashValueCuts, cutsBefore + 1) << c.what;
    } else {
      EXPECT_EQ(worker.counts.hashMoveTries, triesBefore + 1) << c.what;
    }
  }
}

TEST_F(HashInSearch, ShallowEntryOnlyOffersItsMove) {
  storeExact(1, 3, 25);
  int value = 0;
  pos.ply = 1;
  HashEntry entry{};
  // An entry of depth 3 is too shallow for depth 4, though its exact score would cut; the same
  // entry suffices at depth 3 below.
  EXPECT_EQ(worker.probeHashInSearch(4, -100, 100, value, entry), ProbeResult::StoredMove);
  EXPECT_EQ(Move(entry.move), SOME_MOVE);
  EXPECT_EQ(probeAt(1, 3, -100, 100, value), ProbeResult::Cutoff);
}

TEST_F(HashInSearch, NothingIsFoundWhileStopping) {
  // Stored before the stop, so there is an entry that the probe could have found.
  storeExact(1, 3, 25);
  limitReached();
  int value = 0;
  uint64_t probesBefore = worker.counts.hashProbes;
  EXPECT_EQ(probeAt(1, 3, -100, 100, value), ProbeResult::Nothing);
  // The unchanged counter shows that the probe gave up before looking into the table.
  EXPECT_EQ(worker.counts.hashProbes, probesBefore);
}

TEST_F(HashInSearch, UnknownPositionIsNothing) {
  int value = 0;
  EXPECT_EQ(probeAt(0, 1, -100, 100, value), ProbeResult::Nothing);
}

// A mate score keeps its distance from the node: stored at ply p and read at
// ply q it names the same mate, q - p plies further from the root. The old
// shift mixed in the depth, so a mate found deep read back as another mate.
TEST_F(HashInSearch, MateScoresKeepTheirDistanceFromTheRoot) {
  struct Case {
    const char* what;
    int bound;
    int storePly, depth, score, readPly;
  } cases[] = {
      {"winning mate, same ply", BOUND_EXACT, 1, 1, MATE_SCORE - 5, 1},
      {"winning mate, deep entry", BOUND_EXACT, 1, 9, MATE_SCORE - 5, 1},
      {"winning mate read nearer the root", BOUND_EXACT, 6, 4, MATE_SCORE - 9, 2},
      {"winning mate read further out", BOUND_EXACT, 2, 3, MATE_SCORE - 7, 10},
      {"losing mate, same ply", BOUND_EXACT, 3, 2, 4 - MATE_SCORE, 3},
      {"losing mate read at another ply", BOUND_EXACT, 3, 6, 8 - MATE_SCORE, 5},
      {"mate as a lower bound", BOUND_LOWER, 4, 5, MATE_SCORE - 11, 4},
      {"mate as a lower bound elsewhere", BOUND_LOWER, 4, 5, MATE_SCORE - 11, 7},
      {"mated as an upper bound", BOUND_UPPER, 2, 2, 6 - MATE_SCORE, 2},
      {"mated as an upper bound elsewhere", BOUND_UPPER, 2, 2, 6 - MATE_SCORE, 1},
  };
  for (const Case& c : cases) {
    transTable.clear();
    if (c.bound == BOUND_EXACT) storeExact(c.storePly, c.depth, c.score);
    if (c.bound == BOUND_UPPER) storeUpper(c.storePly, c.depth, c.score);
    if (c.bound == BOUND_LOWER) storeLower(c.storePly, c.depth, c.score);
    // mated at root ply m = storePly + distance; read at readPly the mated ply moves along
    int expected = c.score > 0 ? c.score - (c.readPly - c.storePly) : c.score + (c.readPly - c.storePly);
    int value = 0;
    // The windows are set so that each kind of bound cuts: an upper bound needs alpha at or above
    // it, a lower bound beta at or below it. Without a cutoff there would be no value to compare.
    int alpha = c.bound == BOUND_UPPER ? INFINITE_SCORE - 1 : -INFINITE_SCORE;
    int beta = c.bound == BOUND_LOWER ? -INFINITE_SCORE + 1 : INFINITE_SCORE;
    ASSERT_EQ(probeAt(c.readPly, c.depth, alpha, beta, value), ProbeResult::Cutoff) << c.what;
    EXPECT_EQ(value, expected) << c.what;
  }
}

// An infinite score is a window edge, not a mate at some distance, so it must read the same at
// another ply. Shifted like a mate, it would move by 4 plies in the first probe and 3 in the
// second.
TEST_F(HashInSearch, WindowBoundsAreNeverShifted) {
  storeUpper(5, 3, -INFINITE_SCORE);
  int value = 0;
  ASSERT_EQ(probeAt(9, 3, -INFINITE_SCORE, INFINITE_SCORE, value), ProbeResult::Cutoff);
  EXPECT_EQ(value, -INFINITE_SCORE);
  transTable.clear();
  storeLower(5, 3, INFINITE_SCORE);
  ASSERT_EQ(probeAt(2, 3, -INFINITE_SCORE, INFINITE_SCORE, value), ProbeResult::Cutoff);
  EXPECT_EQ(value, INFINITE_SCORE);
}

// A bound beyond any real mate must not wrap the 16-bit score when shifted.
TEST_F(HashInSearch, ShiftedBoundStaysInsideTheWindow) {
  // Adding ply 60 would give INFINITE_SCORE + 40, outside the window. The stored score has its
  // sign turned, so it must be negative yet above -INFINITE_SCORE; a wrapped one would come out
  // positive.
  storeLower(60, 2, INFINITE_SCORE - 20);
  const std::optional<HashEntry> e = transTable.probe(keyLow(pos.hashKey), keyLock(pos.hashKey));
  ASSERT_TRUE(e);
  EXPECT_LT(e->score, 0);
  EXPECT_GT(e->score, -INFINITE_SCORE);
}

}  // namespace
