#!/bin/sh
# Profile-guided Release build: builds with profiling, runs the search and
# perft benches to collect the profile, then rebuilds with it.
# usage: tools/pgo-build.sh [build folder, default build-pgo]
set -eu
repo=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$repo/build-pgo"}
jobs=${JOBS:-$(nproc)}

cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTARVIK_PGO=GENERATE
rm -rf "$build/pgo-profile"
cmake --build "$build" -j"$jobs" --target tarvik tarvik_bench
"$build/tarvik_bench" search 8 >/dev/null
"$build/tarvik_bench" perft >/dev/null
cmake -S "$repo" -B "$build" -DTARVIK_PGO=USE
cmake --build "$build" -j"$jobs"
echo "profile-guided build in $build"
