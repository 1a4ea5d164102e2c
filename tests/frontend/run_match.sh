#!/bin/bash
# Plays one xboard match between two engines on a private Xvfb display and
# waits for its games; used by the Match test suites and by tools/match.sh.
#
#   run_match.sh --dir DIR --first CMD [--first-uci] --second CMD [--second-uci]
#                [--games N] [--tc MIN[:SEC]] [--inc SEC] [--mps MOVES]
#                [--ponder] [--openings PGN] [--deadline SEC] [--progress NAME]
#                [--match-pause MS] [--cores N] [--variant NAME] [--first-options LIST]
#
# With --progress, a line for each finished game goes to standard output as
# the match goes on: its number, the players, the result, how it ended, and
# the running score of the engine whose saved name contains NAME.
#
# --match-pause sets xboard's pause between games (1000 ms by default); an
# empty value leaves xboard's own default, which engines that answer ping
# do not need: xboard waits for their pong instead. --cores N has xboard
# ask both engines for N search threads (cores N to those that announce smp);
# one by default, where xboard left to itself would ask for two. --variant
# NAME plays that variant (xboard's -variant, e.g. fischerandom, where
# xboard draws a new starting position for each game).
# --first-options hands xboard's -firstOptions a list such as
# "UCI_LimitStrength=1,UCI_Elo=1000": the first engine's options, set
# through its feature option= list (or polyglot's for a UCI engine).
#
# Leaves in DIR: games.pgn (the saved games), xboard.debug (all traffic),
# xboard.out, first/polyglot.log or second/polyglot.log for a UCI engine,
# and for each engine NAME.status (a line per exit, "exit N" or "signal N",
# then "cleanup" once the match is over) and NAME.stderr. Exit status: 0 when
# every game ended, 1 on a deadline or a failed start, 2 when xboard, Xvfb or
# polyglot is not installed.
#
# Each engine runs under "run_match.sh --wrap NAME DIR CMD...", which records
# how the engine ended, so that a crash is told apart from a loss on time. An
# engine command that starts with --no-computer gets its input without the
# computer command.

set -u
export PATH="$PATH:/usr/games"

if [ "${1:-}" = "--wrap" ]; then
  name=$2 dir=$3
  shift 3
  # The engine keeps this shell's standard input. xboard sends SIGINT to
  # engines that did not turn it off, and an engine it starts itself lives
  # through that, so here the engine ignores it; a SIGTERM that xboard sends
  # after quit goes on to the engine.
  trap '' INT
  if [ "$1" = --no-computer ]; then
    # fairymax 5.0b often crashes on its first go after a computer command
    shift
    grep --line-buffered -vx computer <&0 | "$@" 2>>"$dir/$name.stderr" &
  else
    "$@" <&0 2>>"$dir/$name.stderr" &
  fi
  child=$!
  trap 'echo "SIGTERM from the front end" >>"$dir/$name.status"; kill -TERM $child 2>/dev/null' TERM
  while true; do
    wait $child
    rc=$?
    kill -0 $child 2>/dev/null || break
  done
  if [ "$rc" -gt 128 ]; then echo "signal $((rc - 128))"; else echo "exit $rc"; fi >>"$dir/$name.status"
  exit "$rc"
fi

dir="" first="" second="" firstUci=0 secondUci=0 games=2 tc="0:05" inc="0.1" mps=0
ponder=false openings="" deadline=600 progress="" matchPause=1000 cores=1 variant="" firstOptions=""
while [ $# -gt 0 ]; do
  case $1 in
    --dir) dir=$2; shift ;;
    --first) first=$2; shift ;;
    --second) second=$2; shift ;;
    --first-uci) firstUci=1 ;;
    --second-uci) secondUci=1 ;;
    --games) games=$2; shift ;;
    --tc) tc=$2; shift ;;
    --inc) inc=$2; shift ;;
    --mps) mps=$2; shift ;;
    --ponder) ponder=true ;;
    --openings) openings=$2; shift ;;
    --deadline) deadline=$2; shift ;;
    --progress) progress=$2; shift ;;
    --match-pause) matchPause=$2; shift ;;
    --cores) cores=$2; shift ;;
    --variant) variant=$2; shift ;;
    --first-options) firstOptions=$2; shift ;;
    *) echo "run_match.sh: unknown option $1" >&2; exit 1 ;;
  esac
  shift
done
if [ -z "$dir" ] || [ -z "$first" ] || [ -z "$second" ]; then
  echo "run_match.sh: --dir, --first and --second are needed" >&2
  exit 1
fi
for tool in xboard Xvfb; do
  command -v $tool >/dev/null || { echo "run_match.sh: $tool is not installed" >&2; exit 2; }
done
if [ $firstUci = 1 ] || [ $secondUci = 1 ]; then
  command -v polyglot >/dev/null || { echo "run_match.sh: polyglot is not installed" >&2; exit 2; }
fi

mkdir -p "$dir/home"
dir=$(cd "$dir" && pwd)
self=$(cd "$(dirname "$0")" && pwd)/$(basename "$0")
xvfbPid="" xboardPid=""

# Xvfb and xboard each lead a process group of their own (setsid), so that
# one kill ends the front end together with every engine and adapter it
# started; the trap runs on every way out, a failed test and a timeout too.
exited() { grep -qE '^(exit|signal)' "$dir/$1.status" 2>/dev/null; }
cleanup() {
  trap - EXIT INT TERM HUP
  # engines get a moment to act on the quit that ends the match
  for _ in $(seq 30); do
    exited first && exited second && break
    sleep 0.1
  done
  echo "cleanup" >>"$dir/first.status"
  echo "cleanup" >>"$dir/second.status"
  for pid in $xboardPid $xvfbPid; do
    kill -TERM -- "-$pid" 2>/dev/null
  done
  sleep 0.5
  for pid in $xboardPid $xvfbPid; do
    kill -KILL -- "-$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

# Xvfb picks a free display itself and writes its number to fd 3
setsid Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$dir/display" \
  >"$dir/xvfb.log" 2>&1 </dev/null &
xvfbPid=$!
display=""
for _ in $(seq 100); do
  display=$(sed -n 1p "$dir/display" 2>/dev/null)
  [ -n "$display" ] && break
  sleep 0.2
done
if [ -z "$display" ]; then
  echo "run_match.sh: Xvfb did not start (see $dir/xvfb.log)" >&2
  exit 1
fi

mkdir -p "$dir/first" "$dir/second"
args=(-matchMode true -matchGames "$games" -tc "$tc"
  -ponderNextMove "$ponder" -autoCallFlag true -testLegality true
  -popupExitMessage false -popupMoveErrors false -soundProgram true
  -animateMoving false -flashCount 0
  -saveGameFile "$dir/games.pgn" -debugMode true -nameOfDebugFile "$dir/xboard.debug"
  -adapterCommand 'polyglot -noini -log true -lf "%fd/polyglot.log" -ec "%fcp" -ed "%fd"'
  -fcp "$self --wrap first $dir $first" -fd "$dir/first"
  -scp "$self --wrap second $dir $second" -sd "$dir/second")
if [ -n "$matchPause" ]; then args+=(-matchPause "$matchPause"); fi
if [ -n "$cores" ]; then args+=(-smpCores "$cores"); fi
if [ -n "$variant" ]; then args+=(-variant "$variant"); fi
if [ -n "$firstOptions" ]; then args+=(-firstOptions "$firstOptions"); fi
# a number of moves per session means a classical clock, else an increment
if [ "$mps" = 0 ]; then args+=(-inc "$inc"); else args+=(-mps "$mps"); fi
if [ $firstUci = 1 ]; then args+=(-fUCI); fi
if [ $secondUci = 1 ]; then args+=(-sUCI); fi
if [ -n "$openings" ]; then args+=(-loadGameFile "$openings" -loadGameIndex -2); fi

(cd "$dir" && HOME="$dir/home" DISPLAY=":$display" exec setsid xboard "${args[@]}" \
  >"$dir/xboard.out" 2>&1 </dev/null) &
xboardPid=$!

# xboard ends by itself once the match is over; a game file with every
# result is enough as well, in case it waits for something after the match
finishedGames() {
  local n
  n=$(grep -cE '^\[Result "(1-0|0-1|1/2-1/2)"\]' "$dir/games.pgn" 2>/dev/null)
  echo "${n:-0}"
}
# One line per game of the game file whose movetext is complete (it ends in
# its result): "game 3/12: White - Black 1-0 {how it ended}; NAME 2.5/3".
gameLines() {
  awk -v name="$progress" -v total="$games" '
    function finish(   text, ending, white, black) {
      if (result == "") return
      text = movetext
      sub(/[ \t]+$/, "", text)
      if (substr(text, length(text) - length(result) + 1) != result) { result = ""; return }
      sub(/[ \t]*[^ \t}]*$/, "", text)
      ending = "no reason given"
      if (match(text, /\{[^{}]*\}$/)) ending = substr(text, RSTART + 1, RLENGTH - 2)
      n++
      if ((result == "1-0" && index(w, name)) || (result == "0-1" && index(b, name))) score += 1
      else if (result == "1/2-1/2") score += 0.5
      printf "game %d/%d: %s - %s %s {%s}; %s %g/%d\n", n, total, w, b, result, ending, name, score, n
      result = ""
    }
    /^\[Event / { finish(); movetext = "" }
    /^\[White / { w = $0; gsub(/^\[White "|"\]$/, "", w) }
    /^\[Black / { b = $0; gsub(/^\[Black "|"\]$/, "", b) }
    /^\[Result / { result = $0; gsub(/^\[Result "|"\]$/, "", result) }
    !/^\[/ { movetext = movetext " " $0 }
    END { finish() }' "$dir/games.pgn" 2>/dev/null
}
reported=0
reportGames() {
  [ -n "$progress" ] || return 0
  local lines count
  lines=$(gameLines)
  count=$(grep -c '^game ' <<<"$lines")
  if [ "$count" -gt "$reported" ]; then
    tail -n +$((reported + 1)) <<<"$lines"
    reported=$count
  fi
}

start=$SECONDS
while kill -0 "$xboardPid" 2>/dev/null; do
  reportGames
  if [ "$(finishedGames)" -ge "$games" ]; then
    sleep 2
    break
  fi
  if [ $((SECONDS - start)) -ge "$deadline" ]; then
    echo "run_match.sh: deadline of $deadline s reached" >&2
    exit 1
  fi
  sleep 0.5
done
reportGames
if [ "$(finishedGames)" -lt "$games" ]; then
  echo "run_match.sh: xboard ended after $(finishedGames) of $games games" \
    "$(grep -ao 'xboard: .*' "$dir/xboard.out" | head -3)" >&2
  exit 1
fi
