#!/bin/bash
# Calibration of the strength levels: the engine at UCI_Elo X against
# Debian's stockfish at UCI_Elo X (both one thread, 16 MB of table, the same
# clock), from the balanced openings of tools/openings.txt, each with both
# colours; below stockfish's floor of 1350, against phalanx at an easy level
# whose own rating is measured against stockfish 1350 in the same run.
# Prints a line for each match and a table row (games, +/=/-, score, the
# Elo difference with its 95% margin, seconds a move of each side); keeps
# the games and the raw results in the output folder.
#
#   tools/calibrate.sh [-g GAMES] [-s FIRST] [-t BASE+INC] [-o DIR] [-e ENGINE] [LEVEL...]
#
# LEVEL is a UCI_Elo of ours against stockfish at the same number, or
# anchor:N, which measures phalanx -e N against stockfish 1350, or
# phalanx:N:ELO, our UCI_Elo ELO against phalanx -e N. The defaults are the
# levels of the table in doc/strength.md. -s FIRST starts at game number
# FIRST (0 by default), so that a run that adds games to an earlier one
# plays the openings after those.
#
# Needs python3, stockfish and phalanx (Debian packages). Four games run at
# once (-j to change). On a machine others load, give the clock a grace
# (-G seconds) so that a stall of the system loses no game on time.

set -u
export PATH="$PATH:/usr/games"
here=$(cd "$(dirname "$0")" && pwd)
repo=$(dirname "$here")
games=176 start=0 tc=10+0.1 out="" engine=$repo/build/tarvik jobs=4 grace=1
while getopts "g:s:t:o:e:j:G:h" flag; do
  case $flag in
    g) games=$OPTARG ;;
    s) start=$OPTARG ;;
    t) tc=$OPTARG ;;
    o) out=$OPTARG ;;
    e) engine=$OPTARG ;;
    j) jobs=$OPTARG ;;
    G) grace=$OPTARG ;;
    *) sed -n 2,20p "$0"; exit 1 ;;
  esac
done
shift $((OPTIND - 1))
levels=("$@")
[ ${#levels[@]} -eq 0 ] && levels=(1350 1500 1650 1800 2000 anchor:100 phalanx:100:1000 phalanx:100:1350)
[ -n "$out" ] || out=$(mktemp -d "${TMPDIR:-/tmp}/tarvik-calibration-XXXXXX")
mkdir -p "$out"
for tool in stockfish phalanx python3; do
  command -v $tool >/dev/null || { echo "calibrate.sh: $tool is not installed" >&2; exit 2; }
done
[ -x "$engine" ] || { echo "calibrate.sh: no engine at $engine" >&2; exit 2; }

stockfish() { echo "uci:$(command -v stockfish);Threads=1;Hash=16;UCI_LimitStrength=true;UCI_Elo=$1"; }
ours() { echo "uci:$engine;Hash=16;UCI_LimitStrength=true;UCI_Elo=$1"; }
phalanx() { echo "xboard:$(command -v phalanx) -e $1 -b- -l- -r0"; }

echo "| match | games | +/=/- | score | Elo difference | s/move (ours, theirs) |"
echo "| --- | --- | --- | --- | --- | --- |"
for level in "${levels[@]}"; do
  case $level in
    anchor:*)
      n=${level#anchor:} name="phalanx -e $n vs stockfish 1350"
      first=$(phalanx "$n") second=$(stockfish 1350) extra=--no-flag ;;
    phalanx:*)
      rest=${level#phalanx:} n=${rest%%:*} elo=${rest#*:} name="UCI_Elo $elo vs phalanx -e $n"
      first=$(ours "$elo") second=$(phalanx "$n") extra=--no-flag ;;
    *)
      name="UCI_Elo $level vs stockfish $level"
      first=$(ours "$level") second=$(stockfish "$level") extra="" ;;
  esac
  file=$out/${level//:/_}
  python3 "$here/elo_match.py" --first "$first" --second "$second" --games "$games" --start "$start" --tc "$tc" \
    --concurrency "$jobs" --grace "$grace" $extra --pgn "$file.pgn" >"$file.txt"
  line=$(grep '^RESULT' "$file.txt")
  read -r _ _ n plus draws minus _ score _ elo margin _ mine _ _ theirs _ <<<"${line//[+=-]/ }"
  sign=$(sed -E 's/.*elo ([+-]).*/\1/' <<<"$line")
  echo "| $name | $n | $plus/$draws/$minus | $score | $sign$elo ± $margin | $mine, $theirs |"
done
