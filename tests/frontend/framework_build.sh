#!/bin/sh
# As a distributed testing framework builds and measures an engine: a clean
# clone of the last commit, `make EXE=tarvik-test` in it, `./tarvik-test
# bench`, and the node count and the speed read from the last line by a
# regular expression, as such frameworks read them; the line before it says
# "Bench: " and the same count. Where clang++ is installed, the same again
# with CXX=clang++, which must build with clang and give the same count.
#
#   tests/frontend/framework_build.sh SOURCE_DIR
set -eu
source=$1
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 8 ] && jobs=8
work=$(mktemp -d "${TMPDIR:-/tmp}/tarvik-framework-XXXXXX")
trap 'rm -rf "$work"' EXIT
git clone -q "$source" "$work/clone"
cd "$work/clone"

fail() {
  echo "$*" >&2
  exit 1
}

# builds with the given make arguments and prints the bench's node count
build_and_bench() {
  name=$1
  shift
  make -j"$jobs" EXE="$name" "$@" >"$work/$name.log" 2>&1 || {
    cat "$work/$name.log" >&2
    fail "make EXE=$name $* failed"
  }
  [ -x "./$name" ] || fail "make EXE=$name $* left no ./$name beside the makefile"
  ./"$name" bench >"$work/$name.bench" 2>&1 || fail "./$name bench failed"
  last=$(tail -n 1 "$work/$name.bench")
  nodes=$(printf '%s\n' "$last" | sed -nE 's/^([0-9]+) nodes ([0-9]+) nps$/\1/p')
  nps=$(printf '%s\n' "$last" | sed -nE 's/^([0-9]+) nodes ([0-9]+) nps$/\2/p')
  [ -n "$nodes" ] || fail "./$name bench: the last line is not '<nodes> nodes <nps> nps': $last"
  [ "$nps" -gt 0 ] || fail "./$name bench: no speed in '$last'"
  before=$(tail -n 2 "$work/$name.bench" | head -n 1)
  [ "$before" = "Bench: $nodes" ] || fail "./$name bench: '$before' before '$last'"
  echo "$name: $last" >&2
  echo "$nodes"
}

gcc_nodes=$(build_and_bench tarvik-test)
if command -v clang++ >/dev/null 2>&1; then
  clang_nodes=$(build_and_bench tarvik-clang CXX=clang++)
  grep -q '^CMAKE_CXX_COMPILER:.*clang++' build-make-clang++/CMakeCache.txt ||
    fail "make CXX=clang++ did not build with clang++"
  [ "$clang_nodes" = "$gcc_nodes" ] || fail "clang++ gives $clang_nodes nodes, g++ $gcc_nodes"
fi
echo "the framework's build and bench pass"
