#!/usr/bin/env bash
# The whole self-upgrade as a user meets it, on the test run's X server: a copy of the program in
# a folder of its own, a local web server publishing a newer build, a Chinese locale. At start
# the program finds the build and asks (in Chinese); Enter says yes; the wizard downloads it and
# shows its completed page; Enter on "确定" finishes; the program writes its helper, starts it
# and closes; the helper puts the new build in place and starts it with "/afterupgrade".
# The program's folder has "+" and a blank in its path, and holds downloads an earlier upgrade
# left unfinished: none of them may be installed.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
program=$1
new_build=$2
# The program's version date (MM/DD/YYYY; without it, today's, as a build configured today has);
# the server publishes the next day's build.
built=${3:-$(date -u +%m/%d/%Y)}
published=$(date -u -d "${built:6:4}-${built:0:2}-${built:3:2} + 1 day" +%m/%d/%Y)
work=$(mktemp -d)
app="$work/tools+c++ x"
pid="" server=""
cleanup() {
  [ -z "$pid" ] || kill "$pid" 2>/dev/null || true
  [ -z "$server" ] || kill "$server" 2>/dev/null || true
  pkill -f "$work/tools" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$app" "$work/site/download" "$work/run"
chmod 700 "$work/run"
cp "$program" "$app/telvix"
cp "$new_build" "$work/site/download/telvix2008.exe"
# Left by upgrades that broke off: half a program under the program's own name, a data file.
head -c 4096 "$program" >"$app/telvix.uTMP"
echo stale >"$app/stale.ini.uTMP"
echo part >"$app/telvix2008.exe.uPART"
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
cat >"$work/site/telvix2005.inf" <<INFO
#date=$published
#url1=http://127.0.0.1:$port/download/telvix2008.exe
#message={最新版本V5.0推出，更新了全部无效的电视节目}
#method=0
INFO
python3 -m http.server "$port" --bind 127.0.0.1 --directory "$work/site" >"$work/server.log" 2>&1 &
server=$!
wait_for_server "$port" || { echo "the server did not start"; exit 1; }

export TELVIX_INFO_URL=http://127.0.0.1:$port/telvix2005.inf
export TELVIX_NEW_BUILD_LOG=$work/restarted.log
export XDG_RUNTIME_DIR=$work/run
# Only the program gets the Chinese locale (the X tools here need one that is installed).
LANG=zh_CN.UTF-8 LC_ALL= LC_MESSAGES= "$app/telvix" &
pid=$!

# A visible window of the program with this title.
window() {
  local w
  for w in $(xdotool search --onlyvisible --pid "$pid" --name . 2>/dev/null); do
    xwininfo -id "$w" | head -n 2 | grep -q "\"$1\"\$" && { echo "$w"; return 0; }
  done
  return 1
}
wait_window() {
  for _ in $(seq 150); do window "$1" && return 0; sleep 0.1; done
  return 1
}

# Points at the window (without a window manager the keyboard follows the pointer) and
# presses a key there.
press_in() {
  local w geometry
  w=$(wait_window "$1") || return 1
  geometry=$(xwininfo -id "$w" 2>/dev/null) || return 1
  local x y width height
  x=$(awk '/Absolute upper-left X/ {print $4}' <<<"$geometry")
  y=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$geometry")
  width=$(awk '/Width:/ {print $2}' <<<"$geometry")
  height=$(awk '/Height:/ {print $2}' <<<"$geometry")
  xdotool mousemove $((x + width / 2)) $((y + height / 3)) 2>/dev/null || true
  sleep 0.2
  xdotool key "$2" 2>/dev/null || true
}

press_in 软件升级精灵 Return || { echo "no question appeared"; exit 1; }
echo "asked in Chinese, answered yes"

for _ in $(seq 100); do
  [ -s "$app/telvix2008.exe.uTMP" ] && break
  sleep 0.1
done
[ -s "$app/telvix2008.exe.uTMP" ] || { echo "nothing was downloaded"; exit 1; }
echo "downloaded"
sleep 1  # the wizard shows its completed page, "确定" focused
press_in 软件升级精灵 Return || { echo "no wizard"; exit 1; }

for _ in $(seq 150); do [ -s "$TELVIX_NEW_BUILD_LOG" ] && break; sleep 0.1; done
[ -s "$TELVIX_NEW_BUILD_LOG" ] || { echo "the new build was not started"; ls -la "$app" "$work/run"; exit 1; }
cat "$TELVIX_NEW_BUILD_LOG"
grep -q "^started /afterupgrade DISPLAY=$DISPLAY\$" "$TELVIX_NEW_BUILD_LOG" || { echo "wrong restart"; exit 1; }
cmp -s "$new_build" "$app/telvix" || { echo "the program was not replaced"; exit 1; }
[ -x "$app/telvix" ] || { echo "the new program cannot run"; exit 1; }
[ ! -e "$app/telvix.old" ] || { echo "the previous program was kept after the new one started"; exit 1; }
[ ! -e "$app/telvix2008.exe.uTMP" ] || { echo "the download was left behind"; exit 1; }
[ ! -e "$app/stale.ini" ] && [ ! -e "$app/telvix2008.exe" ] || { echo "a stale file was installed"; exit 1; }
[ -z "$(ls "$app" | grep -E '\.(uTMP|uPART)$')" ] || { echo "stale downloads were left"; ls -la "$app"; exit 1; }
! kill -0 "$pid" 2>/dev/null || { echo "the old program still runs"; exit 1; }
pid=""
echo "self-upgrade ok"
