#!/usr/bin/env python3
"""The time the engine takes for a move at each strength level against full
strength: every position of bench/middlegames.epd searched under the same
clock (by default the first move of a 10 s + 0.1 s game), the wall time
from go to bestmove, a median and a mean for each level.

    tools/strength_pace.py [--engine build/tarvik] [--clock 10000] [--inc 100] [LEVEL...]
"""

import argparse
import os
import statistics
import subprocess
import time


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    repo = os.path.dirname(here)
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--engine", default=os.path.join(repo, "build", "tarvik"))
    ap.add_argument("--clock", type=int, default=10000, help="milliseconds on each clock")
    ap.add_argument("--inc", type=int, default=100, help="milliseconds of increment")
    ap.add_argument("--positions", default=os.path.join(repo, "bench", "middlegames.epd"))
    ap.add_argument("levels", nargs="*", default=["full", "1000", "1350", "1500", "1650", "1800", "2000"])
    args = ap.parse_args()
    fens = []
    for line in open(args.positions):
        line = line.strip()
        if line and not line.startswith("#"):
            fens.append(" ".join(line.split()[:6]) if " bm " not in line else line.split(" bm ")[0])
    print("| level | positions | median s/move | mean s/move |")
    print("| --- | --- | --- | --- |")
    for level in args.levels:
        engine = subprocess.Popen([args.engine], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1)

        def send(text):
            engine.stdin.write(text + "\n")
            engine.stdin.flush()

        def wait_for(prefix):
            while True:
                line = engine.stdout.readline()
                if not line or line.startswith(prefix):
                    return line

        send("uci")
        wait_for("uciok")
        if level != "full":
            send("setoption name UCI_LimitStrength value true")
            send("setoption name UCI_Elo value " + level)
        times = []
        for fen in fens:
            send("ucinewgame")
            send("position fen " + fen)
            send("isready")
            wait_for("readyok")
            start = time.monotonic()
            send("go wtime %d btime %d winc %d binc %d" % (args.clock, args.clock, args.inc, args.inc))
            wait_for("bestmove")
            times.append(time.monotonic() - start)
        send("quit")
        engine.wait()
        print("| %s | %d | %.3f | %.3f |" % (level, len(times), statistics.median(times), statistics.mean(times)))


if __name__ == "__main__":
    main()
