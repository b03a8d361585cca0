#!/usr/bin/env bash
# The Windows program under Wine on the display: the bar "Form1" borderless, 334×77 at (309, 0),
# kept above other windows, the application's taskbar entry titled 网络电视Telvix, and a label's
# menu opening under the label. Leaves screenshots of the bar and of the open menu in the given
# folder.
#   win32_bar.sh <telvix.exe> <screenshot folder>
# Needs DISPLAY, Wine (WINEPREFIX may name a private prefix), xdotool, xwininfo, xprop and
# ImageMagick.
set -euo pipefail
exe=$1
shots=$2
[ -n "${DISPLAY:-}" ] || { echo "no display: skipped"; exit 77; }
mkdir -p "$shots"
export WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-"mscoree,mshtml="}

# "宋体" is a Windows font; Wine draws it with a Chinese font of this machine.
bash "$(dirname "$0")/wine_fonts.sh"

wine "$exe" >/dev/null 2>&1 &
pid=$!
cleanup() {
  kill "$pid" 2>/dev/null || true
  wineserver -k 2>/dev/null || true
}
trap cleanup EXIT

# The top-level X windows of the display: "id "title": … WxH+X+Y".
windows() { xwininfo -root -children 2>/dev/null | grep -F '"telvix.exe"' || true; }
geometry_of() {  # title
  windows | grep -F "\"$1\":" | grep -oE '[0-9]+x[0-9]+\+-?[0-9]+\+-?[0-9]+' | head -n 1
}

bar=""
for _ in $(seq 300); do
  bar=$(windows | grep -F '"Form1":' | awk '{print $1}' | head -n 1 || true)
  [ -n "$bar" ] && xwininfo -id "$bar" | grep -q 'IsViewable' && break
  bar=""
  sleep 0.1
done
[ -n "$bar" ] || { echo "FAIL: the bar's window did not appear"; windows; exit 1; }
echo "the bar appeared after $SECONDS s"

got=$(geometry_of Form1)
[ "$got" = "334x77+309+0" ] || { echo "FAIL: the bar is $got, not 334x77+309+0"; exit 1; }
windows | grep -qF '"网络电视Telvix":' || { echo "FAIL: no taskbar entry 网络电视Telvix"; exit 1; }
# Topmost: Wine gives the window the state that keeps it above ordinary windows.
xprop -id "$bar" _NET_WM_STATE | grep -qF _NET_WM_STATE_ABOVE ||
  { echo "FAIL: the bar is not kept above other windows: $(xprop -id "$bar" _NET_WM_STATE)"; exit 1; }

sleep 0.5  # the first paint
import -window root -crop 354x97+299+0 +repage "$shots/win32-bar.png"

# A click on 电视选台 (Label2, 14,29 48×12 in the bar) opens its menu under the label, at
# (309 + 14, 0 + 29 + 12).
before=$(windows | awk '{print $1}' | sort)
xdotool mousemove 333 35 click 1
menu=""
for _ in $(seq 50); do
  menu=$(comm -13 <(echo "$before") <(windows | awk '{print $1}' | sort) | head -n 1)
  [ -n "$menu" ] && xwininfo -id "$menu" | grep -q 'IsViewable' && break
  menu=""
  sleep 0.1
done
[ -n "$menu" ] || { echo "FAIL: no menu opened"; windows; exit 1; }
at=$(xwininfo -id "$menu" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
  END {print x, y}')
[ "$at" = "323 41" ] || { echo "FAIL: the menu opened at $at, not under the label (323 41)"; exit 1; }
sleep 0.3
import -window root -crop 420x480+299+0 +repage "$shots/win32-menu.png"
xdotool key Escape
echo "PASS: bar, taskbar entry and menu; screenshots in $shots"
