// Helpers for the rules tests: set a FEN, find a generated move by its
// coordinate text, and take a full snapshot of the position to compare.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "board/attacks.h"
#include "board/fen.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/position.h"
#include "board/psqt.h"
#include "board/zobrist.h"

namespace rules {

inline std::string squareText(int sq) { return {char('a' + fileOf(sq)), char('1' + rankOf(sq))}; }

inline int squareOf(const std::string& text) { return makeSquare(text[0] - 'a', text[1] - '1'); }

// coordinate text of a generated move for the side to move (before it is made)
inline std::string coordinates(Move m) {
  static const char promoLetters[] = " qnrb";
  std::string text = squareText(pieceList[wtm].square[moveSlot(m)]) + squareText(moveTo(m));
  if (movePromo(m)) text += promoLetters[movePromo(m)];
  return text;
}

// kept out of line: inlined into range-for loops it trips a false
// free-nonheap-object warning of GCC 12
[[gnu::noinline]] inline std::vector<Move> pseudoLegalMoves() {
  Move list[MAX_MOVES];
  int n = generateMoves(list, GenMode::Unscored, NO_MOVE);
  return std::vector<Move>(list, list + n);
}

inline std::vector<std::string> moveTexts(const Move* list, int n) {
  std::vector<std::string> texts;
  for (int i = 0; i < n; i++) texts.push_back(coordinates(list[i]));
  return texts;
}

// the generated move with this text, or NO_MOVE
inline Move findMove(const std::string& text) {
  for (Move m : pseudoLegalMoves()) {
    if (coordinates(m) == text) return m;
  }
  return NO_MOVE;
}

// sets the position and saves its scores into the ply record, as every
// searcher does before it makes moves, so snapshots compare cleanly
inline void setFen(const std::string& fen) {
  ply = 0;  // a test that failed inside a tree may have left it higher
  ASSERT_TRUE(setPosition(fen)) << fen;
  saveScores();
}

// makes a generated move as the search does (scores saved, then updated)
inline bool playLegal(Move m) {
  bool inCheck = sideToMoveInCheck();
  saveScores();
  makeMove(m);
  updateScoresForMove(m);
  if (isLegal(m, inCheck)) return true;
  unmakeMove(m);
  return false;
}

// Everything make/unmake must restore. Records above the current ply and
// key-history slots above it are scratch and left out.
struct Snapshot {
  uint8_t board[BOARD_CELLS];
  PieceList lists[2];
  PieceRef kings[2];
  int wtm, ply;
  PlyRecord records[PLY_STACK_SIZE];
  int recordCount;
  uint16_t reversibleCount;
  int repetitionFloor;
  int pieceCount[2], materialWeight[2];
  int pawnRear[10][2], pawnFront[10][2];
  uint64_t hashKey;
  int16_t scoreOpening, scoreEndgame;

  static Snapshot take() {
    Snapshot s;
    std::memset(&s, 0, sizeof s);
    std::memcpy(s.board, ::board, sizeof s.board);
    std::memcpy(s.lists, pieceList, sizeof s.lists);
    std::memcpy(s.kings, kingRef, sizeof s.kings);
    s.wtm = ::wtm;
    s.ply = ::ply;
    s.recordCount = ::ply + PLY_STACK_BASE + 1;
    std::memcpy(s.records, plyStack, sizeof(PlyRecord) * size_t(s.recordCount));
    s.reversibleCount = ::reversibleCount;
    s.repetitionFloor = ::repetitionFloor;
    std::memcpy(s.pieceCount, ::pieceCount, sizeof s.pieceCount);
    std::memcpy(s.materialWeight, ::materialWeight, sizeof s.materialWeight);
    std::memcpy(s.pawnRear, ::pawnRear, sizeof s.pawnRear);
    std::memcpy(s.pawnFront, ::pawnFront, sizeof s.pawnFront);
    s.hashKey = ::hashKey;
    s.scoreOpening = ::scoreOpening;
    s.scoreEndgame = ::scoreEndgame;
    return s;
  }

  // names the first part that differs, or "" when all agree
  std::string differenceFrom(const Snapshot& o) const {
    if (std::memcmp(board, o.board, sizeof board)) return "board";
    for (int side = 0; side < 2; side++) {
      const PieceList &a = lists[side], &b = o.lists[side];
      if (a.size != b.size || a.count != b.count) return "list size or count";
      if (std::memcmp(a.next, b.next, sizeof a.next) || std::memcmp(a.prev, b.prev, sizeof a.prev))
        return "list links";
      if (std::memcmp(a.square, b.square, sizeof a.square)) return "list squares";
      if (kings[side].index != o.kings[side].index || kings[side].list != o.kings[side].list)
        return "king ref";
    }
    if (wtm != o.wtm || ply != o.ply) return "side or ply";
    for (int i = 0; i < recordCount; i++) {
      const PlyRecord &a = records[i], &b = o.records[i];
      if (a.castle != b.castle || a.epFile != b.epFile || a.to != b.to || a.from != b.from ||
          a.captured != b.captured || a.savedReversible != b.savedReversible ||
          a.savedOpening != b.savedOpening || a.savedEndgame != b.savedEndgame)
        return "ply record " + std::to_string(i);
    }
    if (reversibleCount != o.reversibleCount) return "reversible count";
    if (repetitionFloor != o.repetitionFloor) return "repetition floor";
    if (std::memcmp(pieceCount, o.pieceCount, sizeof pieceCount)) return "piece count";
    if (std::memcmp(materialWeight, o.materialWeight, sizeof materialWeight)) return "material weight";
    if (std::memcmp(pawnRear, o.pawnRear, sizeof pawnRear) ||
        std::memcmp(pawnFront, o.pawnFront, sizeof pawnFront))
      return "pawn files";
    if (hashKey != o.hashKey) return "hash key";
    if (scoreOpening != o.scoreOpening || scoreEndgame != o.scoreEndgame) return "scores";
    return "";
  }
};

}  // namespace rules
