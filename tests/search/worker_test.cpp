// A search works on its worker's own copy of the position: the position it
// was copied from is never touched, the copy comes back as it was (but for
// its scratch), and a worker brings nothing into a search that a fresh one
// lacks.
#include "search/worker.h"

#include <memory>
#include <vector>

#include "../board/rules_helpers.h"
#include "board/gameboard.h"
#include "searchtest.h"

namespace {

constexpr int SEARCH_DEPTH = 6;

struct Start {
  const char* what;
  const char* fen;
  std::vector<const char*> gameMoves;  // played for good after the FEN
};

const Start STARTS[] = {
    {"middle game", "r1bq1rk1/pp2bppp/2n1pn2/2pp4/3P4/2PBPN2/PP1N1PPP/R1BQ1RK1 w - - 0 8", {}},
    {"castling rights and en passant",
     "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
     {"a2a4"}},
    {"in check", "r3k2r/ppp2ppp/2n5/8/8/2b5/PPP2PPP/R2QK2R w KQkq - 0 1", {}},
    {"promotions on both sides", "8/1P4k1/8/8/8/8/1p4K1/8 w - - 0 1", {}},
    {"a game that went back and forth",
     "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
     {"g1f3", "g8f6", "f3g1", "f6g8", "e2e4", "e7e5"}},
};

class WorkerSearch : public SearchTest {
 protected:
  // the position of a start, with its game moves played
  static Position startPosition(const Start& start) {
    Position pos;
    EXPECT_TRUE(pos.setPosition(start.fen)) << start.what;
    for (const char* text : start.gameMoves) {
      const Move move = ::legalMove(pos, text);
      EXPECT_FALSE(isNoMove(move)) << start.what << ": " << text;
      pos.makeGameMove(move);
    }
    return pos;
  }
  // a search of the worker's own position to depth, no root shuffle, from an empty table
  static SearchResult searchToDepth(Worker& searcher, int depth) {
    transTable.clear();
    setUntimedSearch(depth);
    searcher.settings = nextSearchSettings();
    startCapture();
    const SearchResult result = searcher.iterativeDeepening();
    stopCapture();
    markEngineIdle();
    return result;
  }
};

// The original compares equal to its earlier copy in every field. The
// search's own copy comes back in its live part: the records and keys above
// the root are the search's scratch, as they are for any make and unmake.
TEST_F(WorkerSearch, SearchOnACopyLeavesTheOriginalAndTheCopyAsTheyWere) {
  for (const Start& start : STARTS) {
    SCOPED_TRACE(start.what);
    Position original = startPosition(start);
    original.saveScores();  // as the root does before its first move
    const Position kept = original;
    auto searcher = std::make_unique<Worker>(0);
    searcher->pos = original;
    ASSERT_TRUE(searcher->pos == original);
    const SearchResult result = searchToDepth(*searcher, SEARCH_DEPTH);
    EXPECT_TRUE(result.hasMove);
    EXPECT_GT(searcher->nodeCount(), 0u);
    EXPECT_TRUE(original == kept);
    EXPECT_TRUE(rules::samePosition(kept, original, rules::Scope::Whole));
    EXPECT_TRUE(rules::samePosition(kept, searcher->pos));
  }
}

// The same position to the same depth from an empty table: two fresh workers
// search the same tree, and so does a worker that searched before.
TEST_F(WorkerSearch, FreshWorkersSearchTheSameTree) {
  auto used = std::make_unique<Worker>(0);
  used->pos = startPosition(STARTS[0]);
  searchToDepth(*used, SEARCH_DEPTH + 1);  // killers, counters and lines of another search
  for (const Start& start : STARTS) {
    SCOPED_TRACE(start.what);
    const Position position = startPosition(start);
    auto first = std::make_unique<Worker>(0), second = std::make_unique<Worker>(0);
    first->pos = position;
    second->pos = position;
    const SearchResult a = searchToDepth(*first, SEARCH_DEPTH);
    const SearchResult b = searchToDepth(*second, SEARCH_DEPTH);
    EXPECT_EQ(first->nodeCount(), second->nodeCount());
    EXPECT_EQ(a.bestMove, b.bestMove);
    EXPECT_EQ(a.ponderMove, b.ponderMove);
    EXPECT_EQ(a.score, b.score);

    used->pos = position;
    const SearchResult c = searchToDepth(*used, SEARCH_DEPTH);
    EXPECT_EQ(used->nodeCount(), first->nodeCount()) << "a worker that searched before";
    EXPECT_EQ(c.bestMove, a.bestMove) << "a worker that searched before";
    EXPECT_EQ(c.score, a.score) << "a worker that searched before";
  }
}

}  // namespace
