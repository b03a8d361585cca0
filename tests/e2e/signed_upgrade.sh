#!/usr/bin/env bash
# A build that knows its publisher's key, upgrading against a local server, as a user meets it:
# - a download changed after signing is refused with a message once it is complete: nothing is
#   installed, nothing of it is left, no helper starts, the program runs on;
# - a validly signed but older information file (a replay) is refused: nothing is downloaded;
# - a signed file describing the installed build itself offers nothing.
# Usage: signed_upgrade.sh PROGRAM NEW_BUILD TELVIX_SIGN PRIVATE_KEY BUILD_DATE
set -euo pipefail
program=$1
new_build=$2
sign=$3
key=$4
built=$5
source "$(dirname "$0")/lib.sh"
day() { date -u -d "${built:6:4}-${built:0:2}-${built:3:2} $1" +%m/%d/%Y; }
work=$(mktemp -d)
app=$work/app
pid="" server=""
cleanup() {
  [ -z "$pid" ] || kill "$pid" 2>/dev/null || true
  [ -z "$server" ] || kill "$server" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$app" "$work/site/download" "$work/run"
chmod 700 "$work/run"
cp "$program" "$app/telvix"
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
python3 -m http.server "$port" --bind 127.0.0.1 --directory "$work/site" >"$work/server.log" 2>&1 &
server=$!
wait_for_server "$port" || { echo "the server did not start"; exit 1; }
: >"$work/server.log"
export TELVIX_INFO_URL=http://127.0.0.1:$port/telvix2005.inf
export TELVIX_NEW_BUILD_LOG=$work/restarted.log
export XDG_RUNTIME_DIR=$work/run
title=软件升级精灵

# Publishes a signed information file of that date for the genuine new build.
publish() {
  cp "$new_build" "$work/telvix2008.exe"
  printf '#date=%s\r\n#url1=http://127.0.0.1:%s/download/telvix2008.exe\r\n#message={新版本}\r\n#method=0\r\n' \
    "$1" "$port" >"$work/site/telvix2005.inf"
  "$sign" sign "$work/site/telvix2005.inf" "$key" "$work/telvix2008.exe" >/dev/null
  cp "$work/telvix2008.exe" "$work/site/download/telvix2008.exe"
}
start() {
  LANG=zh_CN.UTF-8 LC_ALL= LC_MESSAGES= "$app/telvix" >"$work/program.log" 2>&1 &
  pid=$!
  wait_window $pid "$bar_title" >/dev/null ||
    { echo "the program did not start:"; cat "$work/program.log"; exit 1; }
}
stop() { kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; pid=""; }
# Presses a key in the program's visible window with the title (the keyboard follows the
# pointer without a window manager).
press() {
  local w x y
  w=$(wait_window $pid $title) || return 1
  read -r x y < <(position "$w")
  xdotool mousemove $((x + 20)) $((y + 20))
  sleep 0.3
  xdotool key "$1"
}
downloads() { ls "$app" | grep -E '\.(uTMP|uPART)$' || true; }
unchanged() {
  cmp -s "$program" "$app/telvix" || { echo "$1: the program was changed"; exit 1; }
  [ -z "$(downloads)" ] || { echo "$1: downloads were left: $(downloads)"; exit 1; }
  [ ! -s "$TELVIX_NEW_BUILD_LOG" ] || { echo "$1: a build was started"; exit 1; }
  [ -z "$(ls "$work/run")" ] || { echo "$1: a helper was written"; exit 1; }
}

# 1. A newer build, signed, but the file on the server changed one byte after signing.
publish "$(day '+1 day')"
printf 'X' | dd of="$work/site/download/telvix2008.exe" bs=1 seek=1000 conv=notrunc 2>/dev/null
start
press Return || { echo "no question for a newer signed build"; exit 1; }  # yes
got() { grep -q 'GET /download/telvix2008.exe' "$work/server.log"; }
wait_until 100 got || { echo "nothing was downloaded"; exit 1; }
refused() { [ -z "$(downloads)" ] && [ -n "$(window_named $pid $title)" ]; }
wait_until 100 refused || { echo "the changed download was not refused"; exit 1; }
import -window root "${TELVIX_SCREENSHOT_DIR:-$PWD}/telvix-signed-refused.png" || true
unchanged "changed download"
press Return  # the message
sleep 0.5
kill -0 $pid || { echo "the program ended"; exit 1; }
stop
echo "a download changed after signing is refused"

# 2. A validly signed file of an older build: a replay.
publish "$(day '-30 days')"
: >"$work/server.log"
start
wait_until 100 grep -q 'GET /telvix2005.inf' "$work/server.log" || { echo "no check"; exit 1; }
sleep 1.5
if [ -n "$(window_named $pid $title)" ]; then press Return; sleep 1.5; fi  # a refusal, never a yes
! got || { echo "an older build was downloaded"; exit 1; }
unchanged "older build"
stop
echo "a replayed older information file is refused"

# 3. A signed file of the installed build itself: nothing to offer, and at start nothing said.
publish "$built"
: >"$work/server.log"
start
wait_until 100 grep -q 'GET /telvix2005.inf' "$work/server.log" || { echo "no check"; exit 1; }
sleep 1.5
[ -z "$(window_named $pid $title)" ] || { echo "the installed build was offered"; exit 1; }
unchanged "installed build"
stop
echo "signed upgrade ok"
