#!/usr/bin/env bash
# The real program under a window manager with a taskbar and a notification area (IceWM): the
# bar's taskbar entry is named after the application; a bar minimised with its glyph, restored
# from the taskbar, hidden with its glyph and shown again with "显示主界面" comes back as a
# normal window, visible and above other windows.
set -euo pipefail
program=$1
source "$(dirname "$0")/lib.sh"
pid="" wm=""
cleanup() {
  [ -z "$pid" ] || kill "$pid" 2>/dev/null || true
  [ -z "$wm" ] || kill "$wm" 2>/dev/null || true
}
trap cleanup EXIT

start_window_manager || { echo "the window manager did not start"; exit 1; }
"$program" >/dev/null 2>&1 &
pid=$!
bar=$(wait_window $pid "$bar_title") || { echo "the bar did not appear"; exit 1; }
sleep 1  # the bar settles before the user clicks

name=$(xprop -id "$bar" _NET_WM_NAME)
echo "$name"
grep -qF "\"$bar_title\"" <<<"$name" || { echo "the taskbar entry is not named $bar_title"; exit 1; }

state() { xprop -id "$bar" WM_STATE _NET_WM_STATE 2>/dev/null | tr '\n' ' '; }
in_state() { grep -q "$1" <<<"$(state)"; }
read -r bx by < <(position "$bar")
# The minimise glyph (Image8 at 285,4), then the taskbar's restore (an activation request).
xdotool mousemove $((bx + 285 + 8)) $((by + 4 + 8)) click 1
wait_until 50 in_state Iconic || { echo "the glyph did not minimise the bar: $(state)"; exit 1; }
xdotool windowactivate "$bar"
wait_until 50 in_state Normal || { echo "the bar was not restored: $(state)"; exit 1; }
sleep 0.5
# The hide glyph (Image12 at 301,4).
xdotool mousemove $((bx + 301 + 8)) $((by + 4 + 8)) click 1
not_mapped() { ! mapped "$1"; }
wait_until 50 not_mapped "$bar" || { echo "the hide glyph did not hide the bar"; exit 1; }

# The icon in IceWM's notification area: a small window of ours inside the taskbar.
icon=$(xwininfo -root -tree | awk '/\("telvix" / {split($(NF-1), s, "[x+]"); if (s[1] <= 64 && s[2] <= 64) {print $1; exit}}')
[ -n "$icon" ] || { echo "no icon in the notification area"; exit 1; }
read -r ix iy < <(position "$icon")
xdotool mousemove $((ix + 8)) $((iy + 8)) click 1
sleep 0.6
xdotool key Down Return  # the menu's first entry, "显示主界面"
wait_until 50 mapped "$bar" || { echo "显示主界面 did not show the bar: $(state)"; exit 1; }
sleep 0.5
now=$(state)
echo "$now"
grep -q 'Normal' <<<"$now" || { echo "the bar came back minimised"; exit 1; }
grep -q '_NET_WM_STATE_ABOVE' <<<"$now" || { echo "the bar is no longer above other windows"; exit 1; }
import -window root "${TELVIX_SCREENSHOT_DIR:-$PWD}/telvix-window-manager.png" || true
echo "window manager ok"
