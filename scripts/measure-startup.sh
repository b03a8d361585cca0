#!/usr/bin/env bash
# Start-up time and memory of the whole program, as a user meets it: milliseconds from starting
# the program to the bar's first paint, paired run by run with a bare frameless Qt window of the
# same size (bench/startup/BareWindow.cpp) started the same way, and the proportional set size
# (PSS) of all the program's processes once the six portal pages have loaded from a local web
# server. Runs on a virtual display of its own.
# Usage: scripts/measure-startup.sh [pairs] [memory-runs]   (15 and 3 by default; figures go
# into docs/measurements.md by hand). TELVIX_TRACE_STARTUP=1 makes the program print its marks.
# TELVIX_PROGRAM=path measures another build of the program against the same yardstick.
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

echo "first paint, paired runs (bare window, then the program), ms from start:"
echo "pair  bare  telvix  ratio"
bare_out=$(mktemp) telvix_out=$(mktemp) pairs=$(mktemp)
for run in $(seq "$runs"); do
  : >"$bare_out"
  start=$(date +%s%3N)
  $build/bench/telvix_bare_window >"$bare_out" 2>&1 &
  pid=$!
  bare=$(first_paint_ms "$start" "$bare_out")
  kill $pid; wait $pid 2>/dev/null || true

  : >"$telvix_out"
  start=$(date +%s%3N)
  TELVIX_TRACE_STARTUP=1 "$program" >"$telvix_out" 2>&1 &
  pid=$!
  ours=$(first_paint_ms "$start" "$telvix_out")
  kill $pid; wait $pid 2>/dev/null || true
  [ -n "$bare" ] && [ -n "$ours" ] || { echo "pair $run: no first paint"; continue; }
  ratio=$(awk -v a="$ours" -v b="$bare" 'BEGIN {printf "%.2f", a / b}')
  echo "$run  $bare  $ours  $ratio"
  echo "$bare $ours $ratio" >>"$pairs"
done
echo "median bare $(cut -d' ' -f1 "$pairs" | median) ms ($(cut -d' ' -f1 "$pairs" | spread))," \
  "telvix $(cut -d' ' -f2 "$pairs" | median) ms ($(cut -d' ' -f2 "$pairs" | spread))," \
  "ratio of the pairs $(cut -d' ' -f3 "$pairs" | median) ($(cut -d' ' -f3 "$pairs" | spread))"
echo "the program's own marks in the last run:"
grep 'start-up:' "$telvix_out" || true
rm -f "$bare_out" "$telvix_out" "$pairs"

[ "$memoryRuns" -gt 0 ] || exit 0
echo "run  pss-MB  processes   (the six pages loaded, only the bar shown)"
for run in $(seq "$memoryRuns"); do
  start_with_pages
  echo "$run  $(($(pss_of_tree $pid) / 1024))  $(process_tree $pid | wc -l)"
  stop_program
done
