#!/usr/bin/env bash
# "退出" from the notification-area menu ends the program while a portal window is open: the
# process is gone within three seconds and the icon with it.
set -euo pipefail
program=$1
source "$(dirname "$0")/lib.sh"
# Qt WebEngine's threads still hold some allocations of their own when a program ends with a page
# on screen, and their stacks cannot be followed to tell them apart: here only the leak check is
# off; the address checks stay on.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}${ASAN_OPTIONS:+:}detect_leaks=0"
pid="" tray=""
cleanup() {
  [ -z "$pid" ] || kill "$pid" 2>/dev/null || true
  [ -z "$tray" ] || kill "$tray" 2>/dev/null || true
}
trap cleanup EXIT

start_tray
sleep 0.5
"$program" >/dev/null 2>&1 &
pid=$!
wait_window $pid "$bar_title" >/dev/null || { echo "the bar did not appear"; exit 1; }
found=$(wait_icon) || { echo "no icon docked in the notification area"; exit 1; }
sleep 1  # the bar settles before the user clicks

# "电视选台" (Label2 at 14,29 on the bar at 309,0), then its first entry "网络电视台1".
xdotool mousemove $((309 + 14 + 10)) $((29 + 6)) click 1
sleep 0.5
xdotool key Down Return
portal=$(wait_window $pid 网络电视台1) || { echo "no portal window"; exit 1; }
sleep 0.5

click_middle "${found%% *}"
sleep 0.6
xdotool key Up Return  # the menu's last entry, "退出"
wait_gone "$pid" 30 || { echo "the program still runs 3 s after 退出 with a portal open"; exit 1; }
wait "$pid" && status=0 || status=$?
pid=""
[ "$status" -eq 0 ] || { echo "exit status $status"; exit 1; }
sleep 0.3
[ -z "$(icon)" ] || { echo "the icon stayed after the program ended"; exit 1; }
echo "quit with a portal open ok"
