#!/usr/bin/env bash
# A Windows build that knows its publisher's key (its signatures checked through CNG), upgrading
# under Wine against a local server, as a user meets it. Each of these is refused and leaves the
# program as it was — no download left in its folder, no helper written, no build started:
# - a newer build, signed, whose file on the server changed one byte after signing (refused
#   once downloaded, with a message; the program runs on);
# - a newer build, signed, whose file on the server was swapped for another one;
# - a newer build whose information file carries no signature (nothing is downloaded);
# - a validly signed information file of an older build, a replay (nothing is downloaded).
# Usage: win32_signed_upgrade.sh TELVIX_EXE NEW_BUILD_EXE TELVIX_SIGN PRIVATE_KEY BUILD_DATE
# Needs DISPLAY, Wine (WINEPREFIX may name a private prefix), python3, xdotool, xwininfo and
# Debian's locale sources (package locales).
set -euo pipefail
program=$1
new_build=$2
sign=$3
key=$4
built=$5
[ -n "${DISPLAY:-}" ] || { echo "no display: skipped"; exit 77; }
export WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-"mscoree,mshtml="}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
source "$here/wine_lib.sh"
bash "$here/wine_fonts.sh"
day() { date -u -d "${built:6:4}-${built:0:2}-${built:3:2} $1" +%m/%d/%Y; }

work=$(mktemp -d)
app=$work/app
pid="" server=""
cleanup() {
  [ -z "$pid" ] || kill "$pid" 2>/dev/null || true
  [ -z "$server" ] || kill "$server" 2>/dev/null || true
  wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$app" "$work/site/download" "$work/locale"
cp "$program" "$app/telvix.exe"
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
python3 -m http.server "$port" --bind 127.0.0.1 --directory "$work/site" >"$work/server.log" 2>&1 &
server=$!
wait_for_server "$port" || { echo "FAIL: the server did not start"; exit 1; }
export TELVIX_INFO_URL=http://127.0.0.1:$port/telvix2005.inf
log=$work/restarted.log
export TELVIX_NEW_BUILD_LOG
TELVIX_NEW_BUILD_LOG=$(winepath -w "$log" 2>/dev/null)
temp=$(winepath -u "$(wine cmd /c echo %TEMP% 2>/dev/null | tr -d '\r')" 2>/dev/null)
# The question and the messages in Chinese, as on a Chinese system (see win32_self_upgrade.sh).
localedef -i zh_CN -f UTF-8 "$work/locale/zh_CN.UTF-8" 2>/dev/null ||
  [ -e "$work/locale/zh_CN.UTF-8/LC_CTYPE" ] || { echo "FAIL: no Chinese locale could be made"; exit 1; }
title=软件升级精灵

# Publishes an information file of that date for the genuine new build, signed.
publish() {
  cp "$new_build" "$work/telvix2008.exe"
  printf '#date=%s\r\n#url1=http://127.0.0.1:%s/download/telvix2008.exe\r\n#message={新版本}\r\n#method=0\r\n' \
    "$1" "$port" >"$work/site/telvix2005.inf"
  "$sign" sign "$work/site/telvix2005.inf" "$key" "$work/telvix2008.exe" >/dev/null
  cp "$work/telvix2008.exe" "$work/site/download/telvix2008.exe"
}
start() {
  : >"$work/server.log"
  rm -rf "$temp/telvix"
  LOCPATH=$work/locale LANG=zh_CN.UTF-8 LC_ALL= LC_MESSAGES= wine "$app/telvix.exe" >/dev/null 2>&1 &
  pid=$!
}
stop() {
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=""
  wineserver -k 2>/dev/null || true
}
downloads() { ls "$app" | grep -E '\.(uTMP|uPART)$' || true; }
checked() { grep -q 'GET /telvix2005.inf' "$work/server.log"; }
got() { grep -q 'GET /download/telvix2008.exe' "$work/server.log"; }
unchanged() {
  cmp -s "$program" "$app/telvix.exe" || { echo "FAIL: $1: the program was changed"; exit 1; }
  [ -z "$(downloads)" ] || { echo "FAIL: $1: downloads were left: $(downloads)"; exit 1; }
  [ ! -s "$log" ] || { echo "FAIL: $1: a build was started"; exit 1; }
  [ ! -e "$temp/telvix/Vozudazo3.exe" ] || { echo "FAIL: $1: a helper was written"; exit 1; }
}

# A newer build offered, accepted, downloaded and refused once complete, with a message.
refused_after_download() {
  start
  press_in "$title" Return || { echo "FAIL: $1: no question for a newer signed build"; exit 1; }
  wait_until 300 got || { echo "FAIL: $1: nothing was downloaded"; exit 1; }
  refused() { [ -z "$(downloads)" ] && window "$title" >/dev/null; }
  wait_until 300 refused || { echo "FAIL: $1: the download was not refused"; ls -la "$app"; exit 1; }
  sleep 1
  unchanged "$1"
  press_in "$title" Return # the message
  sleep 1
  kill -0 "$pid" 2>/dev/null || { echo "FAIL: $1: the program ended"; exit 1; }
  unchanged "$1"
  stop
  echo "refused: $1"
}
# Refused before anything is downloaded: a message may say so; it is never a question.
refused_before_download() {
  start
  wait_until 300 checked || { echo "FAIL: $1: no check"; exit 1; }
  sleep 3
  if window "$title" >/dev/null; then press_in "$title" Return; sleep 2; fi # a refusal, never a yes
  ! got || { echo "FAIL: $1: it was downloaded"; exit 1; }
  unchanged "$1"
  stop
  echo "refused: $1"
}

publish "$(day '+1 day')"
printf 'X' | dd of="$work/site/download/telvix2008.exe" bs=1 seek=1000 conv=notrunc 2>/dev/null
refused_after_download "a download changed after signing"

publish "$(day '+1 day')"
cp "$program" "$work/site/download/telvix2008.exe"
refused_after_download "a download swapped for another file"

publish "$(day '+1 day')"
sed -i '/^#signature=/d' "$work/site/telvix2005.inf"
refused_before_download "an information file without its signature"

publish "$(day '-30 days')"
refused_before_download "an older build's signed information file"

echo "PASS: a build with its publisher's key refuses what its publisher did not sign, under Wine"
