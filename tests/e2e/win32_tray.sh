#!/usr/bin/env bash
# The Windows program under Wine with a real XEmbed notification area (trayer) on the display:
# the icon docks into it, comes back after the tray is killed and started again, a double click
# on it shows the bar hidden by its hide glyph, and "退出", the last entry of the icon's menu,
# ends the program and takes the icon away. Leaves screenshots of the icon and of its menu in the
# given folder.
#   win32_tray.sh <telvix.exe> <screenshot folder>
# Needs DISPLAY, Wine (WINEPREFIX may name a private prefix), trayer, xdotool, xwininfo and
# ImageMagick.
set -euo pipefail
exe=$1
shots=$2
[ -n "${DISPLAY:-}" ] || { echo "no display: skipped"; exit 77; }
mkdir -p "$shots"
export WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-"mscoree,mshtml="}
source "$(dirname "$0")/lib.sh"

bash "$(dirname "$0")/wine_fonts.sh"

pid="" tray=""
cleanup() {
  [ -z "$pid" ] || kill "$pid" 2>/dev/null || true
  [ -z "$tray" ] || kill "$tray" 2>/dev/null || true
  wineserver -k 2>/dev/null || true
}
trap cleanup EXIT

# The top-level X windows of the program: "id "title": … WxH+X+Y".
windows() { xwininfo -root -children 2>/dev/null | grep -F '"telvix.exe"' || true; }
# Under Wine the icon's window inside the tray is one of Wine's desktop process (explorer.exe).
wine_icon() {
  xwininfo -root -tree | awk '/"panel": \("panel" "trayer"\)/ {inside=1; next}
    inside && /^     0x/ {exit}
    inside && /\("explorer.exe"/ {print $1; exit}'
}
wait_wine_icon() {
  local found
  for _ in $(seq 100); do
    found=$(wine_icon)
    [ -n "$found" ] && mapped "$found" && { echo "$found"; return 0; }
    sleep 0.1
  done
  return 1
}

hidden() { ! mapped "$1"; }
no_icon() { [ -z "$(wine_icon)" ]; }

start_tray
sleep 0.5
wine "$exe" >/dev/null 2>&1 &
pid=$!

bar=""
for _ in $(seq 300); do
  bar=$(windows | grep -F '"Form1":' | awk '{print $1}' | head -n 1 || true)
  [ -n "$bar" ] && mapped "$bar" && break
  bar=""
  sleep 0.1
done
[ -n "$bar" ] || { echo "FAIL: the bar's window did not appear"; exit 1; }
icon=$(wait_wine_icon) || { echo "FAIL: no icon docked in the notification area"; exit 1; }
echo "icon: $icon"
sleep 0.5
import -window root -crop 160x40+1120+984 +repage "$shots/win32-tray.png"

kill "$tray"
wait "$tray" 2>/dev/null || true
sleep 0.5
start_tray
icon=$(wait_wine_icon) || { echo "FAIL: the icon did not come back after the tray restarted"; exit 1; }
echo "icon again: $icon"
read -r x y w h < <(xwininfo -id "$icon" | awk '/Absolute upper-left X/ {x=$4}
  /Absolute upper-left Y/ {y=$4} /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}')
sleep 1  # the tray settles before the user clicks

# The bar's hide glyph (Image12 at 301,4 on the bar at 309,0), then a double click on the icon.
xdotool mousemove $((309 + 301 + 8)) $((4 + 8)) click 1
wait_until 50 hidden "$bar" ||
  { echo "FAIL: the hide glyph did not hide the bar"; exit 1; }
xdotool mousemove $((x + w / 2)) $((y + h / 2)) click --repeat 2 --delay 120 1
wait_until 50 mapped "$bar" || { echo "FAIL: a double click on the icon did not show the bar"; exit 1; }
echo "a double click shows the bar"
sleep 1

# A click opens the icon's menu at the cursor; its last entry is "退出".
before=$(windows | awk '{print $1}' | sort)
xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
menu=""
for _ in $(seq 50); do
  for candidate in $(comm -13 <(echo "$before") <(windows | awk '{print $1}' | sort)); do
    mapped "$candidate" && menu=$candidate
  done
  [ -n "$menu" ] && break
  sleep 0.1
done
[ -n "$menu" ] || { echo "FAIL: no menu opened from the icon"; windows; exit 1; }
read -r mx my mw mh < <(xwininfo -id "$menu" | awk '/Absolute upper-left X/ {x=$4}
  /Absolute upper-left Y/ {y=$4} /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}')
sleep 0.5
import -window root -crop $((mw + 40))x$((mh + 40))+$((mx - 20))+$((my - 20)) +repage \
  "$shots/win32-tray-menu.png"
chosen=$SECONDS
xdotool mousemove $((mx + 20)) $((my + mh - 10)) click 1
# Wine takes its time to take the windows down: some five seconds on a display without a window
# manager, with or without the icon.
wait_gone "$pid" 100 || { echo "FAIL: the program still runs 10 s after 退出"; exit 1; }
wait "$pid" && status=0 || status=$?
pid=""
echo "the program ended $((SECONDS - chosen)) s after 退出"
[ "$status" -eq 0 ] || { echo "FAIL: exit status $status"; exit 1; }
wait_until 20 no_icon ||
  { echo "FAIL: the icon stayed after the program ended"; exit 1; }
echo "PASS: the icon docks, comes back, shows the bar, and 退出 ends the program; screenshots in $shots"
