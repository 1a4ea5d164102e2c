#!/bin/sh
# Profile-guided Release build: builds with profiling, runs the search and
# perft benches to collect the profile, then rebuilds with it.
# usage: tools/pgo-build.sh [build folder, default build-pgo] [cmake options...]
# A cross build names its toolchain among the options and the emulator that
# runs its programs in TARVIK_RUN ("wine", "qemu-aarch64 -L /usr/aarch64-linux-gnu");
# it is trained with the engine's own bench and a perft.
set -eu
repo=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$repo/build-pgo"}
[ $# -gt 0 ] && shift
jobs=${JOBS:-$(nproc)}
run=${TARVIK_RUN:-}

cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTARVIK_PGO=GENERATE "$@"
rm -rf "$build/pgo-profile"
if [ -z "$run" ]; then
  cmake --build "$build" -j"$jobs" --target tarvik tarvik_bench
  "$build/tarvik_bench" search 8 >/dev/null
  "$build/tarvik_bench" perft >/dev/null
else
  cmake --build "$build" -j"$jobs" --target tarvik
  engine=$(ls "$build/tarvik.exe" "$build/tarvik" 2>/dev/null | head -n 1)
  $run "$engine" bench >/dev/null
  echo "perft 5" | $run "$engine" >/dev/null
fi
[ -n "$(find "$build/pgo-profile" -name '*.gcda' 2>/dev/null)" ] || { echo "pgo-build: the training wrote no profile" >&2; exit 1; }
cmake -S "$repo" -B "$build" -DTARVIK_PGO=USE
cmake --build "$build" -j"$jobs"
echo "profile-guided build in $build"
