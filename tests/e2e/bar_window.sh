#!/usr/bin/env bash
# The real program on the test run's X server: a window titled "网络电视Telvix", 334×77 at (309, 0),
# kept above other windows; a screenshot of the screen goes beside the test's working folder.
set -euo pipefail
program=$1
shot=${TELVIX_SCREENSHOT:-$PWD/telvix-bar.png}
source "$(dirname "$0")/lib.sh"

"$program" &
pid=$!
trap 'kill $pid 2>/dev/null || true; wait $pid 2>/dev/null || true' EXIT

win=$(wait_window $pid "$bar_title") || { echo "no window titled $bar_title appeared"; exit 1; }

sleep 0.5  # let it paint
geometry=$(xwininfo -id "$win")
x=$(awk '/Absolute upper-left X/ {print $4}' <<<"$geometry")
y=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$geometry")
w=$(awk '/Width:/ {print $2}' <<<"$geometry")
h=$(awk '/Height:/ {print $2}' <<<"$geometry")
echo "window $win at $x,$y size ${w}x$h"
[ "$x,$y,$w,$h" = "309,0,334,77" ] || { echo "wrong geometry"; exit 1; }

state=$(xprop -id "$win" _NET_WM_STATE)
echo "$state"
grep -q _NET_WM_STATE_ABOVE <<<"$state" || { echo "not kept above other windows"; exit 1; }

import -window root -crop 700x120+0+0 "$shot" && echo "screenshot: $shot"
kill -0 $pid || { echo "the program died"; exit 1; }
echo "bar window ok"
