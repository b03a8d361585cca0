#!/usr/bin/env bash
# Builds the program and runs it. Without a display it starts one (Xvfb), runs the program
# there, writes a screenshot and says where it is.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DTELVIX_BUILD_TESTS=OFF
cmake --build build/release

program=build/release/src/telvix
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$program"
fi

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

"$program" &
pid=$!
source tests/e2e/lib.sh
wait_window $pid "$bar_title" >/dev/null || true
sleep 0.5
shot=$PWD/build/telvix-screenshot.png
import -window root -crop 700x120+0+0 "$shot"
cat <<MSG

No display was set, so 网络电视Telvix runs on the virtual display $display.
A screenshot of its bar is at: $shot
Look at it with any image viewer; to use the program itself, run this script in a desktop
session. Press Ctrl-C to stop the program.
MSG
wait $pid
