#!/usr/bin/env python3
"""Measures how fast the engine answers while it searches: the delay from
UCI `stop` to "bestmove", from XBoard `?` to "move", and from `isready` to
"readyok" during a search. Prints the median, the 99th percentile and the
worst case of each, in milliseconds.

    tools/latency.py [--binary build/tarvik] [--tries 1000] [--threads 1]
"""
import argparse
import os
import random
import select
import subprocess
import sys
import time


class Engine:
    def __init__(self, binary):
        self.proc = subprocess.Popen([binary], stdin=subprocess.PIPE, stdout=subprocess.PIPE, bufsize=0)
        self.buffer = b""

    def send(self, line):
        self.proc.stdin.write((line + "\n").encode())

    def wait_for(self, prefix, timeout=30.0):
        """Reads lines until one starts with prefix; returns the time it arrived."""
        deadline = time.perf_counter() + timeout
        want = prefix.encode()
        while True:
            *lines, self.buffer = self.buffer.split(b"\n")
            for i, line in enumerate(lines):
                if line.startswith(want):
                    self.buffer = b"\n".join(lines[i + 1:] + [self.buffer])
                    return time.perf_counter()
            left = deadline - time.perf_counter()
            if left <= 0:
                sys.exit(f"no line starting {prefix!r} within {timeout} s")
            ready, _, _ = select.select([self.proc.stdout], [], [], left)
            if ready:
                chunk = os.read(self.proc.stdout.fileno(), 65536)
                if not chunk:
                    sys.exit("the engine closed its output")
                self.buffer += chunk

    def close(self):
        self.send("quit")
        self.proc.wait(timeout=30)


def timed(engine, command, reply):
    start = time.perf_counter()
    engine.send(command)
    return (engine.wait_for(reply) - start) * 1000.0


def pause():
    # let the search get going before it is disturbed
    time.sleep(random.uniform(0.002, 0.010))


def measure_uci(binary, tries, threads):
    engine = Engine(binary)
    engine.send("uci")
    engine.wait_for("uciok")
    engine.send(f"setoption name Threads value {threads}")
    ready, stop = [], []
    for i in range(tries):
        engine.send("position startpos" + (" moves e2e4" if i % 2 else ""))
        engine.send("go infinite")
        engine.wait_for("info depth ")  # the position's table clear is over, the search runs
        pause()
        ready.append(timed(engine, "isready", "readyok"))
        stop.append(timed(engine, "stop", "bestmove "))
    engine.close()
    return ready, stop


def measure_xboard(binary, tries, threads):
    engine = Engine(binary)
    engine.send("xboard")
    engine.send("protover 2")
    engine.wait_for("feature myname")
    engine.send(f"cores {threads}")
    move_now = []
    for _ in range(tries):
        engine.send("new")
        engine.send("st 100")
        engine.send("go")
        engine.wait_for("2 ")  # the first thinking line: new's table clear is over
        pause()
        move_now.append(timed(engine, "?", "move "))
    engine.close()
    return move_now


def summary(name, values):
    values = sorted(values)
    p50 = values[len(values) // 2]
    p99 = values[min(len(values) - 1, int(0.99 * len(values)))]
    print(f"{name:<28} median {p50:7.3f} ms   p99 {p99:7.3f} ms   max {values[-1]:7.3f} ms   ({len(values)} tries)")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--binary", default=os.path.join(os.path.dirname(__file__), "..", "build", "tarvik"))
    parser.add_argument("--tries", type=int, default=1000)
    parser.add_argument("--threads", type=int, default=1, help="search threads (Threads, cores)")
    args = parser.parse_args()
    ready, stop = measure_uci(args.binary, args.tries, args.threads)
    move_now = measure_xboard(args.binary, args.tries, args.threads)
    summary("UCI isready -> readyok", ready)
    summary("UCI stop -> bestmove", stop)
    summary("XBoard ? -> move", move_now)


if __name__ == "__main__":
    main()
