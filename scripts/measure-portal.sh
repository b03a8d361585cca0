#!/usr/bin/env bash
# What each way of keeping the hidden portal pages costs: for every state a loaded page is put in
# while its window is hidden (active, frozen, discarded; TELVIX_HIDDEN_PAGES), the PSS of all the
# program's processes with only the bar shown, and the milliseconds from choosing "网络电视台1"
# (its page served by a local web server and loaded at start-up) until its page is on screen, as
# a watcher of the screen's pixels sees it (bench/startup/ScreenWatch.cpp).
# Usage: scripts/measure-portal.sh [runs per state] [states…]   (5; active frozen discarded)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
shift || true
states=("${@:-active frozen discarded}")
read -r -a states <<<"${states[*]}"
source scripts/measure-lib.sh
trap 'stop_program; measure_cleanup' EXIT
pid=""

# "电视选台" (Label2 at 14,29 on the bar at 309,0), then its first entry, "网络电视台1".
open_menu() { xdotool mousemove $((309 + 14 + 10)) $((29 + 6)) click 1; sleep 0.5; }
portal_window() { xdotool search --onlyvisible --name '^网络电视台1$' 2>/dev/null | head -n 1 || true; }

# Where to watch: the middle of the portal's page, found once by opening it.
start_with_pages
open_menu
xdotool key Down Return
for _ in $(seq 50); do
  window=$(portal_window)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "网络电视台1 did not open"; exit 1; }
eval "$(xdotool getwindowgeometry --shell "$window")"
watch_x=$((X + WIDTH / 2)) watch_y=$((Y + HEIGHT * 2 / 3))
stop_program
echo "watching ($watch_x, $watch_y) for #$page_colour"

echo "state      run  pss-MB(bar only)  page-on-screen-ms"
for state in "${states[@]}"; do
  shown=$(mktemp) sizes=$(mktemp)
  for run in $(seq "$runs"); do
    start_with_pages TELVIX_HIDDEN_PAGES="$state"
    pss=$(($(pss_of_tree $pid) / 1024))
    open_menu
    $build/bench/telvix_screen_watch $watch_x $watch_y $page_colour 5000 >"$shown.out" &
    watcher=$!
    sleep 0.3
    chosen=$(date +%s%3N)
    xdotool key Down Return
    ms=""
    if wait $watcher; then ms=$(($(sed -n 's/seen at //p' "$shown.out") - chosen)); fi
    printf '%-10s %3d  %6d            %s\n' "$state" "$run" "$pss" "${ms:-never}"
    echo "$pss" >>"$sizes"
    [ -n "$ms" ] && echo "$ms" >>"$shown"
    stop_program
  done
  echo "$state: PSS median $(median <"$sizes") MB ($(spread <"$sizes")), page on screen median" \
    "$(median <"$shown") ms ($(spread <"$shown"))"
  rm -f "$shown" "$shown.out" "$sizes"
done
