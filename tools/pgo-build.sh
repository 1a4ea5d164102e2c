#!/bin/sh
# Profile-guided Release build: builds with profiling, runs the engine's
# search bench and two perfts to collect the profile, then rebuilds with it.
# usage: tools/pgo-build.sh [build folder, default build-pgo] [cmake options...]
# A cross build names its toolchain among the options and the emulator that
# runs its programs in TARVIK_RUN ("wine", "qemu-aarch64 -L /usr/aarch64-linux-gnu").
set -eu
repo=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$repo/build-pgo"}
[ $# -gt 0 ] && shift
jobs=${JOBS:-$(nproc)}
run=${TARVIK_RUN:-}

cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTARVIK_PGO=GENERATE "$@"
rm -rf "$build/pgo-profile"
# The training is the same work on every run (the bench's fixed searches, two
# perfts), so that the profile, and with it the program, comes out the same
# on every build: a bench that repeats its passes for a time would not.
cmake --build "$build" -j"$jobs" --target tarvik
engine=$(ls "$build/tarvik.exe" "$build/tarvik" 2>/dev/null | head -n 1)
$run "$engine" bench >/dev/null
printf 'perft 5\nsetboard r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1\nperft 4\n' \
  | $run "$engine" >/dev/null
[ -n "$(find "$build/pgo-profile" -name '*.gcda' 2>/dev/null)" ] || { echo "pgo-build: the training wrote no profile" >&2; exit 1; }
cmake -S "$repo" -B "$build" -DTARVIK_PGO=USE
cmake --build "$build" -j"$jobs"
echo "profile-guided build in $build"
