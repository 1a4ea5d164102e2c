#!/usr/bin/env python3
"""A small headless match driver: two engines, UCI or XBoard, under one clock
rule (base + increment), from the balanced openings of tools/openings.txt,
each opening once with each colour. Several games run at once.

The driver keeps the board only as far as it needs it to end a game: the
placement of the pieces (repetitions), the fifty-move count, bare material.
A side without a legal move is told by the engine on move (UCI bestmove
0000 or (none), XBoard's result line); whether it is mate or stalemate is
asked of the UCI engine of the game, or of the XBoard engine's own result.

How an engine is named (--first, --second):
  uci:COMMAND[;Name=Value;...]     a UCI engine and the options to set
  xboard:COMMAND                   an XBoard engine (protover 2)
COMMAND is split on blanks.

Prints one line a game and a summary: the first engine's wins, draws,
losses, score, the Elo difference and its 95% margin, and both engines'
average time a move. A game that ended because an engine crashed or hung
is left out of the score and counted apart. Exits with 1 when a game had a
fault (a crash, a move the driver could not apply; a loss on time is
counted but is no fault).
"""

import argparse
import math
import os
import queue
import shlex
import subprocess
import sys
import threading
import time

START = [
    "rnbqkbnr", "pppppppp", "........", "........",
    "........", "........", "PPPPPPPP", "RNBQKBNR",
]


class Board:
    """Piece placement and the counters a referee needs; moves are trusted."""

    def __init__(self):
        self.sq = [list(r) for r in START]  # sq[0] is rank 8
        self.white = True
        self.halfmoves = 0
        self.seen = {}
        self.note()

    def note(self):
        key = ("".join("".join(r) for r in self.sq), self.white)
        self.seen[key] = self.seen.get(key, 0) + 1
        return self.seen[key]

    @staticmethod
    def rc(s):
        return 8 - int(s[1]), ord(s[0]) - 97

    def apply(self, move):
        fr, fc = self.rc(move[0:2])
        tr, tc = self.rc(move[2:4])
        piece = self.sq[fr][fc]
        if piece == ".":
            raise ValueError("no piece on " + move[0:2])
        target = self.sq[tr][tc]
        pawn = piece in "Pp"
        self.sq[fr][fc] = "."
        if pawn and fc != tc and target == ".":  # en passant
            self.sq[fr][tc] = "."
            target = "x"
        if piece in "Kk" and abs(tc - fc) == 2:  # castling: the rook too
            rook_from, rook_to = (7, 5) if tc > fc else (0, 3)
            self.sq[fr][rook_to] = self.sq[fr][rook_from]
            self.sq[fr][rook_from] = "."
        if len(move) > 4 and pawn:
            promo = move[4].lower()
            piece = promo.upper() if piece == "P" else promo
        self.sq[tr][tc] = piece
        self.halfmoves = 0 if pawn or target != "." else self.halfmoves + 1
        self.white = not self.white
        return self.note()

    def in_check(self):
        """Whether the side to move is in check."""
        king = "K" if self.white else "k"
        kr, kc = next((r, c) for r in range(8) for c in range(8) if self.sq[r][c] == king)
        enemy = (lambda p: p.islower()) if self.white else (lambda p: p.isupper())

        def at(r, c):
            return self.sq[r][c] if 0 <= r < 8 and 0 <= c < 8 else None

        pawn_row = kr - 1 if self.white else kr + 1
        for dc in (-1, 1):
            p = at(pawn_row, kc + dc)
            if p and p in "Pp" and enemy(p):
                return True
        for dr, dc in ((1, 2), (2, 1), (-1, 2), (-2, 1), (1, -2), (2, -1), (-1, -2), (-2, -1)):
            p = at(kr + dr, kc + dc)
            if p and p in "Nn" and enemy(p):
                return True
        for dr in (-1, 0, 1):
            for dc in (-1, 0, 1):
                if dr == 0 and dc == 0:
                    continue
                p = at(kr + dr, kc + dc)
                if p and p in "Kk" and enemy(p):
                    return True
                sliders = "QqRr" if dr == 0 or dc == 0 else "QqBb"
                r, c = kr + dr, kc + dc
                while at(r, c) == ".":
                    r, c = r + dr, c + dc
                p = at(r, c)
                if p and p in sliders and enemy(p):
                    return True
        return False

    def bare(self):
        pieces = [p for r in self.sq for p in r if p not in ".Kk"]
        return len(pieces) == 0 or (len(pieces) == 1 and pieces[0] in "NBnb")


class Engine:
    def __init__(self, named, log):
        kind, _, rest = named.partition(":")
        parts = rest.split(";")
        self.kind = kind
        self.options = [p.split("=", 1) for p in parts[1:] if p]
        self.proc = subprocess.Popen(shlex.split(parts[0]), stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL, text=True, bufsize=1)
        self.lines = queue.Queue()
        self.log = log
        threading.Thread(target=self._read, daemon=True).start()
        self.name = parts[0].split()[0].split("/")[-1]

    def _read(self):
        for line in self.proc.stdout:
            self.lines.put(line.rstrip("\n"))
        self.lines.put(None)

    def send(self, text):
        if self.log:
            self.log.write("> " + text + "\n")
        self.proc.stdin.write(text + "\n")
        self.proc.stdin.flush()

    def read(self, deadline):
        wait = max(0.001, deadline - time.monotonic())
        line = self.lines.get(timeout=wait)
        if line is None:
            raise EOFError("engine ended")
        if self.log:
            self.log.write("< " + line + "\n")
        return line

    def wait_for(self, prefix, seconds=10.0):
        deadline = time.monotonic() + seconds
        while True:
            line = self.read(deadline)
            if line.startswith(prefix):
                return line

    def start(self):
        if self.kind == "uci":
            self.send("uci")
            self.wait_for("uciok")
            for name, value in self.options:
                self.send("setoption name %s value %s" % (name, value))
            self.send("isready")
            self.wait_for("readyok")
        else:
            self.send("xboard")
            self.send("protover 2")
            self.send("ping 1")
            self.usermove = False
            deadline = time.monotonic() + 20.0
            while True:
                line = self.read(deadline)
                if line.startswith("feature") and "usermove=1" in line:
                    self.usermove = True
                if line.startswith("pong"):
                    break

    def new_game(self, base, inc):
        if self.kind == "uci":
            self.send("ucinewgame")
            self.send("isready")
            self.wait_for("readyok")
        else:
            self.send("new")
            self.send("random")
            self.send("easy")
            self.send("post")
            self.send("level 0 %d:%02d %g" % (int(base) // 60, int(base) % 60, inc))
            self.send("force")
            self.played = 0

    def think(self, moves, clocks, inc, white):
        """Returns (move or None, its mate flag or None, seconds used)."""
        started = time.monotonic()
        limit = started + clocks[0 if white else 1] + 30.0
        if self.kind == "uci":
            self.send("position startpos" + (" moves " + " ".join(moves) if moves else ""))
            self.send("go wtime %d btime %d winc %d binc %d" %
                      (clocks[0] * 1000, clocks[1] * 1000, inc * 1000, inc * 1000))
            mate = None
            while True:
                line = self.read(limit)
                if line.startswith("info") and " score " in line:
                    mate = " score mate 0" in line
                if line.startswith("bestmove"):
                    word = (line.split() + [""])[1]
                    used = time.monotonic() - started
                    return (None if word in ("0000", "(none)", "") else word), mate, used
        else:
            for m in moves[self.played:]:
                self.send(("usermove " if self.usermove else "") + m)
            self.played = len(moves)
            mine, theirs = (clocks[0], clocks[1]) if white else (clocks[1], clocks[0])
            self.send("time %d" % (mine * 100))
            self.send("otim %d" % (theirs * 100))
            self.send("go")
            while True:
                line = self.read(limit)
                words = line.split()
                if line.startswith("move "):
                    self.played += 1
                    used = time.monotonic() - started
                    self.send("force")
                    move = words[1]
                    if move in ("O-O", "O-O-O", "0-0", "0-0-0"):
                        rank = "1" if white else "8"
                        move = "e" + rank + ("g" if len(move) == 3 else "c") + rank
                    return move, None, used
                if words and words[0] in ("1-0", "0-1", "1/2-1/2"):
                    used = time.monotonic() - started
                    return None, words[0] != "1/2-1/2", used
                if words and words[0] == "resign":
                    return "resign", None, time.monotonic() - started

    def quit(self):
        try:
            self.send("quit")
            self.proc.wait(timeout=3)
        except Exception:
            self.proc.kill()


def play(first, second, opening, first_white, base, inc, log_dir, number, max_plies, no_flag, grace):
    logs = [None, None]
    if log_dir:
        logs = [open(os.path.join(log_dir, "game%03d.%s.log" % (number, w)), "w") for w in ("first", "second")]
    engines = [Engine(first, logs[0]), Engine(second, logs[1])]
    white, black = (engines[0], engines[1]) if first_white else (engines[1], engines[0])
    result, reason, fault = "1/2-1/2", "", ""
    times = {id(engines[0]): [], id(engines[1]): []}
    board = Board()
    moves = []
    try:
        for e in engines:
            e.start()
            e.new_game(base, inc)
        for m in opening:
            board.apply(m)
            moves.append(m)
        clocks = [base, base]
        while True:
            side = 0 if board.white else 1
            mover = white if board.white else black
            move, mated, used = mover.think(moves, clocks, inc, board.white)
            times[id(mover)].append(used)
            clocks[side] -= used
            if move is None:
                if mated is None or mover.kind == "uci":
                    mated = board.in_check()
                if mated:
                    result, reason = ("0-1" if board.white else "1-0"), "mate"
                else:
                    reason = "stalemate"
                break
            if move == "resign":
                result, reason = ("0-1" if board.white else "1-0"), "resigns"
                break
            if clocks[side] < -grace and not (no_flag and mover.kind == "xboard"):
                result, reason = ("0-1" if board.white else "1-0"), "time"
                break
            clocks[side] = max(clocks[side], 0.05) + inc
            try:
                count = board.apply(move)
            except (ValueError, IndexError):
                result, reason, fault = ("0-1" if board.white else "1-0"), "bad move " + move, "bad move"
                break
            moves.append(move)
            if count >= 3:
                reason = "repetition"
                break
            if board.halfmoves >= 100:
                reason = "fifty moves"
                break
            if board.bare():
                reason = "material"
                break
            if len(moves) >= max_plies:
                reason = "ply limit"
                break
    except (EOFError, queue.Empty, BrokenPipeError) as error:
        # the engine on move ended, hung or closed its input: the game is its loss
        on_move = white if board.white else black
        loser = "first" if on_move is engines[0] else "second"
        result, reason = ("0-1" if board.white else "1-0"), "fault: %s" % type(error).__name__
        fault = loser + " engine (" + on_move.name + ")"
    finally:
        for e in engines:
            e.quit()
        for f in logs:
            if f:
                f.close()
    score = {"1-0": 1.0, "0-1": 0.0}.get(result, 0.5)
    if not first_white:
        score = 1.0 - score
    return {"score": score, "result": result, "reason": reason, "fault": fault, "moves": moves,
            "first_times": times[id(engines[0])], "second_times": times[id(engines[1])],
            "first_white": first_white}


def elo(score):
    score = min(max(score, 1e-6), 1 - 1e-6)
    return -400.0 * math.log10(1.0 / score - 1.0)


def summary(games):
    # a game an engine ended by crashing or hanging says nothing of strength
    games = [g for g in games if not g["fault"]]
    n = len(games)
    w = sum(1 for g in games if g["score"] == 1.0)
    d = sum(1 for g in games if g["score"] == 0.5)
    l = n - w - d
    if n == 0:
        return 0, 0, 0, 0, 0.0, 0.0, 0.0
    s = (w + 0.5 * d) / n
    var = (w * (1 - s) ** 2 + d * (0.5 - s) ** 2 + l * (0 - s) ** 2) / n
    se = math.sqrt(var / n)
    lo, hi = elo(max(s - 1.96 * se, 1e-6)), elo(min(s + 1.96 * se, 1 - 1e-6))
    return n, w, d, l, s, elo(s), (hi - lo) / 2


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--first", required=True)
    ap.add_argument("--second", required=True)
    ap.add_argument("--games", type=int, default=88)
    ap.add_argument("--start", type=int, default=0,
                    help="the number of the first game: a run that adds games to another goes on "
                    "with the openings after those it played")
    ap.add_argument("--tc", default="10+0.1", help="base seconds + increment seconds")
    ap.add_argument("--concurrency", type=int, default=4)
    ap.add_argument("--openings", default=os.path.join(here, "openings.txt"))
    ap.add_argument("--log-dir", default="")
    ap.add_argument("--pgn", default="")
    ap.add_argument("--max-plies", type=int, default=400)
    ap.add_argument("--grace", type=float, default=0.0,
                    help="seconds past zero before a clock falls: on a loaded machine a stall of the "
                    "system is no fault of the engine's")
    ap.add_argument("--no-flag", action="store_true",
                    help="an XBoard engine that paces itself (phalanx's easy levels) never loses on time")
    args = ap.parse_args()
    base, inc = (float(x) for x in args.tc.split("+"))
    openings = []
    for line in open(args.openings):
        text = line.split("#", 1)[0].split()
        if text:
            openings.append(text)
    jobs = queue.Queue()
    for i in range(args.start, args.start + args.games):
        jobs.put((i, openings[(i // 2) % len(openings)], i % 2 == 0))
    if args.log_dir:
        os.makedirs(args.log_dir, exist_ok=True)
    done = []
    lock = threading.Lock()

    def worker():
        while True:
            try:
                i, opening, first_white = jobs.get_nowait()
            except queue.Empty:
                return
            g = play(args.first, args.second, opening, first_white, base, inc, args.log_dir, i, args.max_plies,
                     args.no_flag, args.grace)
            g["number"] = i
            with lock:
                done.append(g)
                n, w, d, l, s, e, m = summary(done)
                print("game %3d %s %-7s %-12s %3d plies  running %d-%d-%d %.3f %s" %
                      (i + 1, "first white" if first_white else "first black", g["result"], g["reason"],
                       len(g["moves"]), w, d, l, s, g["fault"]), flush=True)
                if args.pgn:
                    with open(args.pgn, "a") as f:
                        names = ("first", "second") if first_white else ("second", "first")
                        f.write('[White "%s"]\n[Black "%s"]\n[Result "%s"]\n[Termination "%s"]\n\n' %
                                (names[0], names[1], g["result"], g["reason"]))
                        f.write(" ".join(g["moves"]) + " " + g["result"] + "\n\n")

    threads = [threading.Thread(target=worker) for _ in range(args.concurrency)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    n, w, d, l, s, e, m = summary(done)
    ft = [t for g in done for t in g["first_times"]]
    st = [t for g in done for t in g["second_times"]]
    faults = sum(1 for g in done if g["fault"])
    timeouts = sum(1 for g in done if g["reason"] == "time")
    print("RESULT games %d  +%d =%d -%d  score %.3f  elo %+.0f +- %.0f  first %.3f s/move  second %.3f s/move  "
          "time losses %d  faults %d (left out)" % (n, w, d, l, s, e, m, sum(ft) / max(1, len(ft)), sum(st) / max(1, len(st)),
                                         timeouts, faults))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
