#!/usr/bin/env bash
# A self-upgrade whose helper cannot be written: no private runtime folder, and a file where the
# fallback folder ~/.cache/telvix would be. The user says yes and the build downloads; then the
# program says it could not hand over to its helper, installs nothing, deletes the download and
# keeps running.
set -euo pipefail
program=$1
new_build=$2
built=${3:-$(date -u +%m/%d/%Y)}
published=$(date -u -d "${built:6:4}-${built:0:2}-${built:3:2} + 1 day" +%m/%d/%Y)
source "$(dirname "$0")/lib.sh"
work=$(mktemp -d)
app=$work/app
pid="" server=""
cleanup() {
  show_program_log $? "$work/program.log"
  [ -z "$pid" ] || kill "$pid" 2>/dev/null || true
  [ -z "$server" ] || kill "$server" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$app" "$work/site/download" "$work/home/.cache"
cp "$program" "$app/telvix"
cp "$new_build" "$work/site/download/telvix2008.exe"
echo "in the way" >"$work/home/.cache/telvix"
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
printf '#date=%s\r\n#url1=http://127.0.0.1:%s/download/telvix2008.exe\r\n#message={新版本}\r\n#method=0\r\n' \
  "$published" "$port" >"$work/site/telvix2005.inf"
python3 -m http.server "$port" --bind 127.0.0.1 --directory "$work/site" >"$work/server.log" 2>&1 &
server=$!
wait_for_server "$port" || { echo "the server did not start"; exit 1; }

export TELVIX_INFO_URL=http://127.0.0.1:$port/telvix2005.inf
export TELVIX_NEW_BUILD_LOG=$work/restarted.log
export HOME=$work/home
unset XDG_RUNTIME_DIR
LANG=zh_CN.UTF-8 LC_ALL= LC_MESSAGES= "$app/telvix" >>"$work/program.log" 2>&1 &
pid=$!
title=软件升级精灵
question=$(wait_window $pid $title) || { echo "no question"; exit 1; }
read -r qx qy < <(position "$question")
xdotool mousemove $((qx + 20)) $((qy + 20))  # without a window manager the keys follow the pointer
sleep 0.3
xdotool key Return  # yes
not_mapped() { ! mapped "$1"; }
wait_until 50 not_mapped "$question" || { echo "the question stayed"; exit 1; }

# The program's own visible windows with the title.
windows() { xdotool search --all --onlyvisible --pid $pid --name . 2>/dev/null | while read -r w; do
  xwininfo -id "$w" | head -n 2 | grep -qF "\"$title\"" && echo "$w"; done; }
downloads() { ls "$app" | grep -E '\.(uTMP|uPART)$'; }
fetched() { grep -q 'GET /download/telvix2008.exe' "$work/server.log"; }
told() { [ -z "$(downloads)" ] && [ -n "$(windows)" ]; }
wait_until 150 fetched || { echo "nothing was downloaded"; exit 1; }
wait_until 150 told || { echo "no message that the helper could not be handed over"; exit 1; }
sleep 0.5
import -window root "${TELVIX_SCREENSHOT_DIR:-$PWD}/telvix-no-helper-folder.png" || true
echo "the user is told"
kill -0 $pid || { echo "the program ended"; exit 1; }
[ ! -s "$TELVIX_NEW_BUILD_LOG" ] || { echo "a build was started"; exit 1; }
cmp -s "$program" "$app/telvix" || { echo "the program was changed"; exit 1; }
[ ! -e "$work/home/.cache/telvix" ] || [ -f "$work/home/.cache/telvix" ] || { echo "the file in the way was replaced"; exit 1; }

# The message answered, the program is still there.
box=$(windows | tail -n 1)
read -r bx by < <(position "$box")
xdotool mousemove $((bx + 20)) $((by + 20))
sleep 0.3
xdotool key Return
sleep 1
kill -0 $pid || { echo "the program ended after the message"; exit 1; }
echo "unusable helper folder: nothing installed, the program runs on"
