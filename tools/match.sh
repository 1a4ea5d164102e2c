#!/bin/bash
# Gauntlet: the engine against Debian's engines under xboard in match mode,
# from the balanced openings in tools/openings.txt, each with both colours.
# Prints a line for each game as it ends (result, how it ended, the running
# score), then per opponent the score, an Elo difference with its 95% margin
# and the engine's illegal moves, losses on time, crashes and protocol errors.
# Exits with 1 when a game had a fault of the engine's or a match did not
# finish, with 0 otherwise.
# Needs xboard, xvfb and polyglot, and the opponents (Debian packages
# fairymax phalanx sjeng hoichess glaurung); stockfish for --check-openings.

set -u
export PATH="$PATH:/usr/games"
here=$(cd "$(dirname "$0")" && pwd)
repo=$(dirname "$here")
runner=$repo/tests/frontend/run_match.sh

usage() {
  cat <<EOF
usage: tools/match.sh [options] [opponent...]

  -g, --games N        games per opponent (default 20; made even, so that
                       every opening is played with both colours)
  -t, --tc TIME        time per game, minutes or minutes:seconds (default 0:30)
  -i, --inc SECONDS    increment per move (default 0.3)
  -m, --mps MOVES      moves per time control instead of an increment
  -p, --ponder         let the front end ask for pondering
  -c, --cores N        search threads for every engine that takes them, through
                       xboard's cores command (default 1; xboard's own default
                       would give them 2)
  -u, --uci            drive the engine through polyglot (xboard -fUCI)
  -e, --engine PATH    the engine (default: build/tarvik)
  -o, --openings FILE  openings, one move list a line (default: tools/openings.txt)
  -v, --variant NAME   play xboard's variant NAME (fischerandom: Chess960,
                       a new starting position each game, no openings)
  -d, --dir DIR        keep every game file and log in DIR (default: a temporary
                       directory, removed at the end)
  --check-openings [DEPTH]
                       evaluate every opening with stockfish (default depth 18)
                       and list those that are 50 centipawns or more from level

Opponents: fairymax phalanx sjeng hoichess glaurung (the default set), or any
XBoard engine on PATH; NAME:uci runs a UCI engine through polyglot.
EOF
}

games=20 tc=0:30 inc=0.3 mps=0 cores=1 ponder="" uci="" engine=$repo/build/tarvik
openings=$here/openings.txt keepDir="" checkDepth="" opponents=() variant=""
while [ $# -gt 0 ]; do
  case $1 in
    -g | --games) games=$2; shift ;;
    -t | --tc) tc=$2; shift ;;
    -i | --inc) inc=$2; shift ;;
    -m | --mps) mps=$2; shift ;;
    -p | --ponder) ponder=--ponder ;;
    -c | --cores) cores=$2; shift ;;
    -u | --uci) uci=--first-uci ;;
    -e | --engine) engine=$2; shift ;;
    -o | --openings) openings=$2; shift ;;
    -v | --variant) variant=$2; shift ;;
    -d | --dir) keepDir=$2; shift ;;
    --check-openings)
      checkDepth=18
      if [[ ${2:-} =~ ^[0-9]+$ ]]; then checkDepth=$2; shift; fi ;;
    -h | --help) usage; exit 0 ;;
    -*) usage >&2; exit 1 ;;
    *) opponents+=("$1") ;;
  esac
  shift
done
[[ $cores =~ ^[1-9][0-9]*$ ]] || { echo "match.sh: --cores needs a positive number" >&2; exit 1; }
[ ${#opponents[@]} -eq 0 ] && opponents=(fairymax phalanx sjeng hoichess glaurung)

openingLines() { grep -vE '^[[:space:]]*(#|$)' "$openings"; }

# ---- checking the openings with stockfish ------------------------------------

checkOpenings() {
  command -v stockfish >/dev/null || { echo "stockfish is not installed" >&2; exit 1; }
  local bad=0 line words moves plies info cp
  coproc SF { stockfish 2>/dev/null; }
  echo "setoption name Threads value 1" >&"${SF[1]}"
  while read -r line <&4; do
    read -r -a words <<<"${line%%#*}"
    moves=${words[*]} plies=${#words[@]}
    printf 'ucinewgame\nposition startpos moves %s\ngo depth %s\n' "$moves" "$checkDepth" >&"${SF[1]}"
    info=""
    while read -r reply <&"${SF[0]}"; do
      case $reply in bestmove*) break ;; "info depth "*" score "*) info=$reply ;; esac
    done
    if [[ $info =~ score\ cp\ (-?[0-9]+) ]]; then cp=${BASH_REMATCH[1]}; else cp=99999; fi
    [ $((plies % 2)) = 1 ] && cp=$((-cp)) # stockfish speaks for the side to move
    local mark="  "
    if [ "${cp#-}" -ge 50 ]; then mark="!!"; bad=$((bad + 1)); fi
    printf '%s %+6d  %s\n' "$mark" "$cp" "$line"
  done 4< <(openingLines)
  echo quit >&"${SF[1]}"
  echo "$bad opening(s) 50 centipawns or more from level (White's view, depth $checkDepth)"
  [ $bad = 0 ]
}

if [ -n "$checkDepth" ]; then
  checkOpenings
  exit
fi

# ---- the gauntlet -------------------------------------------------------------

[ -x "$engine" ] || { echo "no engine at $engine (build it first, or give --engine)" >&2; exit 1; }
[ $((games % 2)) = 1 ] && games=$((games + 1))
if [ -n "$keepDir" ]; then
  mkdir -p "$keepDir" && work=$(cd "$keepDir" && pwd)
else
  work=$(mktemp -d "${TMPDIR:-/tmp}/tarvik-gauntlet-XXXXXX")
  trap 'rm -rf "$work"' EXIT
fi

# xboard reads coordinate moves in a game file, so each opening becomes a
# game of its own; the list repeats when more games are asked for
openingGames() { # count
  local n=0 total
  total=$(openingLines | wc -l)
  [ "$total" -gt 0 ] || { echo "no openings in $openings" >&2; exit 1; }
  while [ $n -lt "$1" ]; do
    openingLines | while read -r line; do
      printf '[Event "%s"]\n\n%s *\n\n' "${line#*#}" "${line%%#*}"
    done
    n=$((n + total))
  done
}

seconds() { # minutes or minutes:seconds
  awk -v t="$1" 'BEGIN { n = split(t, p, ":"); print (n == 2 ? p[1] * 60 + p[2] : t * 60) }'
}

# Reads one match: the games (as in the Match test suites: an ending that is
# not a known clean one is a fault, and it is ours unless we won the game),
# our lines in the traffic that show a fault, and how our engine exited.
# Prints "wins draws losses illegal forfeits crashes protocol" and then one
# line per fault.
summarise() { # dir uci
  local dir=$1
  if [ -n "$2" ]; then
    sed -n 's/.*Engine->Adapter: //p' "$dir/first/polyglot.log"
  else
    sed -n 's/^[0-9]* <first : //p' "$dir/xboard.debug"
  fi 2>/dev/null | grep -E 'Illegal move|Illegal position|Unknown command|telluser|error|Error' >"$dir/faults.txt"
  awk -v faultFile="$dir/faults.txt" -v statusFile="$dir/first.status" '
    function ending(e, result) {
      if (result == "*" || result == "" || e ~ /xboard exit/) return "unfinished"
      if (e ~ /claim/) return "protocol"
      if (e ~ /invalid move|llegal move/) return "illegal"
      if (e ~ /on time|flag/) return "forfeit"
      if (e ~ /Error|connection|exited/) return "crash"
      if (e ~ /heckmate|mates|talemate|resigns|repetition|move rule|nsufficient mating material|Drawn game|greed/)
        return "normal"
      return "protocol"
    }
    function finish(   text, e, kind, won) {
      if (result == "" && movetext == "") return
      text = movetext
      sub(/[ \t\n]*[^ \t\n}]*[ \t\n]*$/, "", text)   # the result token
      e = ""
      if (match(text, /\{[^{}]*\}$/)) e = substr(text, RSTART + 1, RLENGTH - 2)
      kind = ending(e, result)
      won = (result == "1-0" && white ~ /Tarvik/) || (result == "0-1" && black ~ /Tarvik/)
      n++
      if (won) w++; else if (result == "1/2-1/2") d++; else l++
      if (kind != "normal") {
        if (won) faults = faults sprintf("game %d (%s - %s %s): the opponent'\''s %s: {%s}\n", n, white, black, result, kind, e)
        else {
          count[kind == "unfinished" ? "protocol" : kind]++
          faults = faults sprintf("game %d (%s - %s %s): our %s: {%s}\n", n, white, black, result, kind, e)
        }
      }
      result = ""; movetext = ""
    }
    /^\[Event / { finish() }
    /^\[White / { white = $0; gsub(/^\[White "|"\]$/, "", white) }
    /^\[Black / { black = $0; gsub(/^\[Black "|"\]$/, "", black) }
    /^\[Result / { result = $0; gsub(/^\[Result "|"\]$/, "", result) }
    !/^\[/ { movetext = movetext " " $0 }
    END {
      finish()
      while ((getline line < faultFile) > 0) {
        count["protocol"]++
        faults = faults "we printed: " line "\n"
      }
      exited = 0
      while ((getline line < statusFile) > 0 && line != "cleanup") {
        exited = 1
        if (line != "exit 0") {
          count["crash"]++
          faults = faults "the engine ended with \"" line "\"\n"
        }
      }
      if (!exited) {
        count["protocol"]++
        faults = faults "the engine had not quit when the match was over\n"
      }
      printf "%d %d %d %d %d %d %d\n%s", w, d, l, count["illegal"], count["forfeit"], count["crash"], count["protocol"], faults
    }' "$dir/games.pgn"
}

elo() { # wins draws losses: "ELO MARGIN" at 95%
  awk -v w="$1" -v d="$2" -v l="$3" '
    function elo(s) { return -400 * log(1 / s - 1) / log(10) }
    BEGIN {
      n = w + d + l
      if (n == 0) { print "- -"; exit }
      s = (w + d / 2) / n
      if (s <= 0 || s >= 1) { printf "%s -\n", s <= 0 ? "-inf" : "+inf"; exit }
      var = (w * (1 - s) ^ 2 + d * (0.5 - s) ^ 2 + l * s ^ 2) / n
      se = sqrt(var / n)
      lo = s - 1.96 * se; hi = s + 1.96 * se
      if (lo <= 0) lo = 0.5 / n
      if (hi >= 1) hi = 1 - 0.5 / n
      e = elo(s)
      if (e == 0) e = 0  # no minus zero
      printf "%+.0f %.0f\n", e, (elo(hi) - elo(lo)) / 2
    }'
}

base=$(seconds "$tc")
if [ "$mps" = 0 ]; then perGame=$(awk -v b="$base" -v i="$inc" 'BEGIN { print int(2 * (b + 150 * i) + 15) }')
else perGame=$(awk -v b="$base" 'BEGIN { print int(6 * b + 15) }'); fi

table=$(printf '%-10s %5s %4s %4s %4s %7s %12s %8s %8s %6s %9s' opponent games "+" "=" "-" score "Elo" illegal forfeits crashes protocol)
report="" faulty=0
for opponent in "${opponents[@]}"; do
  name=${opponent%:uci} secondUci=""
  [ "$name" != "$opponent" ] || [ "$name" = glaurung ] && secondUci=--second-uci
  command -v "$name" >/dev/null || { echo "$name is not installed, skipped" >&2; continue; }
  second=$name
  [ "$name" = fairymax ] && second="--no-computer fairymax"
  dir=$work/$name
  rm -rf "$dir" && mkdir -p "$dir"
  start=(--openings "$dir/openings.pgn")
  [ -n "$variant" ] && start=(--variant "$variant")
  openingGames $((games / 2)) >"$dir/openings.pgn"
  echo "== $name: $games games"
  "$runner" --dir "$dir" --first "$engine" $uci --second "$second" $secondUci --games "$games" \
    --tc "$tc" --inc "$inc" --mps "$mps" --cores "$cores" $ponder "${start[@]}" \
    --deadline $((games * perGame + 120)) --progress Tarvik 2>"$dir/run.log"
  finished=$?
  [ $finished = 2 ] && { cat "$dir/run.log" >&2; exit 1; }
  summary=$(summarise "$dir" "$uci")
  read -r w d l illegal forfeits crashes protocol <<<"$(head -1 <<<"$summary")"
  read -r rating margin <<<"$(elo "$w" "$d" "$l")"
  n=$((w + d + l))
  score=$(awk -v w="$w" -v d="$d" -v n="$n" 'BEGIN { printf "%.1f%%", n ? 100 * (w + d / 2) / n : 0 }')
  table+=$'\n'$(printf '%-10s %5d %4d %4d %4d %7s %7s ±%-4s %8d %8d %6d %9d' "$name" "$n" "$w" "$d" "$l" \
    "$score" "$rating" "$margin" "$illegal" "$forfeits" "$crashes" "$protocol")
  faults=$(tail -n +2 <<<"$summary")
  [ $finished != 0 ] && faults="the match did not finish: $(cat "$dir/run.log")${faults:+$'\n'}$faults"
  [ -n "$faults" ] && report+="$name:"$'\n'"$faults"$'\n'
  # the opponent's faults in games we won are listed, but are no fault of ours
  [ $finished != 0 ] || [ $((illegal + forfeits + crashes + protocol)) -gt 0 ] && faulty=1
done
printf '\n%s\n' "$table"
[ -n "$report" ] && printf '\n%s' "$report"
[ -n "$keepDir" ] && echo "games and logs in $work"
exit $faulty
