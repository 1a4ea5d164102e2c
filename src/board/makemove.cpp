#include "board/makemove.h"

#include "board/position.h"
#include "board/psqt.h"
#include "board/zobrist.h"

// Make and unmake work on local copies of the globals and write them back once: the
// board and lists are bytes, and every byte store would otherwise force the
// compiler to reload ply, wtm and the key.

// the last step of every unmake: the ply, the side and the running sums
// saved in the record we return to
inline void Position::returnToPly(int p, int mover) {
  const PlyRecord& back = plyStack[p + PLY_STACK_BASE];
  scoreOpening = back.savedOpening;
  scoreEndgame = back.savedEndgame;
  ply = p;
  wtm = mover;
}

namespace {

constexpr int DOUBLE_STEP = 32;
constexpr int CLOCK_TOP = UINT16_MAX;  // the fifty-move count stays here rather than wrap to 0
constexpr int PAWN_STEP = 16;

// the promotion field gives the new type: queen, knight, rook, bishop
constexpr int promotionType[5] = {NO_TYPE, QUEEN, KNIGHT, ROOK, BISHOP};

inline int findSlot(const PieceList& list, int sq) {
  for (int s = list.tail(); s != 0; s = list.prev[s]) {
    if (list.square[s] == sq) return s;
  }
  return 0;
}

}  // namespace

// piece: the moving piece as it stands after the change.
inline void Position::updatePawnFiles(int piece, int from, int to, int flags, int captured, int mover) {
  if (pieceType(piece) == PAWN) {
    updatePawnFile(fileOf(to), mover);
    if (flags != 0) updatePawnFile(fileOf(from), mover);
  } else if (flags & FLAG_PROMO_MASK) {
    updatePawnFile(fileOf(to), mover);
    updatePawnFile(fileOf(from), mover);
  }
  if (pieceType(captured) == PAWN || (flags & FLAG_EP_BIT)) updatePawnFile(fileOf(to), mover ^ 1);
}

// A push moves one pawn up its file with no pawn of its side in between (the
// squares it crosses are empty), so only an end of the file's span can move.
inline void Position::shiftPawnFile(int file, int side, int fromRank, int toRank) {
  int& rear = pawnRear[file + 1][side];
  int& front = pawnFront[file + 1][side];
  if (rear == fromRank) rear = toRank;
  if (front == fromRank) front = toRank;
}

namespace {

inline int relativeRank(int sq, int side) { return side == WHITE ? rankOf(sq) : rankOf(A8) - rankOf(sq); }

}  // namespace

// A pawn arriving on a file widens its side's span there; an empty file
// (rear 7, front 0) takes the pawn's rank as both ends.
inline void Position::addPawn(int file, int side, int rank) {
  int& rear = pawnRear[file + 1][side];
  int& front = pawnFront[file + 1][side];
  rear = rank < rear ? rank : rear;
  front = rank > front ? rank : front;
}

// A pawn leaving its file: inside the span nothing moves, a lone pawn empties
// the file, and only an end with more pawns behind it takes a look at the
// board (which no longer holds the pawn).
inline void Position::dropPawn(int file, int side, int rank) {
  int& rear = pawnRear[file + 1][side];
  int& front = pawnFront[file + 1][side];
  if (rank != rear && rank != front) return;
  if (rear == front) {
    rear = 7;
    front = 0;
    return;
  }
  updatePawnFile(file, side);
}

// The spans a plain capture changes, as updatePawnFiles would recompute
// them: the capturing pawn changes file, a pawn taken leaves its file.
inline void Position::captureMovesPawns(int piece, int from, int to, int captured, int mover) {
  if (pieceType(piece) == PAWN) {
    dropPawn(fileOf(from), mover, relativeRank(from, mover));
    addPawn(fileOf(to), mover, relativeRank(to, mover));
  }
  if (pieceType(captured) == PAWN) dropPawn(fileOf(to), mover ^ 1, relativeRank(to, mover ^ 1));
}

// the mirror of captureMovesPawns, with the board already put back
inline void Position::captureRestoresPawns(int piece, int from, int to, int captured, int mover) {
  if (pieceType(piece) == PAWN) {
    dropPawn(fileOf(to), mover, relativeRank(to, mover));
    addPawn(fileOf(from), mover, relativeRank(from, mover));
  }
  if (pieceType(captured) == PAWN) addPawn(fileOf(to), mover ^ 1, relativeRank(to, mover ^ 1));
}

// A quiet move: no victim, no promotion, no rook beside it. Most moves in
// the tree are of this kind, and with so few live values nothing spills.
// A piece keeps the pawn files and may cost castling rights; a pawn push
// resets the clock, may open an en-passant file and moves in its file's span.
template <bool IsPawn>
inline void Position::makeQuietMove(int from, int to, int slot, int piece) {
  // every load comes before the first byte store, which could alias them
  const int mover = wtm, newPly = ply + 1;
  PlyRecord* const records = plyStack + PLY_STACK_BASE + ply;
  const int oldCastle = records[0].castle, oldEp = records[0].epFile;
  const uint64_t oldKey = hashKey;
  const int oldClock = reversibleCount;
  uint64_t key = oldKey ^ pieceKey(piece, from) ^ pieceKey(piece, to);
  int clock = IsPawn ? 0 : oldClock + (oldClock < CLOCK_TOP), castle = oldCastle, epFile = 0;
  if (!IsPawn && castle != 0) {
    castle &= castleKeep[from] & castleKeep[to];
    if (castle != oldCastle) key ^= castleKey(castle) ^ castleKey(oldCastle);
  }
  if (IsPawn && (to - from == DOUBLE_STEP || from - to == DOUBLE_STEP)) {
    const int enemyPawn = makePiece(PAWN, mover ^ 1);
    if (board[to + 1] == enemyPawn || board[to - 1] == enemyPawn) epFile = fileOf(to) + 1;
  }
  if ((oldEp | epFile) != 0) key ^= enPassantKey(oldEp) ^ enPassantKey(epFile);
  keyHistory[GAME_KEYS - 1 + newPly] = oldKey;
  hashKey = ~key;
  reversibleCount = uint16_t(clock);
  ply = newPly;
  wtm = mover ^ 1;
  PlyRecord& rec = records[1];
  rec.savedReversible = uint16_t(oldClock);
  rec.captured = EMPTY;
  rec.from = uint8_t(from);
  rec.to = uint8_t(to);
  rec.castle = uint8_t(castle);
  rec.epFile = uint8_t(epFile);
  board[to] = uint8_t(piece);
  board[from] = EMPTY;
  pieceList[mover].square[slot] = uint8_t(to);
  if (IsPawn) shiftPawnFile(fileOf(to), mover, relativeRank(from, mover), relativeRank(to, mover));
}

// the mirror of makeQuietMove
template <bool IsPawn>
inline void Position::unmakeQuietMove(const PlyRecord& rec, int to, int slot, int piece) {
  const int p = ply, mover = wtm ^ 1, from = rec.from;
  pieceList[mover].square[slot] = uint8_t(from);
  board[from] = uint8_t(piece);
  board[to] = EMPTY;
  hashKey = keyHistory[GAME_KEYS - 1 + p];
  reversibleCount = rec.savedReversible;
  returnToPly(p - 1, mover);
  if (IsPawn) shiftPawnFile(fileOf(to), mover, relativeRank(to, mover), relativeRank(from, mover));
}

// A plain capture: one victim on the to-square, no promotion. Nearly every
// move of the quiescence search is one; the clock starts again, no
// en-passant file opens, and only a pawn's files can change.
inline void Position::makeCaptureMove(int from, int to, int slot, int piece, int captured) {
  const int mover = wtm, opp = mover ^ 1, newPly = ply + 1;
  PlyRecord* const records = plyStack + PLY_STACK_BASE + ply;
  const int oldCastle = records[0].castle, oldEp = records[0].epFile;
  const uint64_t oldKey = hashKey;
  uint64_t key = oldKey ^ pieceKey(piece, from) ^ pieceKey(piece, to) ^ pieceKey(captured, to);
  int castle = oldCastle;
  if (castle != 0) {
    castle &= castleKeep[from] & castleKeep[to];
    if (castle != oldCastle) key ^= castleKey(castle) ^ castleKey(oldCastle);
  }
  if (oldEp != 0) key ^= enPassantKey(oldEp) ^ enPassantKey(0);
  PlyRecord& rec = records[1];
  rec.savedReversible = reversibleCount;
  rec.captured = uint8_t(captured);
  rec.from = uint8_t(from);
  rec.to = uint8_t(to);
  rec.castle = uint8_t(castle);
  rec.epFile = 0;
  PieceList& enemies = pieceList[opp];
  const int victimSlot = findSlot(enemies, to);
  rec.capturedSlot = uint8_t(victimSlot);
  if (victimSlot != 0) enemies.unlink(victimSlot);
  materialWeight[opp] -= pieceWeight[pieceType(captured)];
  pieceCount[opp]--;
  board[to] = uint8_t(piece);
  board[from] = EMPTY;
  pieceList[mover].square[slot] = uint8_t(to);
  keyHistory[GAME_KEYS - 1 + newPly] = oldKey;
  hashKey = ~key;
  captureMovesPawns(piece, from, to, captured, mover);
  reversibleCount = 0;
  ply = newPly;
  wtm = opp;
}

// the mirror of makeCaptureMove
inline void Position::unmakeCaptureMove(const PlyRecord& rec, int to, int slot, int piece) {
  const int p = ply, mover = wtm ^ 1, opp = mover ^ 1, from = rec.from, captured = rec.captured;
  pieceList[mover].square[slot] = uint8_t(from);
  board[from] = uint8_t(piece);
  board[to] = uint8_t(captured);
  hashKey = keyHistory[GAME_KEYS - 1 + p];
  reversibleCount = rec.savedReversible;
  materialWeight[opp] += pieceWeight[pieceType(captured)];
  pieceList[opp].relink(rec.capturedSlot);
  pieceCount[opp]++;
  captureRestoresPawns(piece, from, to, captured, mover);
  returnToPly(p - 1, mover);
}

[[gnu::noinline]] void Position::makeGeneralMove(Move move) {
  if (isCastling(move)) {
    makeCastleMove(move);
    return;
  }
  const int to = moveTo(move), slot = moveSlot(move), flags = moveFlags(move);
  const int mover = wtm, opp = mover ^ 1;
  const int newPly = ply + 1;
  PlyRecord& old = plyStack[newPly + PLY_STACK_BASE - 1];
  PlyRecord& rec = plyStack[newPly + PLY_STACK_BASE];
  PieceList& list = pieceList[mover];
  const int from = list.square[slot];
  const int piece = board[from];
  const int captured = board[to];
  const int oldCastle = old.castle, oldEp = old.epFile;
  const uint64_t oldKey = hashKey;
  int clock = reversibleCount + (reversibleCount < CLOCK_TOP);

  // the record of what the move leaves and destroys
  rec.savedReversible = reversibleCount;
  rec.captured = uint8_t(captured);
  rec.from = uint8_t(from);
  rec.to = uint8_t(to);

  // the victim leaves its list, then the rights a king or rook loses
  uint64_t key = oldKey;
  if (flags & FLAG_CAPTURE) {
    int victim = to;
    if (flags & FLAG_EP_BIT) {
      victim = mover == WHITE ? to - PAWN_STEP : to + PAWN_STEP;
      materialWeight[opp] -= pieceWeight[PAWN];
      key ^= pieceKey(makePiece(PAWN, opp), victim);
    } else {
      materialWeight[opp] -= pieceWeight[pieceType(captured)];
      key ^= pieceKey(captured, to);
    }
    PieceList& enemies = pieceList[opp];
    int victimSlot = findSlot(enemies, victim);
    rec.capturedSlot = uint8_t(victimSlot);
    if (victimSlot != 0) enemies.unlink(victimSlot);
    clock = 0;
    pieceCount[opp]--;
  }
  int castle = oldCastle;
  if (castle != 0) {
    castle &= castleKeep[from] & castleKeep[to];
    if (castle != oldCastle) key ^= castleKey(castle) ^ castleKey(oldCastle);
  }
  rec.castle = uint8_t(castle);

  // en-passant file (only with an enemy pawn beside), pawn extras
  int epFile = 0;
  if (pieceType(piece) == PAWN) {
    clock = 0;
    if (to - from == DOUBLE_STEP || from - to == DOUBLE_STEP) {
      int enemyPawn = makePiece(PAWN, opp);
      if (board[to + 1] == enemyPawn || board[to - 1] == enemyPawn) epFile = fileOf(to) + 1;
    } else if (flags & FLAG_EP_BIT) {
      board[mover == WHITE ? to - PAWN_STEP : to + PAWN_STEP] = EMPTY;
    }
  }
  rec.epFile = uint8_t(epFile);
  if ((oldEp | epFile) != 0) key ^= enPassantKey(oldEp) ^ enPassantKey(epFile);

  // the piece itself, promoted if need be
  int arriving = piece;
  if (flags & FLAG_PROMO_MASK) {
    int newType = promotionType[flags & FLAG_PROMO_MASK];
    arriving = makePiece(newType, mover);
    materialWeight[mover] += pieceWeight[newType] - pieceWeight[PAWN];
    rec.promoPrev = list.prev[slot];
    list.moveAfter(slot, kingSlot[mover]);
    clock = 0;
  }
  board[to] = uint8_t(arriving);
  board[from] = EMPTY;
  list.square[slot] = uint8_t(to);

  // keys (no key for the side: all bits flip), pawn files, side to move
  keyHistory[GAME_KEYS - 1 + newPly] = oldKey;
  hashKey = ~(key ^ pieceKey(piece, from) ^ pieceKey(arriving, to));
  updatePawnFiles(arriving, from, to, flags, captured, mover);
  reversibleCount = uint16_t(clock);
  ply = newPly;
  wtm = opp;
}

[[gnu::noinline]] void Position::unmakeGeneralMove(Move move) {
  if (isCastling(move)) {
    unmakeCastleMove(move);
    return;
  }
  const int p = ply;
  const PlyRecord& rec = plyStack[p + PLY_STACK_BASE];
  const int mover = wtm ^ 1, opp = mover ^ 1;
  const int to = moveTo(move), slot = moveSlot(move), flags = moveFlags(move);
  const int from = rec.from, captured = rec.captured;
  PieceList& list = pieceList[mover];

  // the piece goes home, the victim's square gets its code back
  list.square[slot] = uint8_t(from);
  const int piece = (flags & FLAG_PROMO_MASK) ? makePiece(PAWN, mover) : board[to];
  board[from] = uint8_t(piece);
  board[to] = uint8_t(captured);
  hashKey = keyHistory[GAME_KEYS - 1 + p];
  reversibleCount = rec.savedReversible;

  // the victim relinks at its old place
  if (flags & FLAG_CAPTURE) {
    PieceList& enemies = pieceList[opp];
    if (flags & FLAG_EP_BIT) {
      materialWeight[opp] += pieceWeight[PAWN];
      int victim = mover == WHITE ? to - PAWN_STEP : to + PAWN_STEP;
      board[victim] = uint8_t(makePiece(PAWN, opp));
      enemies.square[rec.capturedSlot] = uint8_t(victim);
    } else {
      materialWeight[opp] += pieceWeight[pieceType(captured)];
    }
    enemies.relink(rec.capturedSlot);
    pieceCount[opp]++;
  }

  if (flags & FLAG_PROMO_MASK) {
    list.moveAfter(slot, rec.promoPrev);
    materialWeight[mover] += pieceWeight[PAWN] - pieceWeight[promotionType[flags & FLAG_PROMO_MASK]];
  }

  updatePawnFiles(piece, from, to, flags, captured, mover);
  returnToPly(p - 1, mover);
}

// Castling: king and rook both leave before either lands, since under
// Chess960 each may land on the other's square or stay where it is. The king
// leaving its square costs the side both rights.
[[gnu::noinline]] void Position::makeCastleMove(Move move) {
  const int kingTo = moveTo(move), slot = moveSlot(move);
  const bool kingSide = moveFlags(move) == FLAG_CASTLE_KING;
  const int mover = wtm, newPly = ply + 1;
  PlyRecord* const records = plyStack + PLY_STACK_BASE + ply;
  PieceList& list = pieceList[mover];
  const int kingFrom = list.square[slot];
  const int rookFrom = castleRook[castleIndex(mover, kingSide)];
  const int rookTo = castleRookTarget(mover, kingSide);
  const int rookSlot = findSlot(list, rookFrom);
  const int king = makePiece(KING, mover), rook = makePiece(ROOK, mover);
  const int oldCastle = records[0].castle, oldEp = records[0].epFile;
  const uint64_t oldKey = hashKey;
  const int castle = oldCastle & castleKeep[kingFrom];
  uint64_t key = oldKey ^ pieceKey(king, kingFrom) ^ pieceKey(king, kingTo) ^ pieceKey(rook, rookFrom) ^
                 pieceKey(rook, rookTo) ^ castleKey(castle) ^ castleKey(oldCastle);
  if (oldEp != 0) key ^= enPassantKey(oldEp) ^ enPassantKey(0);
  PlyRecord& rec = records[1];
  rec.savedReversible = reversibleCount;
  rec.captured = EMPTY;
  rec.from = uint8_t(kingFrom);
  rec.to = uint8_t(kingTo);
  rec.rookSlot = uint8_t(rookSlot);
  rec.castle = uint8_t(castle);
  rec.epFile = 0;
  board[kingFrom] = EMPTY;
  board[rookFrom] = EMPTY;
  board[kingTo] = uint8_t(king);
  board[rookTo] = uint8_t(rook);
  list.square[slot] = uint8_t(kingTo);
  list.square[rookSlot] = uint8_t(rookTo);
  keyHistory[GAME_KEYS - 1 + newPly] = oldKey;
  hashKey = ~key;
  reversibleCount = uint16_t(reversibleCount + (reversibleCount < CLOCK_TOP));
  ply = newPly;
  wtm = mover ^ 1;
}

[[gnu::noinline]] void Position::unmakeCastleMove(Move move) {
  const int p = ply, mover = wtm ^ 1;
  const PlyRecord& rec = plyStack[p + PLY_STACK_BASE];
  const bool kingSide = moveFlags(move) == FLAG_CASTLE_KING;
  PieceList& list = pieceList[mover];
  const int kingFrom = rec.from, kingTo = rec.to;
  const int rookFrom = castleRook[castleIndex(mover, kingSide)];
  const int rookTo = castleRookTarget(mover, kingSide);
  board[kingTo] = EMPTY;
  board[rookTo] = EMPTY;
  board[kingFrom] = uint8_t(makePiece(KING, mover));
  board[rookFrom] = uint8_t(makePiece(ROOK, mover));
  list.square[moveSlot(move)] = uint8_t(kingFrom);
  list.square[rec.rookSlot] = uint8_t(rookFrom);
  hashKey = keyHistory[GAME_KEYS - 1 + p];
  reversibleCount = rec.savedReversible;
  returnToPly(p - 1, mover);
}

void Position::makeMove(Move move) {
  const int to = moveTo(move), slot = moveSlot(move);
  const int from = pieceList[wtm].square[slot];
  const int piece = board[from];
  const int captured = board[to], flags = moveFlags(move);
  if (flags == 0 && captured == EMPTY) {
    if (pieceType(piece) == PAWN)
      makeQuietMove<true>(from, to, slot, piece);
    else
      makeQuietMove<false>(from, to, slot, piece);
    return;
  }
  if (flags == FLAG_CAPTURE) {
    makeCaptureMove(from, to, slot, piece, captured);
    return;
  }
  makeGeneralMove(move);
}

void Position::unmakeMove(Move move) {
  const PlyRecord& rec = plyStack[ply + PLY_STACK_BASE];
  const int to = moveTo(move), piece = board[to];
  const int flags = moveFlags(move);
  if (flags == 0 && rec.captured == EMPTY) {
    if (pieceType(piece) == PAWN)
      unmakeQuietMove<true>(rec, to, moveSlot(move), piece);
    else
      unmakeQuietMove<false>(rec, to, moveSlot(move), piece);
    return;
  }
  if (flags == FLAG_CAPTURE) {
    unmakeCaptureMove(rec, to, moveSlot(move), piece);
    return;
  }
  unmakeGeneralMove(move);
}

void Position::makeNullMove() {
  wtm ^= 1;
  PlyRecord& rec = currentRecord();
  PlyRecord& next = plyStack[ply + PLY_STACK_BASE + 1];
  next = rec;
  rec.to = NULL_MOVE_MARK;
  next.epFile = 0;
  ply++;
  hashKey = ~hashKey;
  keyHistory[GAME_KEYS - 1 + ply] = hashKey;
}

void Position::unmakeNullMove() {
  wtm ^= 1;
  hashKey = ~hashKey;
  ply--;
}

NullMoveUndo Position::makeSearchNullMove() {
  const PlyRecord& record = currentRecord();
  const NullMoveUndo undo{repetitionFloor, record.epFile, record.to};
  makeNullMove();
  repetitionFloor = ply;
  // the complemented key still holds the en-passant square the null move removed
  if (undo.epFile != 0) refreshHashKey();
  return undo;
}

void Position::unmakeSearchNullMove(const NullMoveUndo& undo) {
  unmakeNullMove();
  repetitionFloor = undo.repetitionFloor;
  PlyRecord& record = currentRecord();
  record.to = undo.to;
  record.epFile = undo.epFile;
  if (undo.epFile != 0) refreshHashKey();
}
