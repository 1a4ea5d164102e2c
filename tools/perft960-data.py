#!/usr/bin/env python3
"""Writes tests/board/perft960.epd: the 960 starting positions of Chess960
and a few hundred varied 960 positions, each with perft counts computed by
Debian's stockfish (setoption name UCI_Chess960 value true, go perft N).

The positions come in both castling forms: Shredder-FEN (the rook files)
and X-FEN (K and Q for the outermost rook, a file letter where that would
be ambiguous). Run from the repository: python3 tools/perft960-data.py
"""
import random
import subprocess
import sys

OUT = "tests/board/perft960.epd"
KNIGHTS = [(0, 1), (0, 2), (0, 3), (0, 4), (1, 2), (1, 3), (1, 4), (2, 3), (2, 4), (3, 4)]
LEAF_LIMIT = 30_000_000  # a varied position goes one depth further while this stays above 30 times its count


def start_rank(n):
    """The back rank of starting position n (0..959) in the usual numbering."""
    rank = [None] * 8
    rank[2 * (n % 4) + 1] = "B"
    n //= 4
    rank[2 * (n % 4)] = "B"
    n //= 4
    free = [f for f in range(8) if rank[f] is None]
    rank[free[n % 6]] = "Q"
    n //= 6
    free = [f for f in range(8) if rank[f] is None]
    for k in KNIGHTS[n]:
        rank[free[k]] = "N"
    free = [f for f in range(8) if rank[f] is None]
    for f, piece in zip(free, "RKR"):
        rank[f] = piece
    return "".join(rank)


class Stockfish:
    def __init__(self):
        self.p = subprocess.Popen(["/usr/games/stockfish"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                  text=True, bufsize=1)
        self.send("setoption name UCI_Chess960 value true")

    def send(self, line):
        self.p.stdin.write(line + "\n")
        self.p.stdin.flush()

    def until(self, prefix):
        lines = []
        while True:
            line = self.p.stdout.readline()
            if not line:
                sys.exit("stockfish ended")
            line = line.rstrip("\n")
            lines.append(line)
            if line.startswith(prefix):
                return lines

    def perft(self, fen, depth):
        self.send("position fen " + fen)
        self.send("go perft %d" % depth)
        lines = self.until("Nodes searched")
        moves = [l.split(":")[0] for l in lines if ": " in l and not l.startswith("Nodes")]
        return int(lines[-1].split(":")[1]), moves

    def fen_after(self, fen, moves):
        self.send("position fen %s moves %s" % (fen, " ".join(moves)))
        self.send("d")
        return self.until("Fen:")[-1][5:].strip()


# ---- a small board for X-FEN and for the made-up positions ----------------

def board_of(fen):
    rows = fen.split()[0].split("/")
    cells = {}
    for r, row in enumerate(rows):
        f = 0
        for c in row:
            if c.isdigit():
                f += int(c)
            else:
                cells[(f, 7 - r)] = c
                f += 1
    return cells


def to_xfen(fen):
    """Shredder letters to X-FEN: K/Q where the rook is the outermost one."""
    fields = fen.split()
    if fields[2] == "-":
        return fen
    cells = board_of(fen)
    out = ""
    for c in fields[2]:
        white = c.isupper()
        rank = 0 if white else 7
        rook, king = ("R", "K") if white else ("r", "k")
        kf = next(f for f in range(8) if cells.get((f, rank)) == king)
        rf = ord(c.lower()) - ord("a")
        outward = range(rf + 1, 8) if rf > kf else range(0, rf)
        if any(cells.get((f, rank)) == rook for f in outward):
            out += c
        else:
            out += ("K" if rf > kf else "Q") if white else ("k" if rf > kf else "q")
    fields[2] = out
    return " ".join(fields)


STEPS = {"N": [(1, 2), (2, 1), (-1, 2), (-2, 1), (1, -2), (2, -1), (-1, -2), (-2, -1)],
         "K": [(1, 0), (-1, 0), (0, 1), (0, -1), (1, 1), (1, -1), (-1, 1), (-1, -1)]}
RAYS = {"R": [(1, 0), (-1, 0), (0, 1), (0, -1)], "B": [(1, 1), (1, -1), (-1, 1), (-1, -1)]}
RAYS["Q"] = RAYS["R"] + RAYS["B"]


def attacked(cells, sq, by_white):
    f, r = sq
    own = str.upper if by_white else str.lower
    pawn_rank = r - 1 if by_white else r + 1
    for df in (-1, 1):
        if cells.get((f + df, pawn_rank)) == own("P"):
            return True
    for piece in "NK":
        for df, dr in STEPS[piece]:
            if cells.get((f + df, r + dr)) == own(piece):
                return True
    for piece in "RBQ":
        for df, dr in RAYS[piece]:
            x, y = f + df, r + dr
            while 0 <= x < 8 and 0 <= y < 8:
                c = cells.get((x, y))
                if c:
                    if c == own(piece):
                        return True
                    break
                x, y = x + df, y + dr
    return False


def fen_of(cells, side, castling):
    rows = []
    for r in range(7, -1, -1):
        row, empty = "", 0
        for f in range(8):
            c = cells.get((f, r))
            if c:
                row += (str(empty) if empty else "") + c
                empty = 0
            else:
                empty += 1
        rows.append(row + (str(empty) if empty else ""))
    return "%s %s %s - 0 1" % ("/".join(rows), side, castling or "-")


def made_up(rng, back):
    """Kings and castling rooks at home, the rest of the back ranks mostly
    gone, and a few pieces of both sides on the middle ranks, so that many
    castles pass attacked or occupied squares."""
    cells = {}
    for f, piece in enumerate(back):
        keep = piece in "KR" or rng.random() < 0.2
        if keep:
            cells[(f, 0)] = piece
            cells[(f, 7)] = piece.lower()
    for white in (True, False):
        for _ in range(rng.randint(2, 6)):
            sq = (rng.randrange(8), rng.randint(1, 6))
            if sq in cells:
                continue
            piece = rng.choice("QRBBNNPPP")
            cells[sq] = piece if white else piece.lower()
    side = rng.choice("wb")
    kings = {c: sq for sq, c in cells.items() if c in "Kk"}
    if len(kings) != 2:
        return None
    if attacked(cells, kings["k" if side == "w" else "K"], side == "w"):
        return None
    rooks = [f for f, piece in enumerate(back) if piece == "R"]
    # now and then a rook without a right beyond a castling rook, which X-FEN
    # answers with the castling rook's file letter
    if rng.random() < 0.3:
        outer = rng.choice([f for f in range(0, rooks[0])] + [f for f in range(rooks[1] + 1, 8)] or [None])
        if outer is not None:
            cells[(outer, 0)] = "R"
            cells[(outer, 7)] = "r"
    rights = ""
    for white in (True, False):
        for f in rooks:
            if rng.random() < 0.85:
                letter = "ABCDEFGH"[f]
                rights += letter if white else letter.lower()
    return fen_of(cells, side, rights)


def wanted(back):
    """Starting positions the varied set leans on: kings on b and g, rooks
    on the king's or the rook's target square."""
    k, r1, r2 = back.index("K"), back.index("R"), back.rindex("R")
    return k in (1, 6) or r1 in (2, 3) or r2 in (5, 6)


def main():
    rng = random.Random(960)
    sf = Stockfish()
    lines = ["# Chess960 perft: a FEN, then ';Dn count' for each depth, counted by stockfish's go perft",
             "# with UCI_Chess960 on (tools/perft960-data.py). Castling fields in both forms:",
             "# Shredder-FEN (rook files) and X-FEN (KQkq, a file letter where that is ambiguous).",
             "# The 960 starting positions, in the usual numbering:"]
    backs = [start_rank(n) for n in range(960)]
    for n, back in enumerate(backs):
        shredder = "".join(sorted({"ABCDEFGH"[f] for f in range(8) if back[f] == "R"}, reverse=True))
        castling = shredder + shredder.lower() if n % 2 else "KQkq"
        fen = "%s/pppppppp/8/8/8/8/PPPPPPPP/%s w %s - 0 1" % (back.lower(), back, castling)
        counts = [sf.perft(fen, d)[0] for d in (1, 2, 3, 4)]
        lines.append(fen + " " + " ".join(";D%d %d" % (d + 1, c) for d, c in enumerate(counts)))
        print(n, file=sys.stderr) if n % 100 == 0 else None
    lines.append("# Varied positions: random games from starting positions, then made-up ones")
    varied = []
    favoured = [b for b in backs if wanted(b)]
    while len(varied) < 130:
        back = rng.choice(favoured if rng.random() < 0.75 else backs)
        start = "%s/pppppppp/8/8/8/8/PPPPPPPP/%s w KQkq - 0 1" % (back.lower(), back)
        moves = []
        for _ in range(rng.randint(4, 28)):
            _, legal = sf.perft(sf.fen_after(start, moves), 1)
            if not legal:
                break
            moves.append(rng.choice(legal))
        fen = sf.fen_after(start, moves)
        if fen.split()[2] != "-":
            varied.append(fen)
    while len(varied) < 230:
        fen = made_up(rng, rng.choice(favoured))
        if fen is None:
            continue
        count, legal = sf.perft(fen, 1)
        if count > 0:
            varied.append(fen)
    for i, fen in enumerate(varied):
        if i % 2:
            fen = to_xfen(fen)
        counts = []
        for depth in range(1, 7):
            count = sf.perft(fen, depth)[0]
            counts.append(count)
            if depth >= 4 and count * 30 > LEAF_LIMIT:
                break
        lines.append(fen + " " + " ".join(";D%d %d" % (d + 1, c) for d, c in enumerate(counts)))
        print("varied", i, file=sys.stderr) if i % 20 == 0 else None
    sf.send("quit")
    with open(OUT, "w") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
