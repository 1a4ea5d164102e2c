#include "board/fen.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "board/attacks.h"
#include "board/position.h"
#include "board/psqt.h"
#include "board/zobrist.h"

namespace {

constexpr int MOST_PIECES_A_SIDE = 16;
constexpr int PLACEMENT_CELLS = 128;
// The index of a letter is its piece code. The two dots fill the codes below the black king, where
// pieceOfLetter does not look.
const char pieceLetters[] = "..kKqQrRbBnNpP";

}  // namespace

struct FenFields {
  uint8_t cells[PLACEMENT_CELLS] = {};
  int side = WHITE;
  int castle = 0;
  uint8_t castleRook[4] = {H1, A1, H8, A8};  // by castleIndex
  int epFile = 0;
  uint16_t halfMoves = 0;
};

namespace {

int pieceOfLetter(char c) {
  for (int code = BLACK_KING; code <= WHITE_PAWN; code++) {
    if (pieceLetters[code] == c) return code;
  }
  return EMPTY;
}

// Ranks end by being full; a slash only sends the file back to a.
bool readPlacement(const std::string& text, size_t& i, uint8_t* cells) {
  int rank = 7, file = 0;
  while (rank >= 0) {
    if (i >= text.size()) return false;
    char c = text[i++];
    if (c >= '1' && c <= '8') {
      int run = c - '0';
      // A run that is too long is cut at the h-file: after five files an 8 clears three more and
      // ends the rank, with no carry into the next one.
      for (int k = file; k < file + run && k < 8; k++) cells[makeSquare(k, rank)] = EMPTY;
      file += run;
    } else if (c == '/') {
      file = 0;
    } else {
      int piece = pieceOfLetter(c);
      if (piece == EMPTY) return false;
      // Move counting reads the square in front of a pawn without an edge test, which holds only
      // while no pawn stands on an end rank.
      if (pieceType(piece) == PAWN && (rank == 0 || rank == 7)) return false;
      cells[makeSquare(file++, rank)] = uint8_t(piece);
    }
    if (file > 7) {
      rank--;
      file = 0;
    }
  }
  return true;
}

// The castling field as it stands: KQkq and '-', and under Chess960 the
// rook files A-H and a-h too.
bool readCastling(const std::string& text, size_t& i, bool chess960, std::string& field) {
  for (;; i++) {
    if (i >= text.size()) return false;
    const char c = text[i];
    if (c == ' ') return true;
    const bool fileLetter = (c >= 'A' && c <= 'H') || (c >= 'a' && c <= 'h');
    if (c != 'K' && c != 'Q' && c != 'k' && c != 'q' && c != '-' && !(chess960 && fileLetter)) return false;
    field += c;
  }
}

// Standard chess: a right whose king or rook is not home is dropped.
int keptRights(const uint8_t* cells, const std::string& field) {
  int castle = 0;
  for (const char c : field) {
    castle |= c == 'K' ? CASTLE_WK : c == 'Q' ? CASTLE_WQ : c == 'k' ? CASTLE_BK : c == 'q' ? CASTLE_BQ : 0;
  }
  if (cells[E1] != WHITE_KING) castle &= ~(CASTLE_WK | CASTLE_WQ);
  if (cells[H1] != WHITE_ROOK) castle &= ~CASTLE_WK;
  if (cells[A1] != WHITE_ROOK) castle &= ~CASTLE_WQ;
  if (cells[E8] != BLACK_KING) castle &= ~(CASTLE_BK | CASTLE_BQ);
  if (cells[H8] != BLACK_ROOK) castle &= ~CASTLE_BK;
  if (cells[A8] != BLACK_ROOK) castle &= ~CASTLE_BQ;
  return castle;
}

// Chess960: each letter names a rook of its colour on its back rank, on one
// side of the king there: a file letter that rook's file (Shredder-FEN and
// X-FEN), K or Q the outermost rook on that side (X-FEN). A rook that is not
// there, a king off its back rank or two rooks for one right make the field,
// and so the position, unreadable.
bool readFreeRights(FenFields& f, const std::string& field) {
  for (const char c : field) {
    if (c == '-') continue;
    const int side = c >= 'A' && c <= 'Z' ? WHITE : BLACK;
    const char letter = char(side == WHITE ? c : c - 'a' + 'A');
    const int base = side == WHITE ? A1 : A8, rook = makePiece(ROOK, side);
    int kingFile = -1;
    for (int file = 0; file < 8; file++)
      if (f.cells[base + file] == makePiece(KING, side)) kingFile = file;
    if (kingFile < 0) return false;
    int rookFile = -1;
    if (letter == 'K') {
      for (int file = 7; file > kingFile && rookFile < 0; file--)
        if (f.cells[base + file] == rook) rookFile = file;
    } else if (letter == 'Q') {
      for (int file = 0; file < kingFile && rookFile < 0; file++)
        if (f.cells[base + file] == rook) rookFile = file;
    } else if (f.cells[base + letter - 'A'] == rook) {
      rookFile = letter - 'A';
    }
    if (rookFile < 0 || rookFile == kingFile) return false;
    const int right = castleIndex(side, rookFile > kingFile);
    if ((f.castle & (1 << right)) && f.castleRook[right] != base + rookFile) return false;
    f.castle |= 1 << right;
    f.castleRook[right] = uint8_t(base + rookFile);
  }
  return true;
}

// The en-passant square counts only when the double step that it claims
// fits the board and a pawn of the side to move can take on it.
int enPassantFile(const FenFields& f, char letter, char digit) {
  if (letter < 'a' || letter > 'h' || digit != (f.side == WHITE ? '6' : '3')) return 0;
  int file = letter - 'a';
  int forward = f.side == WHITE ? 16 : -16;
  int target = makeSquare(file, digit - '1');
  // For White and d6 the target is 83, the black pawn must stand on 67 (d5), and both 83 and its
  // starting square 99 (d7) must be empty.
  int pawnSquare = target - forward;
  int own = makePiece(PAWN, f.side);
  if (f.cells[pawnSquare] != makePiece(PAWN, f.side ^ 1)) return 0;
  if (f.cells[target] != EMPTY || f.cells[target + forward] != EMPTY) return 0;
  bool besideLeft = file > 0 && f.cells[pawnSquare - 1] == own;
  bool besideRight = file < 7 && f.cells[pawnSquare + 1] == own;
  // The file is stored one higher, d as 4, so that 0 can mean no en passant.
  return besideLeft || besideRight ? file + 1 : 0;
}

bool readFields(const std::string& text, FenFields& f, bool chess960) {
  size_t i = 0;
  if (!readPlacement(text, i, f.cells)) return false;
  // i is on the separator before the side letter
  if (i + 2 >= text.size()) return false;
  f.side = text[i + 1] == 'b' ? BLACK : WHITE;
  i += 3;
  std::string castling;
  if (!readCastling(text, i, chess960, castling)) return false;
  if (!chess960)
    f.castle = keptRights(f.cells, castling);
  else if (!readFreeRights(f, castling))
    return false;
  i++;  // past the space that ends the castling field
  if (i >= text.size()) return true;
  size_t fieldLength = 1;
  if (text[i] != '-') {
    char digit = i + 1 < text.size() ? text[i + 1] : '\0';
    f.epFile = enPassantFile(f, text[i], digit);
    fieldLength = 2;
  }
  i += fieldLength + 1;  // the field and the separator after it
  // a count too large for the counter is held at its top, not wrapped
  int halfMoves = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; i++) {
    halfMoves = std::min(halfMoves * 10 + (text[i] - '0'), int(UINT16_MAX));
  }
  f.halfMoves = uint16_t(halfMoves);
  return true;
}

// Exactly one king a side is a precondition for install and for the check test after it, which
// look up each king through the head of its list.
bool countsArePlayable(const uint8_t* cells) {
  int kings[2] = {0, 0}, pieces[2] = {0, 0};
  for (int sq = 0; sq < PLACEMENT_CELLS; sq++) {
    int piece = cells[sq];
    if (piece == EMPTY) continue;
    pieces[pieceColour(piece)]++;
    if (pieceType(piece) == KING) kings[pieceColour(piece)]++;
  }
  return kings[BLACK] == 1 && kings[WHITE] == 1 && pieces[BLACK] <= MOST_PIECES_A_SIDE &&
         pieces[WHITE] <= MOST_PIECES_A_SIDE;
}

}  // namespace

void Position::install(const FenFields& f) {
  std::memset(board, 0, sizeof board);
  std::memcpy(board, f.cells, PLACEMENT_CELLS);
  for (int side = BLACK; side <= WHITE; side++) {
    pieceCount[side] = 0;
    materialWeight[side] = 0;
  }
  for (int sq = 0; sq < PLACEMENT_CELLS; sq++) {
    int piece = board[sq];
    if (piece == EMPTY) continue;
    pieceCount[pieceColour(piece)]++;
    materialWeight[pieceColour(piece)] += pieceWeight[pieceType(piece)];
  }
  rebuildPieceLists();
  PlyRecord& rec = currentRecord();
  rec = PlyRecord{};
  rec.castle = uint8_t(f.castle);
  setStandardCastling();
  for (int right = 0; right < 4; right++) {
    if (!(f.castle & (1 << right))) continue;
    const int side = right < 2 ? WHITE : BLACK, home = side == WHITE ? E1 : E8;
    const int corner = castleKingTarget(side, (right & 1) == 0) + ((right & 1) == 0 ? 1 : -2);
    if (f.castleRook[right] != corner || f.cells[home] != makePiece(KING, side)) freeCastling = true;
  }
  if (freeCastling) {
    std::memset(castleKeep, CASTLE_ALL, sizeof castleKeep);
    for (int right = 0; right < 4; right++) {
      if (!(f.castle & (1 << right))) continue;
      const int side = right < 2 ? WHITE : BLACK;
      const uint8_t sideRights = uint8_t(side == WHITE ? CASTLE_WK | CASTLE_WQ : CASTLE_BK | CASTLE_BQ);
      castleRook[right] = f.castleRook[right];
      castleKeep[f.castleRook[right]] &= uint8_t(~(1 << right));
      for (int sq = side == WHITE ? A1 : A8, file = 0; file < 8; file++)
        if (f.cells[sq + file] == makePiece(KING, side)) castleKeep[sq + file] &= uint8_t(~sideRights);
    }
  }
  rec.epFile = uint8_t(f.epFile);
  wtm = f.side;
  reversibleCount = f.halfMoves;
  repetitionFloor = NO_REPETITION_FLOOR;
  initPawnFiles();
  for (int side = BLACK; side <= WHITE; side++) {
    pawnFront[0][side] = pawnFront[9][side] = 0;
    pawnRear[0][side] = pawnRear[9][side] = 7;
    kingSlot[side] = uint8_t(pieceList[side].head());
  }
}

bool Position::parseFen(const std::string& text) {
  FenFields fields;
  if (!readFields(text, fields, chess960) || !countsArePlayable(fields.cells)) return false;
  Position trial = *this;
  trial.install(fields);
  // the side that just moved may not have left its king attacked
  if (trial.isAttacked(trial.kingSquare(trial.wtm ^ 1), trial.wtm)) return false;
  *this = trial;
  return true;
}

bool Position::setPosition(const std::string& fen) {
  if (!parseFen(fen)) return false;
  recomputeScores();
  gamePly = 0;
  refreshHashKey();
  return true;
}

bool Position::rebuildPieceLists() {
  pieceList[BLACK].clear();
  pieceList[WHITE].clear();
  for (int sq = A1; sq <= H8; sq++) {
    if (onBoard(sq) && board[sq] != EMPTY) pieceList[pieceColour(board[sq])].pushFront(sq);
  }
  const auto greater = [this](int a, int b) { return pieceValueGreater(a, b); };
  pieceList[BLACK].sort(greater);
  pieceList[WHITE].sort(greater);
  return true;
}

std::string Position::fenString() const {
  std::string out;
  for (int rank = 7; rank >= 0; rank--) {
    int empty = 0;
    for (int file = 0; file < 8; file++) {
      int piece = board[makeSquare(file, rank)];
      if (piece == EMPTY) {
        empty++;
        continue;
      }
      if (empty) out += char('0' + empty);
      empty = 0;
      out += piece <= WHITE_PAWN ? pieceLetters[piece] : '?';
    }
    if (empty) out += char('0' + empty);
    if (rank > 0) out += '/';
  }
  out += wtm == WHITE ? " w " : " b ";
  out += castlingField();
  // the en-passant square whenever a pawn of the side to move stands ready to
  // take there, which is when the record keeps its file
  int epFile = plyStack[PLY_STACK_BASE].epFile;
  if (epFile == 0) {
    out += " -";
  } else {
    out += ' ';
    out += char('a' + epFile - 1);
    out += wtm == WHITE ? '6' : '3';
  }
  out += ' ';
  out += std::to_string(reversibleCount);
  out += ' ';
  out += std::to_string(gamePly / 2 + 1);
  return out;
}

// KQkq, or under Chess960 X-FEN: K or Q where the right's rook is the
// outermost rook of its colour on that side of the king, its file letter
// where another rook stands further out
std::string Position::castlingField() const {
  const int castle = plyStack[PLY_STACK_BASE].castle;
  if (castle == 0) return "-";
  std::string field;
  for (int right = 0; right < 4; right++) {
    if (!(castle & (1 << right))) continue;
    const int side = right < 2 ? WHITE : BLACK, rook = castleRook[right];
    const bool kingSide = (right & 1) == 0;
    bool outermost = true;
    for (int sq = rook + (kingSide ? 1 : -1); onBoard(sq); sq += kingSide ? 1 : -1)
      if (board[sq] == makePiece(ROOK, side)) outermost = false;
    char letter = outermost || !chess960 ? (kingSide ? 'K' : 'Q') : char('A' + fileOf(rook));
    if (side == BLACK) letter = char(letter - 'A' + 'a');
    field += letter;
  }
  return field;
}
