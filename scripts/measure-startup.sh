#!/usr/bin/env bash
# Start-up time and memory of the whole program, as a user meets it: milliseconds from starting
# the program to the bar's first paint, run by run in turn with a bare frameless Qt window of the
# same size (bench/startup/BareWindow.cpp) started the same way, and with that window drawing the
# bar's title line in the bar's font (what text alone costs), and the proportional set size
# (PSS) of all the program's processes once the six portal pages have loaded from a local web
# server. Runs on a virtual display of its own.
# Usage: scripts/measure-startup.sh [pairs] [memory-runs]   (15 and 3 by default; figures go
# into docs/measurements.md by hand). TELVIX_TRACE_STARTUP=1 makes the program print its marks.
# TELVIX_PROGRAM=path measures another build of the program against the same yardstick;
# TELVIX_COMPARE=path also starts a second build in every round (an earlier one, for before and
# after in one run).
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-15}
memoryRuns=${2:-3}
source scripts/measure-lib.sh
trap measure_cleanup EXIT

# Milliseconds from `start` until the line "first paint" appears in file $2 (empty: never).
first_paint_ms() {
  local start=$1 out=$2 painted=""
  for _ in $(seq 200); do
    painted=$(sed -n 's/.*first paint at \([0-9]*\).*/\1/p; s/.* at \([0-9]*\)  first paint$/\1/p' "$out" | head -n1)
    [ -n "$painted" ] && break
    sleep 0.025
  done
  [ -n "$painted" ] && echo $((painted - start))
}
# Milliseconds from `start` until main() began, as file $2 says.
main_ms() {
  local began
  began=$(sed -n 's/^main at \([0-9]*\).*/\1/p; s/.* at \([0-9]*\)  start$/\1/p' "$2" | head -n1)
  [ -n "$began" ] && echo $(($began - $1))
}
# Runs a command in the background with its output in file $1 and prints "first-paint main" ms.
timed_run() {
  local out=$1 start pid paint
  shift
  : >"$out"
  start=$(date +%s%3N)
  "$@" >"$out" 2>&1 &
  pid=$!
  paint=$(first_paint_ms "$start" "$out")
  kill $pid
  wait $pid 2>/dev/null || true
  [ -n "$paint" ] && echo "$paint $(main_ms "$start" "$out")"
}

echo "first paint, in turn: the bare window, the bare window with the bar's title in its font,"
echo "the program; ms from start (in brackets: of which before main()), and the program's ratios"
echo "round  bare  bare+text  telvix  telvix/bare  telvix/bare+text"
out=$(mktemp) rounds=$(mktemp)
for run in $(seq "$runs"); do
  read -r bare bareMain < <(timed_run "$out" $build/bench/telvix_bare_window) || true
  read -r text textMain < <(timed_run "$out" $build/bench/telvix_bare_window --text) || true
  read -r ours oursMain < <(TELVIX_TRACE_STARTUP=1 timed_run "$out" "$program") || true
  [ -n "${bare:-}" ] && [ -n "${text:-}" ] && [ -n "${ours:-}" ] || { echo "round $run: no first paint"; continue; }
  ratio=$(awk -v a="$ours" -v b="$bare" 'BEGIN {printf "%.2f", a / b}')
  ratioText=$(awk -v a="$ours" -v b="$text" 'BEGIN {printf "%.2f", a / b}')
  other="-" ratioOther="-"
  if [ -n "${TELVIX_COMPARE:-}" ]; then
    read -r other _ < <(TELVIX_TRACE_STARTUP=1 timed_run "$out" "$TELVIX_COMPARE") || other="-"
    ratioOther=$(awk -v a="$ours" -v b="$other" 'BEGIN {printf "%.2f", b == "-" ? 0 : a / b}')
  fi
  echo "$run  $bare ($bareMain)  $text ($textMain)  $ours ($oursMain)  $ratio  $ratioText" \
    "${TELVIX_COMPARE:+ other build $other, telvix/other $ratioOther}"
  echo "$bare $text $ours $ratio $ratioText $bareMain $oursMain $other $ratioOther" >>"$rounds"
done
field() { cut -d' ' -f"$1" "$rounds"; }
echo "median (range): bare $(field 1 | median) ms ($(field 1 | spread))," \
  "bare+text $(field 2 | median) ms ($(field 2 | spread))," \
  "telvix $(field 3 | median) ms ($(field 3 | spread))"
echo "before main(): bare $(field 6 | median) ms ($(field 6 | spread))," \
  "telvix $(field 7 | median) ms ($(field 7 | spread))"
echo "ratios of the rounds: telvix/bare $(field 4 | median) ($(field 4 | spread))," \
  "telvix/bare+text $(field 5 | median) ($(field 5 | spread))"
if [ -n "${TELVIX_COMPARE:-}" ]; then
  echo "the other build: $(field 8 | median) ms ($(field 8 | spread)), its first paint ÷ the" \
    "bare window's $(paste -d' ' <(field 8) <(field 1) | awk '{print $1 / $2}' | median)," \
    "telvix/other $(field 9 | median) ($(field 9 | spread))"
fi
echo "the program's own marks in the last run:"
TELVIX_TRACE_STARTUP=1 timed_run "$out" "$program" >/dev/null || true
grep 'start-up:' "$out" || true
rm -f "$out" "$rounds"

[ "$memoryRuns" -gt 0 ] || exit 0
echo "run  pss-MB  processes   (the six pages loaded, only the bar shown)"
for run in $(seq "$memoryRuns"); do
  start_with_pages
  echo "$run  $(($(pss_of_tree $pid) / 1024))  $(process_tree $pid | wc -l)"
  stop_program
done
