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
port=18474
bash scripts/deps.sh --test
build=build/measure
cmake -S . -B $build -G Ninja -DCMAKE_BUILD_TYPE=Release -DTELVIX_BUILD_TESTS=ON \
  -DTELVIX_HOME_HOST=127.0.0.1:$port -DTELVIX_DOWNLOAD_HOST=127.0.0.1:$port \
  -DTELVIX_MUSIC_HOST=127.0.0.1:$port -DTELVIX_TV_PORTAL_HOST=127.0.0.1:$port \
  -DTELVIX_TV_PORTAL2_HOST=127.0.0.1:$port -DTELVIX_P2P_PORTAL_HOST=127.0.0.1:$port >/dev/null
cmake --build $build --target telvix telvix-webview telvix_bare_window
program=${TELVIX_PROGRAM:-$build/src/telvix}

site=$(mktemp -d)
page='<html><head><meta charset="utf-8"><title>页</title></head><body><h3>网络电视</h3>'
page+='<ul><li><a href="mms://192.0.2.1/live1">中央一台</a></li></ul></body></html>'
mkdir -p "$site/music" "$site/1/telvix"
for f in notice1.htm music/exobud.htm 1/telvix/telvix.htm index.asp index.html; do
  echo "$page" >"$site/$f"
done
log=$(mktemp)
python3 -m http.server $port --bind 127.0.0.1 --directory "$site" >"$log" 2>&1 &
server=$!
display=:$((150 + RANDOM % 50))
Xvfb $display -screen 0 1280x800x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb=$!
trap 'kill $server $xvfb 2>/dev/null || true; rm -rf "$site" "$log"' EXIT
export DISPLAY=$display
sleep 1

pss_of_tree() {  # kB of PSS of a process and all its descendants
  local total=0 p
  for p in $1 $(pgrep -P "$1" 2>/dev/null) $(for c in $(pgrep -P "$1"); do pgrep -P "$c"; done); do
    [ -r /proc/$p/smaps_rollup ] || continue
    total=$((total + $(awk '/^Pss:/ {print $2}' /proc/$p/smaps_rollup)))
  done
  echo $total
}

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

median() { sort -n | awk '{v[NR]=$1} END {if (NR == 0) exit; print (NR % 2) ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2}'; }
spread() { sort -n | awk 'NR == 1 {lo=$1} {hi=$1} END {print lo "–" hi}'; }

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
echo "run  pss-MB  processes   (the six pages loaded)"
for run in $(seq "$memoryRuns"); do
  : >"$log"
  "$program" >/dev/null 2>&1 &
  pid=$!
  for _ in $(seq 300); do
    [ "$(grep -c '"GET ' "$log")" -ge 6 ] && break
    sleep 0.1
  done
  sleep 3  # let the pages render
  procs=$((1 + $(pgrep -P $pid | wc -l) + $(for c in $(pgrep -P $pid); do pgrep -P "$c"; done | wc -l)))
  echo "$run  $(($(pss_of_tree $pid) / 1024))  $procs"
  kill $pid; wait $pid 2>/dev/null || true
done
