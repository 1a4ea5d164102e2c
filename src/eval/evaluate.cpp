#include "eval/evaluate.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstdlib>
#include <cstring>
#include <string>

#include "board/position.h"
#include "board/psqt.h"

namespace {

// ---- weights (centipawns; opening and endgame where a term has both) ------
constexpr int TEMPO = 8;  // the side to move is a little better off

constexpr int ISOLATED_OPENING = 15, ISOLATED_ENDGAME = 25;
constexpr int ISOLATED_DOUBLED_ENDGAME = 55;  // a doubled isolani is a long-term weakness
constexpr int DOUBLED_OPENING = 1, DOUBLED_ENDGAME = 4;
constexpr int BLOCKED_BACKWARD_OPENING = 30;

// by relative rank of the passer; its third goes to the opening sum
constexpr int passerAdvance[7] = {0, 0, 21, 42, 86, 147, 208};
constexpr int PASSER_OPENING_DIVISOR = 3;
constexpr int PASSER_BLOCKED_NUM = 2, PASSER_BLOCKED_DEN = 7;  // seventh-rank passer, promotion square taken
constexpr int PASSER_KING_NEAR = 75, PASSER_KING_CLOSE = 15;   // king one or two steps from the stop square
constexpr int CONNECTED_PASSER_PER_RANK = 28;
constexpr int CONNECTED_PASSER_MIN_RANK = 5;
constexpr int UNSTOPPABLE_BASE = 350, UNSTOPPABLE_PER_RANK = 120;
constexpr int SQUARE_RULE_MAX_STEPS = 5;  // the double step makes a second-rank pawn one move shorter

constexpr int KING_SAFETY_MIN_MATERIAL = 7;  // enemy weight beyond its pawns
constexpr int CENTRE_KING_PENALTY = 42;
constexpr int SHELTER_DIVISOR = 3;
constexpr int ATTACK_RADIUS = 3;
constexpr int ATTACK_UNIT = 20;  // doubled once castling is gone
constexpr int SHELTER_WORST = 7;

constexpr int TRAPPED_ROOK_PENALTY = 250;

constexpr int BLOCKED_BISHOP_MIN_MATERIAL = 19;
constexpr int BISHOP_SHUT_IN = 40;
constexpr int BISHOP_FACES_PAWN = 40;
constexpr int BISHOP_FACES_OTHER = 15;

constexpr int BISHOP_PAIR_BONUS = 50;
constexpr int LONE_PAWN_VS_MINOR = 437;

// material shapes of the endgame rules (materialWeight and phase counts)
constexpr int LONE_PAWN_WEIGHT = 1;
constexpr int ONE_MINOR_WEIGHT = 4, ONE_MINOR_PHASE = 3;
constexpr int TWO_MINORS_WEIGHT = 8, TWO_MINORS_PHASE = 6;

// ---- board helpers -----------------------------------------------------------
constexpr int RANK_STEP = makeSquare(0, 1);
constexpr int FILE_A = fileOf(A1), FILE_D = fileOf(D1), FILE_E = fileOf(E1), FILE_H = fileOf(H1);
constexpr int LAST_RANK = rankOf(A8);

inline int forward(int side) { return side == WHITE ? RANK_STEP : -RANK_STEP; }
inline int absoluteRank(int relRank, int side) { return side == WHITE ? relRank : LAST_RANK - relRank; }
inline int squareAt(int file, int relRank, int side) { return makeSquare(file, absoluteRank(relRank, side)); }
// a square given from White's side, seen from the side's own first rank
inline int relativeSquare(int sq, int side) { return squareAt(fileOf(sq), rankOf(sq), side); }
inline bool isOwn(const Position& pos, int sq, int side) {
  return pos.board[sq] != EMPTY && pieceColour(pos.board[sq]) == side;
}
inline int sideSign(int side) { return side == WHITE ? 1 : -1; }

// The side's own pieces on three neighbouring squares from `first`, as bits
// 0 to 2, from one read of the board: a code's low bit is its colour, and
// every code fits in four bits.
static_assert(std::endian::native == std::endian::little);
inline unsigned ownTriple(const Position& pos, int first, int side) {
  uint32_t cells;
  std::memcpy(&cells, pos.board + first, sizeof cells);
  cells &= 0x0F0F0Fu;
  const uint32_t white = cells & 0x010101u;
  const uint32_t occupied = (cells | cells >> 1 | cells >> 2 | cells >> 3) & 0x010101u;
  const uint32_t own = side == WHITE ? white : occupied & ~white;
  return ((own * 0x4081u) >> 14) & 7u;  // bits 0, 8 and 16 brought together
}

// positional terms from White's point of view, added onto the sums at the end
struct Terms {
  int opening = 0;
  int endgame = 0;
  void add(int side, TermScore t) {
    opening += sideSign(side) * t.opening;
    endgame += sideSign(side) * t.endgame;
  }
};

// ---- pawns ---------------------------------------------------------------------
// What the pawn tables alone decide for one side: the isolated, doubled and
// connected-passer sums, the files of its passed pawns, and the files whose
// front pawn is backward if an enemy piece stands on its stop square.
struct PawnFacts {
  int16_t opening = 0;
  int16_t endgame = 0;
  uint8_t passers = 0;
  uint8_t backward = 0;
};

int connectedPasserBonus(const Position& pos, int s, int f, int front) {
  const int leftFront = pos.pawnFront[f][s];
  if (leftFront == 0 || std::abs(front - leftFront) > 1 || !isPassedPawn(pos, f - 1, s)) return 0;
  const int m = std::max(front, leftFront);
  return m >= CONNECTED_PASSER_MIN_RANK ? CONNECTED_PASSER_PER_RANK * m : 0;
}

PawnFacts pawnFacts(const Position& pos, int s) {
  int op = 0, eg = 0;
  unsigned passers = 0, backward = 0;
  for (int f = 0; f < 8; f++) {
    const int front = pos.pawnFront[f + 1][s];
    if (front == 0) continue;
    const bool doubled = front != pos.pawnRear[f + 1][s];
    if (pos.pawnFront[f][s] == 0 && pos.pawnFront[f + 2][s] == 0) {
      op -= ISOLATED_OPENING;
      eg -= doubled ? ISOLATED_DOUBLED_ENDGAME : ISOLATED_ENDGAME;
    } else if (doubled) {
      op -= DOUBLED_OPENING;
      eg -= DOUBLED_ENDGAME;
    }
    if (f != FILE_A && f != FILE_H && front < pos.pawnRear[f][s] && front < pos.pawnRear[f + 2][s])
      backward |= 1u << f;
    if (isPassedPawn(pos, f, s)) {
      passers |= 1u << f;
      eg += connectedPasserBonus(pos, s, f, front);  // counted once, at the right-hand file of the pair
    }
  }
  return {int16_t(op), int16_t(eg), uint8_t(passers), uint8_t(backward)};
}

// The cache key is both pawn tables in full, read four entries at a time.
using Lanes = uint32_t __attribute__((vector_size(16)));
constexpr int TABLE_LANES = int(sizeof(Position::pawnFront) / sizeof(Lanes));
static_assert(sizeof(Position::pawnFront) == sizeof(Position::pawnRear) &&
              sizeof(Position::pawnFront) % sizeof(Lanes) == 0);
struct PawnKey {
  Lanes front[TABLE_LANES];
  Lanes rear[TABLE_LANES];
};

void readPawnKey(const Position& pos, PawnKey& key) {
  std::memcpy(key.front, pos.pawnFront, sizeof pos.pawnFront);
  std::memcpy(key.rear, pos.pawnRear, sizeof pos.pawnRear);
}

bool sameKey(const PawnKey& a, const PawnKey& b) {
  Lanes diff = {};
  for (int i = 0; i < TABLE_LANES; i++) diff |= (a.front[i] ^ b.front[i]) | (a.rear[i] ^ b.rear[i]);
  uint64_t half[2];
  std::memcpy(half, &diff, sizeof half);
  return (half[0] | half[1]) == 0;
}

// ranks take three bits, so each table's lanes shifted by three apart mix well
uint64_t keyMix(const PawnKey& key) {
  Lanes x = {};
  for (int i = 0; i < TABLE_LANES; i++)
    x ^= (key.front[i] << (3 * i)) ^ (key.rear[i] << (3 * (i + TABLE_LANES)));
  uint64_t half[2];
  std::memcpy(half, &x, sizeof half);
  return (half[0] ^ std::rotl(half[1], 17)) * 0x9E3779B97F4A7C15ull;
}

struct PawnFactsPair {
  PawnFacts side[2];
};

PawnFactsPair pawnFactsOfBoth(const Position& pos) {
  return {{pawnFacts(pos, BLACK), pawnFacts(pos, WHITE)}};
}

}  // namespace

// The facts of both sides by the pawn tables they were found for; an empty
// entry's key is of empty tables, whose facts are zero.
struct PawnEntry {
  PawnKey key;
  PawnFactsPair facts;
};

PawnCache::PawnCache() : entries_(new PawnEntry[SIZE]()) {}
PawnCache::~PawnCache() = default;
inline PawnEntry& PawnCache::entry(uint64_t index) { return entries_[std::size_t(index)]; }

namespace {

// out of line, so that the key read for the probe need not outlive it
[[gnu::noinline]] void refillPawnEntry(const Position& pos, PawnEntry& e) {
  readPawnKey(pos, e.key);
  e.facts = pawnFactsOfBoth(pos);
}

PawnFactsPair probePawnFacts(const Position& pos, PawnCache& cache) {
  PawnKey key;
  readPawnKey(pos, key);
  PawnEntry& e = cache.entry(keyMix(key) >> (64 - PawnCache::BITS));
  if (!sameKey(e.key, key)) refillPawnEntry(pos, e);
  return e.facts;
}

int kingNearStop(int distance) {
  if (distance <= 1) return PASSER_KING_NEAR;
  return distance == 2 ? PASSER_KING_CLOSE : 0;
}

// the parts of a passer's worth that the board decides: kings, stop square, the race
void passedPawn(const Position& pos, int s, int f, int front, int& op, int& eg) {
  const int opp = s ^ 1;
  const int stop = squareAt(f, front + 1, s);
  eg += kingNearStop(squareDistance(pos.kingSquare(s), stop)) -
        kingNearStop(squareDistance(pos.kingSquare(opp), stop));

  int u = passerAdvance[front];
  if (front == LAST_RANK - 1 && pos.board[stop] != EMPTY) u = PASSER_BLOCKED_NUM * u / PASSER_BLOCKED_DEN;
  eg += u;
  op += u / PASSER_OPENING_DIVISOR;

  if (pos.materialWeight[opp] == pos.pieceCount[opp] - 1 && isUnstoppable(pos, f, LAST_RANK - front, s)) {
    const int bonus = UNSTOPPABLE_PER_RANK * front + UNSTOPPABLE_BASE;
    op += bonus;
    eg += bonus;
  }
}

// files are read from the pawn tables, never from the board
TermScore evalPawns(const Position& pos, int s, const PawnFacts& facts) {
  int op = facts.opening, eg = facts.endgame;
  for (unsigned files = facts.backward; files != 0; files &= files - 1) {
    const int f = std::countr_zero(files);
    const int stopPiece = pos.board[squareAt(f, pos.pawnFront[f + 1][s] + 1, s)];
    if (stopPiece != EMPTY && pieceColour(stopPiece) != s && pieceType(stopPiece) != PAWN)
      op -= BLOCKED_BACKWARD_OPENING;
  }
  for (unsigned files = facts.passers; files != 0; files &= files - 1) {
    const int f = std::countr_zero(files);
    passedPawn(pos, s, f, pos.pawnFront[f + 1][s], op, eg);
  }
  return {op, eg};
}

// ---- king safety -----------------------------------------------------------------

// One enemy piece near the king, by the 0x88 difference of the two squares:
// a count of one in the high byte, and in the low byte its weight, 2 within
// the radius and 1 on its edge; the second half is for a minor piece, which
// weighs 1 wherever it stands.
constexpr int ATTACKER_ONE = 256;
constexpr int MAX_DIFFERENCE = H8 - A1;
constexpr int DIFFERENCES = 2 * MAX_DIFFERENCE + 1;
struct NearKingTable {
  uint16_t value[2 * DIFFERENCES];
  constexpr NearKingTable() : value() {
    for (int d = -MAX_DIFFERENCE; d <= MAX_DIFFERENCE; d++) {
      const int t = distanceOfDifference(d < 0 ? -d : d);
      if (t > ATTACK_RADIUS) continue;
      value[MAX_DIFFERENCE + d] = uint16_t(ATTACKER_ONE + (t == ATTACK_RADIUS ? 1 : 2));
      value[DIFFERENCES + MAX_DIFFERENCE + d] = uint16_t(ATTACKER_ONE + 1);
    }
  }
};
constexpr NearKingTable nearKing;

// by piece code: where the half of nearKing for the piece begins
struct HalfTable {
  uint16_t offset[16];
  constexpr HalfTable() : offset() {
    for (int colour = BLACK; colour <= WHITE; colour++)
      offset[makePiece(BISHOP, colour)] = offset[makePiece(KNIGHT, colour)] = DIFFERENCES;
  }
};
constexpr HalfTable nearKingHalf;

// One walk over a side's pieces before its pawns, the king left out: how they
// stand around the enemy king (nearKing sums), and the slot of the first of
// its bishops when the second follows it in the list, otherwise 0. This is the
// bishop pair as countPieces counts it.
struct PieceWalk {
  unsigned nearEnemyKing = 0;
  int pairSlot = 0;
};

PieceWalk walkPieces(const Position& pos, int side) {
  const PieceList& list = pos.pieceList[side];
  const unsigned bishop = unsigned(makePiece(BISHOP, side)), pawn = unsigned(makePiece(PAWN, side));
  const unsigned enemyKing = unsigned(MAX_DIFFERENCE + pos.kingSquare(side ^ 1));  // indexed by -square
  PieceWalk walk;
  int firstBishop = 0, previous = 0;
  for (int slot = list.next[list.head()]; slot != 0; slot = list.next[slot]) {
    const unsigned sq = list.square[slot];
    const unsigned piece = pos.board[sq];
    if (piece == pawn) break;
    walk.nearEnemyKing += nearKing.value[nearKingHalf.offset[piece] + enemyKing - sq];
    if (piece == bishop) {
      if (firstBishop == 0)
        firstBishop = slot;
      else if (previous == firstBishop)
        walk.pairSlot = firstBishop;
    }
    previous = slot;
  }
  return walk;
}

// enemyPieces: the walk over the enemy's pieces
TermScore evalKingSafety(const Position& pos, int s, const PieceWalk& enemyPieces) {
  const int opp = s ^ 1;
  if (pos.materialWeight[opp] - pos.pieceCount[opp] <= KING_SAFETY_MIN_MATERIAL) return {};
  const int k = pos.kingSquare(s);
  int base = (fileOf(k) == FILE_D || fileOf(k) == FILE_E) ? -CENTRE_KING_PENALTY : 0;
  base += pos.materialWeight[opp] * (1 - kingShelter(pos, s)) / SHELTER_DIVISOR;

  const unsigned sum = enemyPieces.nearEnemyKing;
  const int n = int(sum / ATTACKER_ONE), h = int(sum % ATTACKER_ONE);
  const int rights = s == WHITE ? (CASTLE_WK | CASTLE_WQ) : (CASTLE_BK | CASTLE_BQ);
  const bool canCastle = (pos.currentRecord().castle & rights) != 0;
  int attack = ATTACK_UNIT * h * h;
  if (n == 1)
    attack = canCastle ? 0 : attack;
  else if (!canCastle)
    attack *= 2;
  return {base - attack, 0};
}

// ---- pieces ----------------------------------------------------------------------
struct TrappedRookCase {
  int king;
  int rook;
};
// from White's side; the rook's file must still hold an own pawn
constexpr TrappedRookCase trappedRookCases[] = {{G1, H1}, {F1, H1}, {F1, G1}, {B1, A1}, {C1, A1}, {C1, B1}};

TermScore evalTrappedRook(const Position& pos, int s) {
  const int k = pos.kingSquare(s);
  const int rook = makePiece(ROOK, s);
  for (const TrappedRookCase& c : trappedRookCases) {
    if (k != relativeSquare(c.king, s)) continue;
    const int r = relativeSquare(c.rook, s);
    if (pos.board[r] == rook && pos.pawnFront[fileOf(r) + 1][s] != 0) return {-TRAPPED_ROOK_PENALTY, 0};
  }
  return {};
}

// a step off the side edge is closed; one beyond the far rank is open
bool diagonalClosed(const Position& pos, int q, int step, bool atEdge, int s) {
  if (atEdge) return true;
  const int to = q + step;
  return onBoard(to) && isOwn(pos, to, s);
}

int blockedBishopPenalty(const Position& pos, int q, int s) {
  const int fwd = forward(s);
  const bool leftClosed = diagonalClosed(pos, q, fwd - 1, fileOf(q) == FILE_A, s);
  const bool rightClosed = diagonalClosed(pos, q, fwd + 1, fileOf(q) == FILE_H, s);
  if (leftClosed && rightClosed) return -BISHOP_SHUT_IN;
  if (!leftClosed && !rightClosed) return 0;
  const int far = q + 2 * (leftClosed ? fwd + 1 : fwd - 1);
  if (!onBoard(far)) return -BISHOP_FACES_OTHER;
  if (pos.board[far] == EMPTY) return 0;
  return pos.board[far] == makePiece(PAWN, s ^ 1) ? -BISHOP_FACES_PAWN : -BISHOP_FACES_OTHER;
}

// The walk for the pair starts behind the head of the list: the head is the
// king, neither a bishop nor a pawn, so the pair is the same from there.
TermScore evalBlockedBishops(const Position& pos, int s, int pairSlot) {
  assert(pos.board[pos.pieceList[s].square[pos.pieceList[s].head()]] == makePiece(KING, s));
  if (pos.materialWeight[s] - pos.pieceCount[s] <= BLOCKED_BISHOP_MIN_MATERIAL || pairSlot == 0) return {};
  const PieceList& list = pos.pieceList[s];
  const int penalty = blockedBishopPenalty(pos, list.square[pairSlot], s) +
                      blockedBishopPenalty(pos, list.square[list.next[pairSlot]], s);
  return {penalty, penalty};
}

// ---- endgame rules -----------------------------------------------------------------
bool twoKnightsBehindKing(const Position& pos, int side) {
  const PieceList& list = pos.pieceList[side];
  const int knight = makePiece(KNIGHT, side);
  const int first = list.next[list.head()];
  const int second = list.next[first];
  return first != 0 && second != 0 && pos.board[list.square[first]] == knight &&
         pos.board[list.square[second]] == knight;
}

void applyEndgameRules(const Position& pos, int16_t& opening, int16_t& endgame) {
  const int phase = pos.gamePhase();
  if (phase == ONE_MINOR_PHASE &&
      (pos.materialWeight[BLACK] == ONE_MINOR_WEIGHT || pos.materialWeight[WHITE] == ONE_MINOR_WEIGHT)) {
    // a lone minor piece cannot mate
    if (pos.pieceCount[BLACK] + pos.pieceCount[WHITE] == 3) opening = endgame = 0;
    if (pos.materialWeight[WHITE] == LONE_PAWN_WEIGHT && pos.materialWeight[BLACK] == ONE_MINOR_WEIGHT)
      endgame = int16_t(endgame + LONE_PAWN_VS_MINOR);
    else if (pos.materialWeight[BLACK] == LONE_PAWN_WEIGHT && pos.materialWeight[WHITE] == ONE_MINOR_WEIGHT)
      endgame = int16_t(endgame - LONE_PAWN_VS_MINOR);
  } else if (phase == TWO_MINORS_PHASE) {
    // two knights cannot force mate against a bare king
    int side = -1;
    if (pos.materialWeight[BLACK] == TWO_MINORS_WEIGHT && pos.pieceCount[BLACK] == 3 &&
        pos.materialWeight[WHITE] == 0)
      side = BLACK;
    else if (pos.materialWeight[WHITE] == TWO_MINORS_WEIGHT && pos.pieceCount[WHITE] == 3 &&
             pos.materialWeight[BLACK] == 0)
      side = WHITE;
    if (side >= 0 && twoKnightsBehindKing(pos, side)) opening = endgame = 0;
  }
}

}  // namespace

int countPieces(const Position& pos, int code) {
  const PieceList& list = pos.pieceList[pieceColour(code)];
  const bool pawns = pieceType(code) == PAWN;
  for (int slot = list.next[list.head()]; slot != 0; slot = list.next[slot]) {
    const int piece = pos.board[list.square[slot]];
    if (piece != code) {
      if (!pawns && pieceType(piece) == PAWN) return 0;
      continue;
    }
    const int next = list.next[slot];
    return (next != 0 && pos.board[list.square[next]] == code) ? 2 : 1;
  }
  return 0;
}

namespace {

// The shelter class of the own pawns and pieces on the three squares in front
// of the king (bits 0 to 2, left to right) and the three beyond them (bits 3
// to 5).
constexpr int shelterClass(unsigned cover) {
  const int a = std::popcount(cover & 7u);
  const int b = std::popcount((cover | (cover >> 3)) & 7u);
  const bool centre = (cover & 2u) != 0, behindCentre = (cover & 16u) != 0;
  switch (a) {
    case 3:
      return 0;
    case 2:
      if (centre) return b == 3 ? 1 : 3;
      return behindCentre ? 2 : 6;
    case 1:
      if (centre) return b <= 1 ? 5 : 3;
      return behindCentre ? 3 : SHELTER_WORST;
    default:
      if (b == 3) return 3;
      return b == 2 ? 5 : SHELTER_WORST;
  }
}

struct ShelterTable {
  uint8_t value[64];
  constexpr ShelterTable() : value() {
    for (unsigned cover = 0; cover < 64; cover++) value[cover] = uint8_t(shelterClass(cover));
  }
};
constexpr ShelterTable shelterTable;

}  // namespace

// the six squares are read in two rows and classed by one table look-up
int kingShelter(const Position& pos, int s) {
  const int fwd = forward(s);
  const int k = pos.kingSquare(s);
  if (!onBoard(k + 2 * fwd)) return SHELTER_WORST;
  int c = k + fwd;
  if (fileOf(k) == FILE_A) c += 1;
  if (fileOf(k) == FILE_H) c -= 1;
  const unsigned cover = ownTriple(pos, c - 1, s) | ownTriple(pos, c - 1 + fwd, s) << 3;
  return shelterTable.value[cover];
}

bool isUnstoppable(const Position& pos, int file, int distance, int s) {
  int d = std::min(distance, SQUARE_RULE_MAX_STEPS);
  const int promotion = squareAt(file, LAST_RANK, s);
  const int ownKing = pos.kingSquare(s);
  // the own king in the pawn's path costs it a tempo
  if (fileOf(ownKing) == file && squareDistance(ownKing, promotion) <= d) d += 1;
  const int e = squareDistance(pos.kingSquare(s ^ 1), promotion) - (pos.wtm != s ? 1 : 0);
  return e > d;
}

bool isPassedPawn(const Position& pos, int file, int side) {
  assert(file >= 0 && file < 8);
  const int front = pos.pawnFront[file + 1][side];
  const int opp = side ^ 1;
  for (int f = file - 1; f <= file + 1; f++)
    if (front < LAST_RANK - pos.pawnRear[f + 1][opp]) return false;
  return true;
}

TermScore evalTerm(const Position& pos, EvalTerm term, int side) {
  switch (term) {
    case EvalTerm::Pawns:
      return evalPawns(pos, side, pawnFacts(pos, side));
    case EvalTerm::KingSafety:
      return evalKingSafety(pos, side, walkPieces(pos, side ^ 1));
    case EvalTerm::TrappedRook:
      return evalTrappedRook(pos, side);
    case EvalTerm::BlockedBishops:
      return evalBlockedBishops(pos, side, walkPieces(pos, side).pairSlot);
  }
  return {};
}

TermScore evaluatedSums(const Position& pos, PawnCache& cache) {
  Terms terms;
  const PawnFactsPair pawns = probePawnFacts(pos, cache);
  terms.add(WHITE, evalPawns(pos, WHITE, pawns.side[WHITE]));
  terms.add(BLACK, evalPawns(pos, BLACK, pawns.side[BLACK]));
  const PieceWalk white = walkPieces(pos, WHITE), black = walkPieces(pos, BLACK);
  terms.add(WHITE, evalKingSafety(pos, WHITE, black));
  terms.add(BLACK, evalKingSafety(pos, BLACK, white));
  terms.add(WHITE, evalTrappedRook(pos, WHITE));
  terms.add(BLACK, evalTrappedRook(pos, BLACK));
  const int whitePair = white.pairSlot, blackPair = black.pairSlot;
  terms.add(WHITE, evalBlockedBishops(pos, WHITE, whitePair));
  terms.add(BLACK, evalBlockedBishops(pos, BLACK, blackPair));

  // the sums are 16-bit and wrap, exactly as the incremental updates do
  int16_t opening = int16_t(pos.scoreOpening + terms.opening);
  int16_t endgame = int16_t(pos.scoreEndgame + terms.endgame);
  applyEndgameRules(pos, opening, endgame);
  if (whitePair != 0) {
    opening = int16_t(opening + BISHOP_PAIR_BONUS);
    endgame = int16_t(endgame + BISHOP_PAIR_BONUS);
  }
  if (blackPair != 0) {
    opening = int16_t(opening - BISHOP_PAIR_BONUS);
    endgame = int16_t(endgame - BISHOP_PAIR_BONUS);
  }
  return {opening, endgame};
}

int evaluate(Position& pos, PawnCache& cache) {
  pos.saveScores();
  const TermScore sums = evaluatedSums(pos, cache);
  // the sums are blended as the running ones are: each kept in 16 bits
  const int v = pos.blendByPhase(int16_t(sums.opening), int16_t(sums.endgame), pos.wtm);
  return -TEMPO - v;
}
