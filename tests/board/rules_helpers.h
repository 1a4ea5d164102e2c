// Helpers for the rules tests: set a FEN, find a generated move by its
// coordinate text, and compare two positions field by field, so that a
// failure names what differs.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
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
inline std::string coordinates(const Position& pos, Move m) {
  static const char promoLetters[] = " qnrb";
  std::string text = squareText(pos.pieceList[pos.wtm].square[moveSlot(m)]) + squareText(moveTo(m));
  if (movePromo(m)) text += promoLetters[movePromo(m)];
  return text;
}

// kept out of line: inlined into range-for loops it trips a false
// free-nonheap-object warning of GCC 12
[[gnu::noinline]] inline std::vector<Move> pseudoLegalMoves(const Position& pos) {
  Move list[MAX_MOVES];
  int n = pos.generateMoves(list);
  return std::vector<Move>(list, list + n);
}

inline std::vector<std::string> moveTexts(const Position& pos, const Move* list, int n) {
  std::vector<std::string> texts;
  for (int i = 0; i < n; i++) texts.push_back(coordinates(pos, list[i]));
  return texts;
}

// the generated move with this text, or NO_MOVE
inline Move findMove(const Position& pos, const std::string& text) {
  for (Move m : pseudoLegalMoves(pos)) {
    if (coordinates(pos, m) == text) return m;
  }
  return NO_MOVE;
}

// sets the position and saves its scores into the ply record, as every
// searcher does before it makes moves, so copies compare cleanly
inline void setFen(Position& pos, const std::string& fen) {
  pos.ply = 0;  // a test that failed inside a tree may have left it higher
  ASSERT_TRUE(pos.setPosition(fen)) << fen;
  pos.saveScores();
}

// makes a generated move as the search does (scores saved, then updated)
inline bool playLegal(Position& pos, Move m) {
  bool inCheck = pos.sideToMoveInCheck();
  pos.saveScores();
  pos.makeMove(m);
  pos.updateScoresForMove(m);
  if (pos.isLegal(m, inCheck)) return true;
  pos.unmakeMove(m);
  return false;
}

// What two positions are compared on. Make and unmake leave the ply records
// above the current ply and the key-history slots above it as scratch, so
// what unmake must restore is the live part; a copy must hold the whole.
enum class Scope { Live, Whole };

// the last ply record and key-history slot that are live at this ply
inline int lastLiveRecord(const Position& pos) { return pos.ply + PLY_STACK_BASE; }
inline int lastLiveKey(const Position& pos) { return GAME_KEYS - 1 + pos.ply; }

// Every field in which a and b differ, each named from its field down to the
// array entry and member ("plyStack[6].epFile"), in the order of the class.
// Nothing when they agree. With Scope::Live the scratch above the current
// ply of either is left out.
inline std::vector<std::string> differingFields(const Position& a, const Position& b,
                                                Scope scope = Scope::Live) {
  std::vector<std::string> out;
  // field[i].member[j], written out only for a difference; -1 and nullptr leave parts out
  auto note = [&out](bool differs, const char* field, int i = -1, const char* member = nullptr, int j = -1) {
    if (!differs) return;
    // appended piece by piece: GCC 12's overlap warning misreads "[" + text
    std::string name = field;
    const auto index = [&name](int k) {
      name += '[';
      name += std::to_string(k);
      name += ']';
    };
    if (i >= 0) index(i);
    if (member) {
      name += '.';
      name += member;
    }
    if (j >= 0) index(j);
    out.push_back(name);
  };
  for (int i = 0; i < BOARD_CELLS; i++) note(a.board[i] != b.board[i], "board", i);
  for (int side = BLACK; side <= WHITE; side++) {
    const PieceList &p = a.pieceList[side], &q = b.pieceList[side];
    for (int i = 0; i < int(std::size(p.square)); i++)
      note(p.square[i] != q.square[i], "pieceList", side, "square", i);
    for (int i = 0; i < int(std::size(p.next)); i++)
      note(p.next[i] != q.next[i], "pieceList", side, "next", i);
    for (int i = 0; i < int(std::size(p.prev)); i++)
      note(p.prev[i] != q.prev[i], "pieceList", side, "prev", i);
    note(p.size != q.size, "pieceList", side, "size");
    note(p.count != q.count, "pieceList", side, "count");
    note(a.kingSlot[side] != b.kingSlot[side], "kingSlot", side);
  }
  note(a.wtm != b.wtm, "wtm");
  const int records =
      scope == Scope::Whole ? PLY_STACK_SIZE - 1 : std::min(lastLiveRecord(a), lastLiveRecord(b));
  for (int i = 0; i <= records && i < PLY_STACK_SIZE; i++) {
    const PlyRecord &r = a.plyStack[i], &s = b.plyStack[i];
    const size_t named = out.size();
    note(r.captured != s.captured, "plyStack", i, "captured");
    note(r.capturedSlot != s.capturedSlot, "plyStack", i, "capturedSlot");
    note(r.from != s.from, "plyStack", i, "from");
    note(r.castle != s.castle, "plyStack", i, "castle");
    note(r.rookSlot != s.rookSlot, "plyStack", i, "rookSlot");
    note(r.epFile != s.epFile, "plyStack", i, "epFile");
    note(r.promoPrev != s.promoPrev, "plyStack", i, "promoPrev");
    note(r.savedReversible != s.savedReversible, "plyStack", i, "savedReversible");
    note(r.to != s.to, "plyStack", i, "to");
    note(r.savedOpening != s.savedOpening, "plyStack", i, "savedOpening");
    note(r.savedEndgame != s.savedEndgame, "plyStack", i, "savedEndgame");
    // a member added to the record and left out above still shows here
    note(r != s && out.size() == named, "plyStack", i);
  }
  note(a.ply != b.ply, "ply");
  note(a.reversibleCount != b.reversibleCount, "reversibleCount");
  note(a.repetitionFloor != b.repetitionFloor, "repetitionFloor");
  note(a.gamePly != b.gamePly, "gamePly");
  for (int side = BLACK; side <= WHITE; side++) {
    note(a.pieceCount[side] != b.pieceCount[side], "pieceCount", side);
    note(a.materialWeight[side] != b.materialWeight[side], "materialWeight", side);
  }
  for (int f = 0; f < 10; f++)
    for (int side = BLACK; side <= WHITE; side++) {
      note(a.pawnRear[f][side] != b.pawnRear[f][side], "pawnRear", f, nullptr, side);
      note(a.pawnFront[f][side] != b.pawnFront[f][side], "pawnFront", f, nullptr, side);
    }
  note(a.scoreOpening != b.scoreOpening, "scoreOpening");
  note(a.scoreEndgame != b.scoreEndgame, "scoreEndgame");
  note(a.hashKey != b.hashKey, "hashKey");
  const int keys = scope == Scope::Whole ? KEY_HISTORY_SIZE - 1 : std::min(lastLiveKey(a), lastLiveKey(b));
  for (int i = 0; i <= keys && i < KEY_HISTORY_SIZE; i++)
    note(a.keyHistory[i] != b.keyHistory[i], "keyHistory", i);
  for (int i = 0; i < 4; i++) note(a.castleRook[i] != b.castleRook[i], "castleRook", i);
  for (int i = 0; i < 128; i++) note(a.castleKeep[i] != b.castleKeep[i], "castleKeep", i);
  note(a.freeCastling != b.freeCastling, "freeCastling");
  note(a.chess960 != b.chess960, "chess960");
  return out;
}

// the position with its scratch (records and key slots above the current
// ply) zeroed, for comparing the live part with ==
inline Position liveState(const Position& pos) {
  Position live = pos;
  for (int i = lastLiveRecord(pos) + 1; i < PLY_STACK_SIZE; i++) live.plyStack[i] = PlyRecord{};
  for (int i = lastLiveKey(pos) + 1; i < KEY_HISTORY_SIZE; i++) live.keyHistory[i] = 0;
  return live;
}

// The two agree in every field of the scope, both by == and by the named
// comparison; a failure lists the differing fields (the first few dozen).
inline ::testing::AssertionResult samePosition(const Position& expected, const Position& actual,
                                               Scope scope = Scope::Live) {
  const bool equal = scope == Scope::Whole ? expected == actual : liveState(expected) == liveState(actual);
  const std::vector<std::string> fields = differingFields(expected, actual, scope);
  if (equal && fields.empty()) return ::testing::AssertionSuccess();
  ::testing::AssertionResult failure = ::testing::AssertionFailure();
  failure << (equal ? "== holds, yet" : "== fails;") << " differing fields:";
  if (fields.empty()) failure << " none named (a field the comparison does not know?)";
  for (size_t i = 0; i < fields.size() && i < 40; i++) failure << " " << fields[i];
  if (fields.size() > 40) failure << " and " << fields.size() - 40 << " more";
  return failure;
}

}  // namespace rules
