// The evaluation of many positions reached by random play, made and unmade
// as the search makes them, against values recorded once. Every node of a
// game and every legal move from it are evaluated: the score, both sums and
// each term of each side go into one hash a game, so a change that moves a
// single value anywhere shows up here.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "board/attacks.h"
#include "board/fen.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/position.h"
#include "board/psqt.h"
#include "eval/evaluate.h"

namespace {

// openings, middle games with both kings in play, and endings with passers
// and minor pieces, so that every term and endgame rule gets its turn
const char* const referenceFens[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r1bq1rk1/pp2bppp/2n1pn2/2pp4/3P4/2PBPN2/PP1N1PPP/R1BQ1RK1 w - - 0 8",
    "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "2r3k1/1p3pp1/p3p2p/3pP3/1P1P4/P4N2/5PPP/2R3K1 w - - 0 25",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "8/5pk1/6p1/1P6/P7/6P1/5PK1/8 w - - 0 1",
    "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1",
    "8/8/3k4/8/8/4K1n1/3P4/8 w - - 0 1",
    "8/8/4k3/8/8/2NBK3/8/8 w - - 0 1",
};
constexpr int GAMES_PER_FEN = 10;
constexpr int GAME_PLIES = 80;  // within the ply stack

// the values of the evaluation code as it stood when they were recorded
constexpr uint64_t referenceHashes[] = {
    0x9a2b974ff5ee2ffcull, 0xfe578ee75a780528ull, 0x21c25d6d60335a29ull, 0x26091db142e31b47ull,
    0x9a35188207318d47ull, 0x656193e9d604d122ull, 0x6727a770f8f531f1ull, 0xfaac89c8ad435e1cull,
    0x798a0b3ebd387fbcull, 0x4d7d9d59541f85e7ull, 0x501e19970559f46cull, 0xce9e0b1b2c2ca77full,
    0x60e7a592afa82a33ull, 0xc8ed0fdae1cf105cull, 0x6c2d59fd3afdfcb1ull, 0x9a515bad369aa7c3ull,
    0xde2054f72ce9f7dcull, 0xad05eca91c82106dull, 0x2ee3298d8c9e014bull, 0xa099dc23e2573e18ull,
    0xe75e28b6e07eb71full, 0x7a1e32005bd12cb3ull, 0x2139eda434d7779eull, 0x944dbb2de4bdf6a3ull,
    0x5530dbd97785577aull, 0x3d2b2d03f9039173ull, 0x9b5c28b1ef3369d2ull, 0xe80762251f3114c3ull,
    0x40ab0c65824aee1full, 0x1125b1894249b0c0ull, 0xedf83c3e7291010cull, 0x960057c59b75602eull,
    0x1c36afeb65f0587aull, 0xb24ef192638d01f6ull, 0x5c2a1a773170cedfull, 0x7f6704ec3b93222full,
    0xe965d79466f50d9dull, 0xd9ce1701d141435eull, 0xaea39270d5df5a5full, 0x8bea610fc01779ceull,
    0x2280da8e3d2654f4ull, 0x2d82888dfe534e93ull, 0x1c7b198a10fbb52cull, 0x500c6e734d35d251ull,
    0x7f8a3aad03740f21ull, 0x38cda3e312c2c4baull, 0x62ce603e583f1aa9ull, 0x29ec8f3a51955fcfull,
    0x90ff1985b6a17b05ull, 0x9f8fae6cf2958e52ull, 0x26a57be263704c90ull, 0xdada56788010b2a8ull,
    0x26eb69b9120a222bull, 0x7385a154712817ccull, 0x84f613cd23187556ull, 0xc4faa1740fcb0a7dull,
    0x05f85be015da9e2cull, 0x7c4f9abe9cb07b36ull, 0x85537493c896a3e1ull, 0x49d6c61ac47d2319ull,
    0x5d9e4b09bb7ef458ull, 0xe0e9c259a98549deull, 0x7e31c943b88e35c3ull, 0x5f5b82760a275e77ull,
    0x762f6d33f5268b39ull, 0x576e8132665bb010ull, 0x4b6c247f1a9481deull, 0x1566dd65ff941ea9ull,
    0x21f92d323572c9e6ull, 0x17ea4e886436a25cull, 0x81f841314fcdf5ecull, 0x903994bc82c9a6b3ull,
    0x0c3bd810145d3b82ull, 0x31ec57da62bb9509ull, 0xcaee3e5fbfd8f74cull, 0x50b02cfed9881373ull,
    0x3901a14634e1f902ull, 0xc0be1c8a66fb7655ull, 0x5191fed209ece57bull, 0x835a51e9cdeeb077ull,
    0xa3a67d2011d5b19bull, 0xa8833f2199690043ull, 0x653828ad06b69f30ull, 0x44767a06248aea0eull,
    0x4fbfce315c007d0full, 0x5d64d1b95ab0d099ull, 0x0414768b0b32a1f9ull, 0x21493aff8a330aafull,
    0x425471181d1c7b4full, 0xa6579ec7383d633cull, 0xc325419a6aa92acfull, 0x517b24cbec361ddbull,
    0xed36fba93a8027feull, 0x8936a63ae0c86f59ull, 0x478348a8abfb8725ull, 0xbb1fec9931cc6353ull,
    0x4fe17ac009e69368ull, 0xe905aa1b38f8f045ull, 0xd7547a5867be967full, 0xa822c2f28e48f610ull,
    0x6596c0634fe2424cull, 0x7203513f3cfa12e5ull, 0x932a016ce51e903eull, 0x312a70b774963509ull,
    0x1646cf6368665c28ull, 0x930470d85b02a6f3ull, 0xf9f9c2ae2bfe9766ull, 0xb69d987eccbe1d70ull,
    0x8fc2bb56a51152a9ull, 0x9fff9d1aec5150e2ull,
};

// a small fixed generator, the same on every platform
struct Random {
  uint64_t state;
  uint64_t next() {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  }
  int below(int n) { return int(next() % uint64_t(n)); }
};

struct Hash {
  uint64_t value = 14695981039346656037ull;
  void add(int x) {
    value ^= uint64_t(uint32_t(x));
    value *= 1099511628211ull;
  }
};

void hashEvaluation(Position& pos, PawnCache& pawns, Hash& hash) {
  const EvalTerm terms[] = {EvalTerm::Pawns, EvalTerm::KingSafety, EvalTerm::TrappedRook,
                            EvalTerm::BlockedBishops};
  for (EvalTerm term : terms)
    for (int side : {WHITE, BLACK}) {
      const TermScore t = evalTerm(pos, term, side);
      hash.add(t.opening);
      hash.add(t.endgame);
    }
  const TermScore sums = evaluatedSums(pos, pawns);
  hash.add(sums.opening);
  hash.add(sums.endgame);
  hash.add(evaluate(pos, pawns));
}

// the legal moves of the side to move, in generation order
int legalMoves(Position& pos, Move* legal) {
  const bool inCheck = pos.sideToMoveInCheck();
  Move list[MAX_MOVES];
  const int n = pos.generateMoves(list);
  int count = 0;
  for (int i = 0; i < n; i++) {
    pos.makeMove(list[i]);
    if (pos.isLegal(list[i], inCheck)) legal[count++] = list[i];
    pos.unmakeMove(list[i]);
  }
  return count;
}

// half the time a capture if there is one, so that games reach endings
Move pickMove(const Move* legal, int n, Random& random) {
  if (random.below(2) == 0) {
    int captures = 0;
    for (int i = 0; i < n; i++) captures += isCapture(legal[i]);
    if (captures > 0) {
      int k = random.below(captures);
      for (int i = 0; i < n; i++)
        if (isCapture(legal[i]) && k-- == 0) return legal[i];
    }
  }
  return legal[random.below(n)];
}

uint64_t playGame(Position& pos, PawnCache& pawns, const char* fen, uint64_t seed) {
  EXPECT_TRUE(pos.setPosition(fen)) << fen;
  Random random{seed};
  Hash hash;
  Move line[GAME_PLIES];
  int played = 0;
  while (played < GAME_PLIES) {
    hashEvaluation(pos, pawns, hash);
    pos.saveScores();
    Move legal[MAX_MOVES];
    const int n = legalMoves(pos, legal);
    if (n == 0) break;
    for (int i = 0; i < n; i++) {
      pos.makeMove(legal[i]);
      pos.updateScoresForMove(legal[i]);
      hashEvaluation(pos, pawns, hash);
      pos.unmakeMove(legal[i]);
    }
    line[played] = pickMove(legal, n, random);
    pos.makeMove(line[played]);
    pos.updateScoresForMove(line[played]);
    played++;
  }
  while (played > 0) pos.unmakeMove(line[--played]);
  return hash.value;
}

TEST(EvalReference, RandomGamesEvaluateAsRecorded) {
  // one position and one pawn cache for every game, as a worker keeps them
  Position pos;
  PawnCache pawns;
  std::string actual;
  size_t game = 0;
  bool same = true;
  for (const char* fen : referenceFens)
    for (int g = 0; g < GAMES_PER_FEN; g++, game++) {
      const uint64_t h = playGame(pos, pawns, fen, game * 0x9E3779B97F4A7C15ull + 1);
      char text[32];
      std::snprintf(text, sizeof text, "0x%016llxull,\n", static_cast<unsigned long long>(h));
      actual += text;
      const bool recorded = game < std::size(referenceHashes);
      if (!recorded || h != referenceHashes[game]) same = false;
    }
  EXPECT_TRUE(same) << "the hashes a game now:\n" << actual;
}

}  // namespace
