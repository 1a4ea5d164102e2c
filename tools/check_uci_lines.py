#!/usr/bin/env python3
"""Checks every UCI thinking line an engine printed in a match.

Reads the polyglot logs (first/polyglot.log of tools/match.sh --uci --dir)
or plain UCI transcripts (lines sent prefixed "> ", lines read as they came),
follows each search from its "position" to its "bestmove", and checks:

  1. every thinking line parses: info depth D seldepth S [multipv K]
     score (cp X | mate N) [lowerbound | upperbound] time T nodes N nps P
     hashfull H pv MOVE...; the current-move lines parse too;
  2. every line's moves are legal in turn, and so is the ponder move;
  3. the best move is the first move of the last line without a bound;
  4. every exact mate line reaches the mate its score claims.

Legality and mates are told by stockfish (Debian's package), which plays the
line from the position and reports the resulting position. A best move that
differs from the last exact line but is the fail-high move of a last
lowerbound line is listed apart: the engine keeps a move on its null-window
score when the clock runs out during its re-search. A mate line that stops
short is listed with the reason found: the line repeats, reaches the
fifty-move count, or ends where the table held no move for the position.

usage: tools/check_uci_lines.py [--stockfish PATH] LOG...
Exits with 1 when a check failed (the fail-high case and the short mate
lines are reported, not failed), 0 otherwise.
"""

import argparse
import re
import subprocess
import sys

MOVE = r"[a-h][1-8][a-h][1-8][qrbn]?"
THINKING = re.compile(
    r"^info depth (\d+) seldepth (\d+)( multipv \d+)? score (cp -?\d+|mate -?\d+)( lowerbound| upperbound)?"
    r" time \d+ nodes \d+ nps \d+ hashfull \d+ pv((?: " + MOVE + r")+) ?$"
)
CURRENT_MOVE = re.compile(
    r"^info nodes \d+ nps \d+ currmove " + MOVE + r" currmovenumber \d+ hashfull \d+$"
)
BESTMOVE = re.compile(r"^bestmove (" + MOVE + r"|0000)( ponder (" + MOVE + r"))?$")


class Oracle:
    """Stockfish as the judge of the rules: the position a line leads to."""

    def __init__(self, path):
        self.proc = subprocess.Popen(
            [path], stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True
        )
        self.send("uci")
        self.wait("uciok")

    def send(self, text):
        self.proc.stdin.write(text + "\n")
        self.proc.stdin.flush()

    def wait(self, prefix):
        lines = []
        while True:
            line = self.proc.stdout.readline()
            if line == "":
                raise RuntimeError("stockfish ended")
            line = line.strip()
            lines.append(line)
            if line.startswith(prefix):
                return lines

    def board(self, position, moves):
        """(fen, in check, number of legal moves) after the moves"""
        command = position if not moves else position + (" " if " moves " in position else " moves ") + " ".join(moves)
        self.send(command)
        self.send("d")
        lines = self.wait("Checkers:")
        fen = next(line[5:] for line in lines if line.startswith("Fen: "))
        checkers = lines[-1][len("Checkers:"):].strip()
        self.send("go perft 1")
        legal = int(self.wait("Nodes searched:")[-1].split(":")[1])
        return fen, checkers != "", legal


def plies_of(fen):
    fields = fen.split()
    return 2 * int(fields[5]) + (fields[1] == "b")


def searches(path):
    """(position, [info lines], bestmove line) per go, in order. A go's
    search prints until its bestmove, which may come after the front end has
    sent the next position (a ponder search that the opponent's move ended),
    so each go keeps the position it was sent for, and the lines go to the
    oldest go still without its bestmove."""
    position, pending = None, []
    with open(path, errors="replace") as log:
        for number, raw in enumerate(log, 1):
            raw = raw.rstrip("\n")
            sent = re.match(r"^[0-9.]+ Adapter->Engine: (.*)$", raw) or re.match(r"^> (.*)$", raw)
            read = re.match(r"^[0-9.]+ Engine->Adapter: (.*)$", raw)
            if not sent and not read:
                if re.match(r"^[0-9.]+ ", raw):
                    continue  # the adapter's own lines
                read = re.match(r"^(.*)$", raw)
            if sent:
                text = sent.group(1).strip()
                if text.startswith("position "):
                    position = text
                elif (text == "go" or text.startswith("go ")) and position is not None:
                    pending.append((position, []))
                continue
            text = read.group(1).strip()
            if not pending:
                continue
            if text.startswith("info "):
                pending[0][1].append((number, text))
            elif text.startswith("bestmove"):
                goPosition, lines = pending.pop(0)
                yield goPosition, lines, (number, text)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--stockfish", default="/usr/games/stockfish")
    parser.add_argument("logs", nargs="+")
    args = parser.parse_args()
    oracle = Oracle(args.stockfish)
    totals = dict(searches=0, thinking=0, currmove=0, bound=0, boundMate=0, mate=0, mateReached=0)
    faults, failHighKept, shortMates = [], [], []

    for path in args.logs:
        # a Chess960 game writes its castles as the king taking its rook,
        # which stockfish reads only in that mode
        with open(path, errors="replace") as log:
            chess960 = "setoption name UCI_Chess960 value true" in log.read()
        oracle.send("setoption name UCI_Chess960 value " + ("true" if chess960 else "false"))
        for position, infos, (bestAt, bestText) in searches(path):
            totals["searches"] += 1
            rootFen, _, _ = oracle.board(position, [])
            rootPlies = plies_of(rootFen)
            parsed = []
            for at, text in infos:
                if text.startswith("info string"):
                    continue
                m = THINKING.match(text)
                if m:
                    totals["thinking"] += 1
                    parsed.append((at, text, m))
                elif CURRENT_MOVE.match(text):
                    totals["currmove"] += 1
                else:
                    faults.append(f"{path}:{at}: does not parse: {text}")
            for at, text, m in parsed:
                depth, bound = int(m.group(1)), m.group(5)
                kind, value = m.group(4).split()
                moves = m.group(6).split()
                fen, check, legal = oracle.board(position, moves)
                if plies_of(fen) - rootPlies != len(moves):
                    faults.append(f"{path}:{at}: a move of the line is illegal: {text}")
                    continue
                if bound:
                    totals["bound"] += 1
                if kind != "mate":
                    continue
                if bound:
                    # a bound claims no mate of that length; counted, not judged
                    totals["boundMate"] += 1
                    continue
                totals["mate"] += 1
                n = int(value)
                claimed = 2 * n - 1 if n > 0 else -2 * n
                if len(moves) == claimed and check and legal == 0:
                    totals["mateReached"] += 1
                    continue
                shortMates.append(f"{path}:{at}: {short_reason(oracle, position, moves, claimed, check, legal)}: {text}")
            b = BESTMOVE.match(bestText)
            if not b:
                faults.append(f"{path}:{bestAt}: does not parse: {bestText}")
                continue
            best, ponder = b.group(1), b.group(3)
            if ponder:
                fen, _, _ = oracle.board(position, [best, ponder])
                if plies_of(fen) - rootPlies != 2:
                    faults.append(f"{path}:{bestAt}: the ponder move is illegal: {bestText}")
            exact = [(at, text, m) for at, text, m in parsed if not m.group(5) and not m.group(3)]
            if not exact or best == "0000":
                continue
            lastExact = exact[-1][2].group(6).split()[0]
            if lastExact == best:
                continue
            last = parsed[-1][2]
            if last.group(5) == " lowerbound" and last.group(6).split()[0] == best:
                failHighKept.append(f"{path}:{bestAt}: {bestText} after {parsed[-1][1]}")
            else:
                faults.append(f"{path}:{bestAt}: {bestText}, but the last exact line is {exact[-1][1]}")

    print(
        f"{totals['searches']} searches, {totals['thinking']} thinking lines "
        f"({totals['bound']} bounds), {totals['currmove']} current-move lines"
    )
    print(
        f"{totals['mate']} exact mate lines, {totals['mateReached']} reach the mate they claim; "
        f"{totals['boundMate']} mate bounds"
    )
    if failHighKept:
        print(f"\n{len(failHighKept)} best moves kept on a fail-high whose re-search the clock cut:")
        print("\n".join(failHighKept))
    if shortMates:
        print(f"\n{len(shortMates)} mate lines that stop short:")
        print("\n".join(shortMates))
    if faults:
        print(f"\n{len(faults)} faults:")
        print("\n".join(faults))
    return 1 if faults else 0


def short_reason(oracle, position, moves, claimed, check, legal):
    if len(moves) >= claimed:
        return "the table's moves lead elsewhere within the plies claimed"
    if legal == 0 and not check:
        return "stalemate"
    if legal == 0:
        mated = "the side to move" if len(moves) % 2 == 0 else "its opponent"
        wanted = "its opponent" if claimed % 2 == 1 else "the side to move"
        return "mates sooner than claimed" if mated == wanted else f"mates {mated}, not {wanted}"
    history = position.split(" moves ")[1].split() if " moves " in position else []
    base = position.split(" moves ")[0]
    keys = []
    for i in range(len(history) + len(moves) + 1):
        fen, _, _ = oracle.board(base, (history + moves)[:i])
        keys.append(" ".join(fen.split()[:4]))
    final = keys[-1]
    if final in keys[:-1]:
        return "repeats a position"
    fen, _, _ = oracle.board(position, moves)
    if int(fen.split()[4]) >= 100:
        return "the fifty-move count"
    return "the table holds no move for the position at its end"


if __name__ == "__main__":
    sys.exit(main())
