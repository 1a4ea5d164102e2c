// The position as one value: the 0x88 board, the linked piece lists, the
// ply stack of undo records, the counters, the pawn-file tables, the running
// material and piece-square sums and the key with its history. A position
// copies with `=` (the king is found by its slot, not by a pointer), and
// every board operation is a member working on it in place: make and
// unmake, generation, the attack and legality tests, the exchange
// evaluation, FEN and move text. Whoever holds a position owns it: the game
// board is the front end's, and each search worker searches its own copy.
#pragma once

#include <bit>
#include <cstdint>
#include <string>

#include "types.h"

// Circular doubly linked list of one side's pieces; slot 0 is the sentinel.
// A slot belongs to one piece for as long as the position lives.
class PieceList {
 public:
  static constexpr int MAX_SLOTS = 32;

  uint8_t square[34];
  uint8_t next[33];
  uint8_t prev[33];
  uint8_t size;
  uint8_t count;

  int head() const { return next[0]; }
  int tail() const { return prev[0]; }

  void clear();
  void pushFront(int sq);
  void pushBack(int sq);
  // an unlinked slot keeps its own links, so relink puts it back in place
  void unlink(int s) {
    prev[next[s]] = prev[s];
    next[prev[s]] = next[s];
    count--;
  }
  void relink(int s) {
    prev[next[s]] = uint8_t(s);
    next[prev[s]] = uint8_t(s);
    count++;
  }
  void moveAfter(int s, int t) {
    prev[next[s]] = prev[s];
    next[prev[s]] = next[s];
    int after = next[t];
    next[s] = uint8_t(after);
    prev[s] = uint8_t(t);
    prev[after] = uint8_t(s);
    next[t] = uint8_t(s);
  }
  // An unlinked slot's old neighbour no longer points back at it (slots are
  // relinked strictly in reverse order).
  bool isLinked(int s) const { return s >= 1 && s <= size && next[prev[s]] == s; }
  template <class Greater>
  void sort(Greater greater);
  bool operator==(const PieceList&) const = default;

 private:
  void swapWithPrev(int cur);
};

struct PlyRecord {
  uint8_t captured;
  uint8_t capturedSlot;
  uint8_t from;
  uint8_t castle;
  uint8_t rookSlot;
  uint8_t epFile;
  uint8_t promoPrev;
  uint16_t savedReversible;
  uint8_t to;  // 0xFF: a null move was made from this position
  int16_t savedOpening;
  int16_t savedEndgame;
  bool operator==(const PlyRecord&) const = default;
};

constexpr int NULL_MOVE_MARK = 0xFF;
constexpr int PLY_STACK_BASE = 4;  // records of the last four game positions sit below ply 0
constexpr int PLY_STACK_SIZE = MAX_PLY + PLY_STACK_BASE;

// castling right bits of PlyRecord::castle
constexpr int CASTLE_WK = 1, CASTLE_WQ = 2, CASTLE_BK = 4, CASTLE_BQ = 8, CASTLE_ALL = 15;
// a right's number, whose bit is 1 << number: 0 White's h-side (the king
// side), 1 White's a-side, 2 and 3 Black's
constexpr int castleIndex(int side, bool kingSide) { return (side == WHITE ? 0 : 2) + (kingSide ? 0 : 1); }
// where a castling king and rook end, on the side's back rank: g and f for
// the h-side, c and d for the a-side, as in standard chess
constexpr int castleKingTarget(int side, bool kingSide) {
  return (side == WHITE ? A1 : A8) + (kingSide ? 6 : 2);
}
constexpr int castleRookTarget(int side, bool kingSide) {
  return (side == WHITE ? A1 : A8) + (kingSide ? 5 : 3);
}

constexpr int NO_REPETITION_FLOOR = -(1 << 16);

// keyHistory 0..GAME_KEYS - 1 is the game window (GAME_KEYS - 1 = before the
// last game move); GAME_KEYS + p holds the key a move from search ply p left
constexpr int GAME_KEYS = 101;
constexpr int KEY_HISTORY_SIZE = GAME_KEYS + MAX_PLY + 4;

// constant piece tables, indexed by type (0..6)
inline constexpr int16_t pieceValue[7] = {0, 15000, 120, 60, 41, 39, 10};
inline constexpr int16_t seeValue[7] = {0, 15000, 120, 60, 40, 40, 10};
inline constexpr uint8_t pieceWeight[7] = {0, 0, 12, 6, 4, 4, 1};
inline constexpr uint8_t isSlider[7] = {0, 0, 1, 1, 1, 0, 0};
inline constexpr int pieceDirs[7][8] = {
    {0, 0, 0, 0, 0, 0, 0, 0},     {1, 17, 16, 15, -1, -17, -16, -15}, {1, 17, 16, 15, -1, -17, -16, -15},
    {1, 16, -1, -16, 0, 0, 0, 0}, {17, 15, -17, -15, 0, 0, 0, 0},     {18, 33, 31, 14, -18, -33, -31, -14},
    {0, 0, 0, 0, 0, 0, 0, 0},
};
inline constexpr int dirCount[7] = {0, 8, 8, 4, 4, 8, 0};

struct KingWatch;
struct NullMoveUndo;
struct MoveHistory;
struct ScoreCheck;
struct FenFields;
struct ExchangeAttackers;
enum LineKind : int;

class Position {
 public:
  // the initial position with its running sums, key and game ply count
  Position();

  // ---- the state ----------------------------------------------------------
  uint8_t board[BOARD_CELLS] = {};
  PieceList pieceList[2] = {};
  uint8_t kingSlot[2] = {};  // the king's slot in its side's list
  int wtm = WHITE;
  PlyRecord plyStack[PLY_STACK_SIZE] = {};
  int ply = 0;
  // plies since the last capture or pawn move: the fifty-move count. It stops
  // at its top instead of wrapping.
  uint16_t reversibleCount = 0;
  // The ply just after the latest null move on the search path: no position
  // before it can repeat, since the null move made no move. Far below ply 0
  // while no null move is on the path.
  int repetitionFloor = NO_REPETITION_FLOOR;
  int gamePly = 0;
  int pieceCount[2] = {};
  int materialWeight[2] = {};
  // [file + 1][side], relative ranks; entries 0 and 9 are sentinels
  int pawnRear[10][2] = {};
  int pawnFront[10][2] = {};
  // the running sums (White minus Black) of material and piece-square values
  int16_t scoreOpening = 0;
  int16_t scoreEndgame = 0;
  uint64_t hashKey = 0;
  uint64_t keyHistory[KEY_HISTORY_SIZE] = {};
  // Castling by rook. castleRook holds the square of each right's rook, by
  // castleIndex (the corners in standard chess); castleKeep the rights that
  // survive a move from or to a square: a right stands while its king and
  // its rook are home. freeCastling: some right's king or rook stands off
  // the standard squares, so castling takes the general rule of Chess960;
  // otherwise the standard squares' own code gives the same moves.
  uint8_t castleRook[4] = {H1, A1, H8, A8};
  uint8_t castleKeep[128] = {};
  bool freeCastling = false;
  // The variant's rules for reading and writing: FEN castling fields in both
  // Chess960 forms, rights checked against the board, castles written as the
  // king taking its own rook. The front end sets it; setting up a position
  // keeps it.
  bool chess960 = false;

  bool operator==(const Position&) const = default;

  PlyRecord& currentRecord() { return plyStack[ply + PLY_STACK_BASE]; }
  const PlyRecord& currentRecord() const { return plyStack[ply + PLY_STACK_BASE]; }
  PlyRecord& previousRecord() { return plyStack[ply + PLY_STACK_BASE - 1]; }
  const PlyRecord& previousRecord() const { return plyStack[ply + PLY_STACK_BASE - 1]; }
  int kingSquare(int side) const { return pieceList[side].square[kingSlot[side]]; }

  // ---- set-up (position.cpp, gameboard.cpp, fen.cpp) ------------------------
  bool pieceValueGreater(int a, int b) const;
  void setupInitialPosition();
  void resetBoard();
  void initPawnFiles();
  inline void updatePawnFile(int file, int side);
  // the initial position with its running sums, key and game ply count
  void resetGameBoard();
  // plays a legal move of the side to move for good; the recount stays in the
  // running sums whether or not it agrees
  ScoreCheck makeGameMove(Move move);
  // A FEN is parsed into a copy of the position and taken only when it is
  // complete and describes a position fit to search.
  bool setPosition(const std::string& fen);
  bool parseFen(const std::string& text);
  bool rebuildPieceLists();
  std::string fenString() const;

  // ---- running sums (psqt.cpp) ----------------------------------------------
  void recomputeScores();
  void updateScoresForMove(Move move);
  int gamePhase() const;
  // opening and endgame sums (White minus Black) blended by the game phase,
  // from the point of view of side
  int blendByPhase(int opening, int endgame, int side) const;
  int fastEval(int side) const;
  // copy the running sums into the current ply record
  void saveScores();

  // ---- the key (zobrist.cpp) ------------------------------------------------
  uint64_t computeHashKey() const;
  // hashKey = computeHashKey(), after the position was set up anew
  void refreshHashKey();

  // ---- make and unmake (makemove.cpp) -----------------------------------------
  void makeMove(Move move);
  void unmakeMove(Move move);
  void makeNullMove();
  void unmakeNullMove();
  NullMoveUndo makeSearchNullMove();
  void unmakeSearchNullMove(const NullMoveUndo& undo);

  // ---- generation (movegen.cpp) and ordering (ordering.cpp) -------------------
  int generateMoves(Move* list) const;
  // captures and queen promotions, scored and sorted by descending score
  int generateCaptures(Move* list);
  // the same moves in generation order, unscored
  int generateCapturesInOrder(Move* list) const;
  void scoreCaptures(Move* list, int n);
  int quickCaptureScore(Move m) const;
  // best may be NO_MOVE; the killers of this ply and the counters order the quiet moves
  void scoreMoves(Move* list, int n, Move best, const MoveHistory& history);
  // a quiet move of the side to move cut off: it becomes the first killer of
  // the ply (unless it is one already) and its counter grows
  void rememberQuietCutoff(Move move, int depth, MoveHistory& history) const;

  // ---- attacks and legality (attacks.cpp, legality.cpp) ------------------------
  // inline: the exchange evaluation asks it for every sliding attacker
  inline bool isPathClear(int a, int b) const;
  bool isAttacked(int square, int bySide) const;
  bool isLineSafe(int from, int king, LineKind lineKind) const;
  // called right after makeMove(move); inCheck = the mover was in check before
  bool isLegal(Move move, bool inCheck) const;
  // the side to move's king is attacked
  bool sideToMoveInCheck() const;
  // The same answer told from the last move made: the piece that arrived
  // attacks the king, or the square it left opens a line of its side onto the
  // king. Castling, en passant, promotions and null moves take the full test.
  // Needs the position before the last move to be legal (its side not to
  // move not in check), as it is everywhere below the root's own moves.
  bool lastMoveGivesCheck() const;
  void watchKing(KingWatch& watch) const;
  // Whether a move of generateMoves would pass isLegal once made, decided
  // without making it. Not for en-passant captures: they keep make, test and
  // unmake. A king step in check lifts the king off the board for a moment.
  bool isLegalUnmade(Move move, const KingWatch& watch);
  // The legal moves of the side to move: generateMoves filtered as isLegal
  // would filter it. En-passant captures are made and unmade, so the
  // caller saves the running scores into the ply record first, as before any
  // make; the position is unchanged afterwards.
  int countLegalMoves();
  // the legal moves of the side to move, in generation order; the running
  // sums go into the current ply record first
  int legalMoves(Move* list);
  // whether move is one of those legal moves (decided on a copy)
  bool isLegalMove(Move move) const;
  // Chess960's castling rule for the right of that number, which the side to
  // move holds, out of check or not: every square the king crosses, its start
  // and end included, unattacked; every square king or rook passes or lands
  // on empty but for the two of them; and no enemy rook or queen on the rank
  // that the castling rook shielded the king's target square from. The
  // generator of free castling and the test of a stored move both ask it.
  bool castlingIsLegal(int right) const;

  // ---- exchange evaluation (see.cpp) ------------------------------------------
  int see(Move move);
  int leastValuableAttacker(int target);
  // a pawn of side that attacks target: its square, or -1
  inline int pawnAttacker(int target, int side) const;
  inline bool seeLosesToPawn(int target, int side, int moverValue, int victimValue) const;

  // ---- perft and the consistency check (perft.cpp, consistency.cpp) ---------------
  // the leaves at depth plies from this position; 0 for depth <= 0
  uint64_t perft(int depth);
  // recomputes the key, both running scores, the piece lists, the counters and
  // the pawn tables from the board and compares them with the kept ones
  bool isConsistent() const;

  // ---- move text (notation.cpp) -------------------------------------------------
  // the square a move is written to: the king's target, or under Chess960
  // the castling rook's square (the king takes its own rook)
  int textTo(Move move, int side) const;
  void moveToText(Move move, int side, char out[6]) const;
  std::string moveText(Move move, int side) const;
  // what short algebraic notation needs to tell the mover from its twins
  std::string disambiguation(Move move) const;
  // a line of moves from this position, each followed by a space, up to its
  // first move that is not legal where it is played: in coordinates, or in
  // the short algebraic form
  std::string pvText(const Move* moves, int length, bool coordinates) const;
  // how many leading moves of the line are legal where they are played
  int legalLineLength(const Move* moves, int length) const;

 private:
  // gameboard.cpp, psqt.cpp, attacks.cpp
  void shiftGameRecords();
  inline void addPacked(int delta);
  bool sliderBehind(int king, int step, bool rookLine, int bySide) const;
  // legality.cpp
  int loneShield(int king, int step, int length, int& between) const;
  bool legalByMaking(Move move, bool inCheck);
  int countListed(const KingWatch& watch);
  template <int Side>
  bool attackedBy(const KingWatch& watch, int sq) const;
  int cellAt(int sq) const;
  template <int Side>
  int pawnMoves(int q, int* targets = nullptr) const;
  template <int Side>
  int stepMoves(int q, int type) const;
  template <int Side>
  int rayMoves(int q, int step) const;
  template <int Side>
  int slidingMoves(int q, int type) const;
  template <int Side>
  int pinnedMoves(int q, int type, int slot, const KingWatch& watch, int& illegal) const;
  template <int Side>
  int countUnchecked(const KingWatch& watch, int& pseudo);
  // makemove.cpp
  void returnToPly(int p, int mover);
  void updatePawnFiles(int piece, int from, int to, int flags, int captured, int mover);
  void shiftPawnFile(int file, int side, int fromRank, int toRank);
  void addPawn(int file, int side, int rank);
  void dropPawn(int file, int side, int rank);
  void captureMovesPawns(int piece, int from, int to, int captured, int mover);
  void captureRestoresPawns(int piece, int from, int to, int captured, int mover);
  template <bool IsPawn>
  void makeQuietMove(int from, int to, int slot, int piece);
  template <bool IsPawn>
  void unmakeQuietMove(const PlyRecord& rec, int to, int slot, int piece);
  void makeCaptureMove(int from, int to, int slot, int piece, int captured);
  void unmakeCaptureMove(const PlyRecord& rec, int to, int slot, int piece);
  [[gnu::noinline]] void makeGeneralMove(Move move);
  [[gnu::noinline]] void unmakeGeneralMove(Move move);
  [[gnu::noinline]] void makeCastleMove(Move move);
  [[gnu::noinline]] void unmakeCastleMove(Move move);
  // movegen.cpp
  bool holdsEnemy(int sq, int enemy) const;
  void genCastling(Move* list, int& count) const;
  void genFreeCastling(Move* list, int& count, int rights) const;
  template <int Side>
  void pawnPass(Move* list, int& count, int slot, int q, int promo, bool quiet) const;
  template <int Side>
  void pawnSteps(Move* list, int& count, int slot, int q, bool doubleStep) const;
  template <int Side>
  void genEnPassant(Move* list, int& count, int slot, int q) const;
  template <int Side>
  void genPawnMoves(Move* list, int& count, int slot, int q) const;
  template <int Side>
  void genPawnCaptures(Move* list, int& count, int slot, int q, uint64_t enemy) const;
  template <int Type>
  void sliderCaptures(Move* list, int& count, int slot, int bit, uint64_t all, uint64_t enemy) const;
  template <int Side>
  int generateAll(Move* list) const;
  template <int Side>
  int generateTactical(Move* list) const;
  // see.cpp
  int exchange(ExchangeAttackers& attackers, int onTarget, int balance, int side);
  // fen.cpp
  void install(const FenFields& f);
  // the standard squares' rooks and keep table (position.cpp)
  void setStandardCastling();
  std::string castlingField() const;
  // notation.cpp
  int fromSquare(Move move, int side) const;
  std::string shortText(Move move) const;
  template <class Visit>
  int walkLegalLine(const Move* moves, int length, Visit visit);
  // ordering.cpp
  int moverPiece(Move m) const;
  int scoreTacticalMove(Move m, int piece);
  template <int Side>
  void scoreMovesOf(Move* list, int n, Move best, const MoveHistory& history);
  // consistency.cpp
  bool listIsConsistent(int side) const;
  bool tailIsConsistent(int side) const;
  bool pawnTablesAreConsistent() const;
  bool rightsAndEnPassantAreConsistent() const;
};

// recompute pawnRear/pawnFront of one file for one side from the board:
// the side's pawns on ranks 2 to 7 of the file as bits, read without a branch
inline void Position::updatePawnFile(int file, int side) {
  const int pawn = makePiece(PAWN, side);
  const uint8_t* cells = board + file;
  unsigned ranks = 0;  // bit r - 1 for a pawn on rank index r (1..6)
  for (int r = 1; r <= 6; r++) ranks |= unsigned(cells[16 * r] == pawn) << (r - 1);
  if (ranks == 0) {
    pawnRear[file + 1][side] = 7;
    pawnFront[file + 1][side] = 0;
    return;
  }
  const int lowest = std::countr_zero(ranks) + 1, highest = int(std::bit_width(ranks));
  pawnRear[file + 1][side] = side == WHITE ? lowest : 7 - highest;
  pawnFront[file + 1][side] = side == WHITE ? highest : 7 - lowest;
}

template <class Greater>
void PieceList::sort(Greater greater) {
  if (count <= 1) return;
  bool exchanged = true;
  while (exchanged) {
    exchanged = false;
    int cur = tail();
    while (cur != head()) {
      int p = prev[cur];
      if (greater(square[cur], square[p])) {
        swapWithPrev(cur);
        exchanged = true;
      } else {
        cur = p;
      }
    }
  }
}
