#!/usr/bin/env bash
# The real program with a real XEmbed notification area (trayer) on the test run's X server: the
# icon docks into it, comes back after the tray is killed and started again, a double click on
# it shows the hidden bar, its left press opens the tray menu, whose "QQ一点通" window hands
# "tencent://message/?uin=12345" to the handler registered for the scheme, and choosing "退出"
# there ends the program within three seconds and takes the icon away (quit_with_portal.sh does
# the same with a portal window open).
set -euo pipefail
program=$1
source "$(dirname "$0")/lib.sh"
pid="" tray=""
work=$(mktemp -d)
cleanup() {
  [ -z "$pid" ] || kill "$pid" 2>/dev/null || true
  [ -z "$tray" ] || kill "$tray" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A stand-in QQ client, registered for the tencent scheme through XDG.
export XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config
mkdir -p "$XDG_DATA_HOME/applications" "$XDG_CONFIG_HOME"
printf '#!/bin/sh\nprintf "%%s\\n" "$1" >>"%s"\n' "$work/qq.log" >"$work/qq"
chmod +x "$work/qq"
printf '[Desktop Entry]\nType=Application\nName=QQ\nExec=%s %%u\nMimeType=x-scheme-handler/tencent;\n' \
  "$work/qq" >"$XDG_DATA_HOME/applications/test-qq.desktop"
printf '[Default Applications]\nx-scheme-handler/tencent=test-qq.desktop\n' \
  >"$XDG_CONFIG_HOME/mimeapps.list"

start_tray
sleep 0.5
"$program" &
pid=$!
bar=$(wait_window $pid "$bar_title") || { echo "the bar did not appear"; exit 1; }
first=$(wait_icon) || { echo "no icon docked in the notification area"; exit 1; }
echo "icon: $first"

kill "$tray"; wait "$tray" 2>/dev/null || true
sleep 0.5
start_tray
again=$(wait_icon) || { echo "the icon did not come back after the tray restarted"; exit 1; }
echo "icon again: $again"

# Its centre on the screen, from the absolute position xwininfo prints as +X+Y.
id=${again%% *}
read -r x y w h < <(xwininfo -id "$id" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
  /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}')
sleep 1  # the bar settles before the user clicks

# The bar's hide glyph (Image12 at 301,4 on the bar at 309,0), then a double click on the icon.
xdotool mousemove $((309 + 301 + 8)) $((4 + 8)) click 1
sleep 0.5
! mapped "$bar" || { echo "the hide glyph did not hide the bar"; exit 1; }
xdotool mousemove $((x + w / 2)) $((y + h / 2)) click --repeat 2 --delay 120 1
sleep 0.8
mapped "$bar" || { echo "a double click on the icon did not show the bar"; exit 1; }
echo "double click shows the bar"

# The tray menu's "QQ一点通" (third from the end), a number, "聊天".
xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
sleep 0.6
xdotool key Up Up Up Return
qq=$(wait_window $pid QQ一点通) || { echo "no window QQ一点通"; exit 1; }
read -r qx qy < <(xwininfo -id "$qq" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
  END {print x, y}')
xdotool mousemove $((qx + 16 + 10)) $((qy + 8 + 10)) click 1 type 12345
xdotool mousemove $((qx + 120 + 20)) $((qy + 8 + 10)) click 1
for _ in $(seq 100); do [ -s "$work/qq.log" ] && break; sleep 0.1; done
[ "$(cat "$work/qq.log" 2>/dev/null)" = "tencent://message/?uin=12345" ] ||
  { echo "the QQ handler got: $(cat "$work/qq.log" 2>/dev/null)"; exit 1; }
echo "聊天 reaches the QQ handler"

xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
sleep 0.6
# The menu is open: Up from nothing chooses its last entry, "退出".
xdotool key Up Return
wait_gone "$pid" 30 || { echo "the program still runs 3 s after 退出"; exit 1; }
wait "$pid" && status=0 || status=$?
pid=""
[ "$status" -eq 0 ] || { echo "exit status $status"; exit 1; }
sleep 0.3
[ -z "$(icon)" ] || { echo "the icon stayed after the program ended"; exit 1; }
echo "tray icon ok"
