#!/usr/bin/env bash
# Start-up time and memory of the whole program, as a user meets it: milliseconds from starting
# the program to the bar's first paint, and the proportional set size (PSS) of all its processes
# once the six portal pages have loaded from a local web server. Runs on a virtual display.
# Usage: scripts/measure-startup.sh [runs]   (figures go into docs/measurements.md by hand)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
port=18474
bash scripts/deps.sh --test
build=build/measure
cmake -S . -B $build -G Ninja -DCMAKE_BUILD_TYPE=Release -DTELVIX_BUILD_TESTS=ON \
  -DTELVIX_HOME_HOST=127.0.0.1:$port -DTELVIX_DOWNLOAD_HOST=127.0.0.1:$port \
  -DTELVIX_MUSIC_HOST=127.0.0.1:$port -DTELVIX_TV_PORTAL_HOST=127.0.0.1:$port \
  -DTELVIX_TV_PORTAL2_HOST=127.0.0.1:$port -DTELVIX_P2P_PORTAL_HOST=127.0.0.1:$port >/dev/null
cmake --build $build --target telvix telvix-webview telvix_bare_window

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

echo "a bare frameless Qt window of the same size, for comparison:"
for run in $(seq "$runs"); do
  start=$(date +%s%3N)
  $build/bench/telvix_bare_window >/tmp/bare-measure.out 2>&1 &
  pid=$!
  for _ in $(seq 100); do grep -q 'first paint at' /tmp/bare-measure.out && break; sleep 0.05; done
  painted=$(sed -n 's/.*first paint at \([0-9]*\).*/\1/p' /tmp/bare-measure.out | head -n1)
  echo "bare $run  $((painted - start)) ms"
  kill $pid; wait $pid 2>/dev/null || true
done

echo "run  first-paint-ms  pss-MB  processes"
for run in $(seq "$runs"); do
  : >"$log"
  start=$(date +%s%3N)
  TELVIX_TRACE_STARTUP=1 $build/src/telvix >/tmp/telvix-measure.out 2>&1 &
  pid=$!
  for _ in $(seq 100); do
    grep -q 'first paint at' /tmp/telvix-measure.out && break
    sleep 0.05
  done
  painted=$(sed -n 's/.*first paint at \([0-9]*\).*/\1/p' /tmp/telvix-measure.out | head -n1)
  for _ in $(seq 300); do
    [ "$(grep -c '"GET ' "$log")" -ge 6 ] && break
    sleep 0.1
  done
  sleep 3  # let the pages render
  procs=$((1 + $(pgrep -P $pid | wc -l) + $(for c in $(pgrep -P $pid); do pgrep -P "$c"; done | wc -l)))
  echo "$run  $((painted - start))  $(($(pss_of_tree $pid) / 1024))  $procs"
  kill $pid; wait $pid 2>/dev/null || true
done
