// Move generation: the fixed order, castling conditions, pawn specials, the
// capture generator's subset, the guard on the list's room, and both
// generators against a plain board walk over many played positions.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>

#include "board/attacks.h"
#include "board/rules_helpers.h"

using namespace rules;

namespace {

// Keeps the order in which the generator wrote the moves, so a test comparing the result unsorted
// also pins the generation order.
std::vector<std::string> generatedTexts(const Position& pos) {
  Move list[MAX_MOVES];
  int n = pos.generateMoves(list);
  return moveTexts(pos, list, n);
}

// The tests here sort these texts before comparing, so they check which moves come out of
// generateCaptures; the order of tactical moves is checked through generateCapturesInOrder further
// down.
std::vector<std::string> captureTexts(Position& pos) {
  Move list[MAX_MOVES];
  int n = pos.generateCaptures(list);
  return moveTexts(pos, list, n);
}

std::vector<std::string> sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

}  // namespace

TEST(MoveGen, BuiltInStartOrder) {
  Position pos;
  pos.resetBoard();
  // The generator walks the piece list from its tail, so resetBoard's list must end with the
  // a-pawn. Each pawn gives its single step before its double step, and the g1 knight comes before
  // the b1 knight.
  const std::vector<std::string> expected = {"a2a3", "a2a4", "b2b3", "b2b4", "c2c3", "c2c4", "d2d3",
                                             "d2d4", "e2e3", "e2e4", "f2f3", "f2f4", "g2g3", "g2g4",
                                             "h2h3", "h2h4", "g1h3", "g1f3", "b1c3", "b1a3"};
  EXPECT_EQ(generatedTexts(pos), expected);
}

TEST(MoveGen, StartFromFenOrdersKnightsByTheirListPlace) {
  Position pos;
  setFen(pos, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  std::vector<std::string> texts = generatedTexts(pos);
  // The size is asserted first because begin() + 16 needs at least 16 entries: 16 pawn moves, then
  // 4 knight moves. With the list built from a FEN the b1 knight comes first, the reverse of the
  // built-in start.
  ASSERT_EQ(texts.size(), 20u);
  EXPECT_EQ(std::vector<std::string>(texts.begin() + 16, texts.end()),
            (std::vector<std::string>{"b1c3", "b1a3", "g1h3", "g1f3"}));
}

TEST(MoveGen, CastlingConditions) {
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", {"e1g1", "e1c1"}},
      {"3rk3/8/8/8/8/8/8/R3K2R w KQ - 0 1", {"e1g1"}},           // d1 attacked
      {"4k3/8/8/8/8/8/8/R3K1rR w KQ - 0 1", {}},                 // g1 occupied, e1 in check along the rank
      {"4kr2/8/8/8/8/8/8/R3K2R w KQ - 0 1", {"e1c1"}},           // f1 attacked
      {"1r2k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", {"e1g1", "e1c1"}},  // b1 attacked but may be crossed by the rook
      {"4k3/8/8/8/8/8/8/RN2K2R w KQ - 0 1", {"e1g1"}},           // b1 occupied
      {"4k3/8/8/8/8/8/8/R3K2R w - - 0 1", {}},                   // no rights
      {"k3r3/8/8/8/8/8/8/4K2R w K - 0 1", {}},                   // in check
      {"r3k2r/8/8/8/8/8/8/4K3 b kq - 0 1", {"e8g8", "e8c8"}},
      {"r3k2r/6P1/8/8/8/8/8/4K3 b kq - 0 1", {"e8c8"}},  // the g7 pawn attacks f8
  };
  for (const auto& [fen, expected] : cases) {
    SCOPED_TRACE(fen);
    Position pos;
    setFen(pos, fen);
    std::vector<std::string> castles;
    // These moves have not been through playLegal, so a castling move missing here was refused by
    // the generator itself. King side comes before queen side in the expected lists.
    for (Move m : pseudoLegalMoves(pos)) {
      if (isCastling(m)) castles.push_back(coordinates(pos, m));
    }
    EXPECT_EQ(castles, expected);
  }
}

TEST(MoveGen, PawnOnTheSeventhRankPromotesFourWaysInOrder) {
  Position pos;
  setFen(pos, "n1n1k3/1P6/8/8/8/8/8/4K3 w - - 0 1");
  std::vector<std::string> pawn;
  for (const std::string& t : generatedTexts(pos)) {
    if (t.substr(0, 2) == "b7") pawn.push_back(t);
  }
  // The promotion piece is the outer loop: for queen, knight, rook and bishop in turn come the
  // capture to file + 1 (c8), the capture to file - 1 (a8) and the push to b8.
  const std::vector<std::string> expected = {"b7c8q", "b7a8q", "b7b8q", "b7c8n", "b7a8n", "b7b8n",
                                             "b7c8r", "b7a8r", "b7b8r", "b7c8b", "b7a8b", "b7b8b"};
  EXPECT_EQ(pawn, expected);
  // The capture generator keeps the quiet queening on b8 but drops the underpromotions, even those
  // that capture.
  const std::vector<std::string> queenings = {"b7a8q", "b7b8q", "b7c8q"};
  EXPECT_EQ(sorted(captureTexts(pos)), queenings);
}

TEST(MoveGen, BlackPawnOrder) {
  Position pos;
  setFen(pos, "4k3/8/8/8/3p4/2P1P3/8/4K3 b - - 0 1");
  std::vector<std::string> pawn;
  for (const std::string& t : generatedTexts(pos)) {
    if (t.substr(0, 2) == "d4") pawn.push_back(t);
  }
  // Mirrored for Black: the capture towards the a-file comes first, then the one towards the
  // h-file, then the push.
  EXPECT_EQ(pawn, (std::vector<std::string>{"d4c3", "d4e3", "d4d3"}));
}

TEST(MoveGen, EnPassantOnlyFromBesideOnTheRightRank) {
  // In the first case pawns on both sides of d5 may take, c5 first by list order. The second has
  // the same kind of neighbour but no en-passant square, so nothing is expected. The last has its
  // target beside the edge of the board.
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"4k3/8/8/2PpP3/8/8/8/4K3 w - d6 0 1", {"c5d6", "e5d6"}},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - - 0 1", {}},
      {"4k3/8/8/8/3Pp3/8/8/4K3 b - d3 0 1", {"e4d3"}},
      {"4k3/8/8/8/pP6/8/8/4K3 b - b3 0 1", {"a4b3"}},
  };
  for (const auto& [fen, expected] : cases) {
    SCOPED_TRACE(fen);
    Position pos;
    setFen(pos, fen);
    std::vector<std::string> ep;
    for (Move m : pseudoLegalMoves(pos)) {
      if (isEnPassant(m)) {
        EXPECT_EQ(moveFlags(m), FLAG_EN_PASSANT);
        ep.push_back(coordinates(pos, m));
      }
    }
    EXPECT_EQ(ep, expected);
  }
}

TEST(MoveGen, CapturesAreTheTacticalSubsetOfAllMoves) {
  const char* const fens[] = {
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
      "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
      "r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ - 0 1",
      "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
  };
  for (const char* fen : fens) {
    SCOPED_TRACE(fen);
    Position pos;
    setFen(pos, fen);
    std::vector<std::string> expected;
    for (Move m : pseudoLegalMoves(pos)) {
      int promo = movePromo(m);
      // PROMO_NONE and PROMO_QUEEN are the values up to PROMO_QUEEN, so the first half takes plain
      // captures and capturing queenings, and the second adds the queenings by a push.
      if ((isCapture(m) && promo <= PROMO_QUEEN) || promo == PROMO_QUEEN)
        expected.push_back(coordinates(pos, m));
    }
    Move list[MAX_MOVES];
    int n = pos.generateCaptures(list);
    for (int i = 0; i < n; i++) {
      EXPECT_FALSE(isCastling(list[i]));
      EXPECT_TRUE(isCapture(list[i]) || movePromo(list[i]) == PROMO_QUEEN);
    }
    // Sorting removes the order but keeps repeats, so a move generated twice fails here just as a
    // missing one does.
    EXPECT_EQ(sorted(moveTexts(pos, list, n)), sorted(expected));
  }
}

// No FEN the reader accepts comes near the list's room, so the board is laid
// out by hand: a ring of queens round the edge has far more than 256 moves.
TEST(MoveGen, NeverWritesPastTheListsRoom) {
  Position pos;
  std::memset(pos.board, 0, sizeof pos.board);
  pos.board[A1] = WHITE_KING;
  pos.board[D4] = BLACK_KING;
  // Ranks lie 16 apart, so h8 is 7 * 16 + 7 = 119 and the loop ends right after it. onBoard drops
  // the numbers between the ranks. The edge has 28 squares, which leaves 27 queens beside the king
  // on a1.
  for (int sq = 0; sq < 120; sq++) {
    bool edge = fileOf(sq) == 0 || fileOf(sq) == 7 || rankOf(sq) == 0 || rankOf(sq) == 7;
    if (onBoard(sq) && edge && sq != A1) pos.board[sq] = WHITE_QUEEN;
  }
  pos.rebuildPieceLists();
  // No FEN was read, so the king slots are set by hand from the list heads; the asserts below
  // confirm that those heads are the kings.
  for (int side = BLACK; side <= WHITE; side++) pos.kingSlot[side] = uint8_t(pos.pieceList[side].head());
  ASSERT_EQ(pos.kingSquare(WHITE), A1);
  ASSERT_EQ(pos.kingSquare(BLACK), D4);
  pos.currentRecord().castle = 0;
  pos.currentRecord().epFile = 0;
  pos.wtm = WHITE;
  // The 8 entries beyond MAX_MOVES are room for a stray write: it would change a canary and be
  // reported instead of damaging other memory.
  Move list[MAX_MOVES + 8];
  const Move canary = 0xDEADBEEF;
  std::fill(std::begin(list), std::end(list), canary);
  int n = pos.generateMoves(list);
  EXPECT_LE(n, MAX_MOVES);
  // The generator may stop up to 27 entries short of the limit, as many as one queen can have
  // moves from one square. The lower bound proves that the list really was filled up to its guard.
  EXPECT_GT(n, MAX_MOVES - 28);
  for (int i = MAX_MOVES; i < MAX_MOVES + 8; i++) EXPECT_EQ(list[i], canary);
  // Filled again so that the second check does not rest on what the first run left behind. Black
  // has just the king on d4 to be taken, so no lower bound is asked of the captures.
  std::fill(std::begin(list), std::end(list), canary);
  n = pos.generateCaptures(list);
  EXPECT_LE(n, MAX_MOVES);
  for (int i = MAX_MOVES; i < MAX_MOVES + 8; i++) EXPECT_EQ(list[i], canary);
}

namespace {

// The generation order walked square by square on the board, the plain way:
// castling, then the pieces from the list's tail, each step in pieceDirs
// order; a pawn captures to file + 1 (White) or file - 1 (Black) first. The
// tactical list keeps captures and queen promotions.
class ReferenceGenerator {
 public:
  // Keeps a reference to the position and a pointer to its board, so the position must outlive
  // this object and stay unchanged until run() has returned.
  ReferenceGenerator(const Position& pos, bool tactical)
      : pos_(pos), board_(pos.board), tactical_(tactical), side_(pos.wtm), enemy_(pos.wtm ^ 1) {}

  // Appends to moves_ without clearing it, so use a fresh object for each list.
  std::vector<Move> run() {
    if (!tactical_) castling();
    const PieceList& pieces = pos_.pieceList[side_];
    // Slot 0 ends the list. The slots must come from the position's own list because a move stores
    // its piece's slot, not its origin square.
    for (int s = pieces.tail(); s != 0; s = pieces.prev[s]) {
      int q = pieces.square[s];
      if (pieceType(board_[q]) == PAWN)
        pawn(s, q);
      else
        piece(s, q);
    }
    return moves_;
  }

 private:
  bool enemyOn(int sq) const { return board_[sq] != EMPTY && pieceColour(board_[sq]) == enemy_; }
  void add(int to, int slot, int flags) { moves_.push_back(encodeMove(to, slot, flags)); }

  void castling() {
    // White's rights are bits 0 and 1, Black's bits 2 and 3. After the shift 1 means king side and
    // 2 queen side for either colour: 12 >> 2 = 3, both for Black.
    int base = side_ == WHITE ? A1 : A8, rights = pos_.currentRecord().castle >> (side_ == WHITE ? 0 : 2);
    auto safe = [&](int sq) { return !pos_.isAttacked(sq, enemy_); };
    auto empty = [&](int sq) { return board_[sq] == EMPTY; };
    int king = pos_.kingSlot[side_];
    if ((rights & 1) && empty(base + 5) && empty(base + 6) && safe(base + 4) && safe(base + 5) &&
        safe(base + 6))
      add(base + 6, king, FLAG_CASTLE_KING);
    // base + 1 must be empty for the rook to pass but may be attacked, since the king crosses just
    // base + 3 and base + 2.
    if ((rights & 2) && empty(base + 3) && empty(base + 2) && empty(base + 1) && safe(base + 4) &&
        safe(base + 3) && safe(base + 2))
      add(base + 2, king, FLAG_CASTLE_QUEEN);
  }

  void piece(int slot, int q) {
    int type = pieceType(board_[q]);
    for (int d = 0; d < dirCount[type]; d++) {
      for (int t = q + pieceDirs[type][d]; onBoard(t); t += pieceDirs[type][d]) {
        if (board_[t] == EMPTY) {
          // In tactical mode an empty square is not added, but a slider still goes on, or captures
          // further along the line would be lost.
          if (!tactical_) add(t, slot, 0);
          if (!isSlider[type]) break;
          continue;
        }
        if (enemyOn(t)) add(t, slot, FLAG_CAPTURE);
        break;
      }
    }
  }

  void pawn(int slot, int q) {
    int forward = side_ == WHITE ? 16 : -16, relativeRank = side_ == WHITE ? rankOf(q) : 7 - rankOf(q);
    // White's first capture is q + 17 and Black's is q - 17, so Black looks towards the a-file
    // first: from d4 to c3, then e3.
    int captures[2] = {q + forward + (side_ == WHITE ? 1 : -1), q + forward - (side_ == WHITE ? 1 : -1)};
    bool promotes = relativeRank == 6;
    // An ordinary pawn passes once with PROMO_NONE; a promoting pawn passes four times, from
    // PROMO_QUEEN to PROMO_BISHOP, and once in tactical mode.
    for (int promo = promotes ? PROMO_QUEEN : PROMO_NONE; promo <= (promotes ? PROMO_BISHOP : PROMO_NONE);
         promo++) {
      if (tactical_ && promo > PROMO_QUEEN) break;
      for (int t : captures)
        if (onBoard(t) && enemyOn(t)) add(t, slot, FLAG_CAPTURE + promo);
      if ((!tactical_ || promotes) && board_[q + forward] == EMPTY) {
        add(q + forward, slot, promo);
        // Nested under the single step, so both squares must be empty. A pawn on its second rank
        // does not promote, so the double step is added once.
        if (!tactical_ && relativeRank == 1 && board_[q + 2 * forward] == EMPTY)
          add(q + 2 * forward, slot, 0);
      }
    }
    // epFile holds the file plus 1, with 0 for none, which becomes -1 here. Without the test ep >=
    // 0 an a-file pawn would match it, as 0 - 1 = -1.
    int ep = pos_.currentRecord().epFile - 1;
    if (relativeRank == 4 && ep >= 0 && (ep == fileOf(q) + 1 || ep == fileOf(q) - 1))
      add(makeSquare(ep, rankOf(q)) + forward, slot, FLAG_EN_PASSANT);
  }

  const Position& pos_;
  const uint8_t* board_;
  bool tactical_;
  int side_, enemy_;
  std::vector<Move> moves_;
};

std::vector<Move> generated(const Position& pos, bool tactical) {
  Move list[MAX_MOVES];
  // Uses the variant that keeps generation order, so the result can be compared entry by entry
  // with the reference.
  int n = tactical ? pos.generateCapturesInOrder(list) : pos.generateMoves(list);
  return std::vector<Move>(list, list + n);
}

std::vector<std::string> suiteFens() {
  std::ifstream in(std::string(TARVIK_SOURCE_DIR) + "/tests/board/perft_suite.epd");
  std::vector<std::string> fens;
  std::string line;
  while (std::getline(in, line)) {
    // Blank lines and # lines are skipped, and the text before the first semicolon is the FEN. If
    // the file cannot be opened the list stays empty and the caller's size check fails.
    if (!line.empty() && line[0] != '#') fens.push_back(line.substr(0, line.find(';')));
  }
  return fens;
}

}  // namespace

// Random games from every suite position: at each position both generators
// give exactly the reference's list, moves, order and flags alike.
TEST(MoveGen, ListsMatchABoardWalkAlongRandomGames) {
  const std::vector<std::string> fens = suiteFens();
  ASSERT_GE(fens.size(), 20u);
  // The fixed seed makes a failing game repeat with the same standard library; the trace names its
  // position, game and move number.
  std::mt19937 random(20240611);
  int positions = 0;
  for (const std::string& fen : fens) {
    for (int game = 0; game < 12; game++) {
      Position pos;
      setFen(pos, fen);
      for (int move = 0; move < 80; move++) {
        SCOPED_TRACE(fen + ", game " + std::to_string(game) + ", move " + std::to_string(move));
        positions++;
        ASSERT_EQ(generated(pos, false), ReferenceGenerator(pos, false).run());
        ASSERT_EQ(generated(pos, true), ReferenceGenerator(pos, true).run());
        std::vector<Move> moves = pseudoLegalMoves(pos);
        std::shuffle(moves.begin(), moves.end(), random);
        // The search for a legal move also plays it: find_if stops at the first move playLegal
        // accepts, which stays on the board. Refused moves leave the position as it was.
        auto played = std::find_if(moves.begin(), moves.end(), [&pos](Move m) { return playLegal(pos, m); });
        // The game ends when no legal move is left, or before the ply, which grows because nothing
        // is taken back, reaches MAX_PLY.
        if (played == moves.end() || pos.ply + 1 >= MAX_PLY) break;
      }
    }
  }
  // Shows that the games did not end early: 20 positions * 12 games * 80 moves would give at most
  // 19200.
  EXPECT_GT(positions, 10000);
}
