#!/usr/bin/env bash
# The Windows program under Wine on the display, with a stand-in media player registered for the
# stream schemes in the prefix's registry (HKCU\Software\Classes\<scheme>, as a player's setup
# registers itself). Stations chosen from the radio menu (广播电台) must reach the player with
# exactly their stored address — an upper-case scheme, a blank, rtsp — and each next station on
# the same hidden browser ends the player the previous one started.
#   win32_stations.sh <telvix.exe> <stand-in player.exe> <catalogue.json>
# Needs DISPLAY, Wine (WINEPREFIX may name a private prefix), xdotool, xwininfo and python3.
set -euo pipefail
exe=$1
player_exe=$2
catalogue=$3
here=$(cd "$(dirname "$0")" && pwd)
[ -n "${DISPLAY:-}" ] || { echo "no display: skipped"; exit 77; }
export WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-"mscoree,mshtml="}
export LC_ALL=C.UTF-8

bash "$here/wine_fonts.sh"
work=$(mktemp -d)
pid=""
machine_too=false
cleanup() {
  [ -z "$pid" ] || kill "$pid" 2>/dev/null || true
  for scheme in mms mmst rtsp; do
    wine reg delete "HKCU\\Software\\Classes\\$scheme" /f >/dev/null 2>&1 || true
    ! $machine_too || wine reg delete "HKLM\\Software\\Classes\\$scheme" /f >/dev/null 2>&1 || true
  done
  wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

cp "$player_exe" "$work/player.exe"
log=$work/player.log
: >"$log"
# The command as a .reg file writes it: backslashes and quotes escaped.
command=$(printf '"%s" "%%1"' "$(winepath -w "$work/player.exe")" | sed 's/\\/\\\\/g; s/"/\\"/g')
register() {  # classes key, e.g. HKEY_CURRENT_USER\Software\Classes
  local reg=$work/player.reg
  {
    printf '%s\r\n' 'Windows Registry Editor Version 5.00' ''
    for scheme in mms mmst rtsp; do
      printf '%s\r\n' "[$1\\$scheme]" "@=\"URL:$scheme\"" '"URL Protocol"=""' '' \
        "[$1\\$scheme\\shell\\open\\command]" "@=\"$command\"" ''
    done
  } | iconv -f UTF-8 -t UTF-16 >"$reg"
  wine regedit /S "$(winepath -w "$reg")"
  wineserver -w
}
# No handler left from an earlier run that ended before its clean-up.
for scheme in mms mmst rtsp; do
  wine reg delete "HKLM\\Software\\Classes\\$scheme" /f >/dev/null 2>&1 || true
done
register 'HKEY_CURRENT_USER\Software\Classes'
# Windows shows the user's classes in HKEY_CLASSES_ROOT; Wine 8 does not, and there the player
# is registered for the machine as well.
if ! wine reg query 'HKCR\mms\shell\open\command' >/dev/null 2>&1; then
  echo "this Wine does not merge the user's classes: the player is registered for the machine too"
  machine_too=true
  register 'HKEY_LOCAL_MACHINE\Software\Classes'
fi

wine "$exe" >/dev/null 2>&1 &
pid=$!
bar=""
for _ in $(seq 300); do
  bar=$(xwininfo -root -children 2>/dev/null | grep -F '"Form1":' | awk '{print $1}' | head -n 1 || true)
  [ -n "$bar" ] && xwininfo -id "$bar" | grep -q 'IsViewable' && break
  bar=""
  sleep 0.1
done
[ -n "$bar" ] || { echo "FAIL: the bar's window did not appear"; exit 1; }
sleep 0.5

target_of() {
  python3 -c 'import json,sys
def walk(items):
    for i in items:
        if i["name"] == sys.argv[2]: print(i["action"].get("target", "")); sys.exit()
        walk(i.get("items", []))
for m in json.load(open(sys.argv[1], encoding="utf-8"))["menus"]: walk(m["items"])' "$catalogue" "$1"
}

# Opens 广播电台 (Label3 at 128,29 on the bar at 309,0) and walks to the entry with the keys.
choose_radio() {
  xdotool mousemove $((309 + 128 + 10)) $((29 + 6)) click 1
  sleep 0.5
  for key in $(python3 "$here/menu_keys.py" "$catalogue" PopupMenu2 "$1"); do
    xdotool key "$key"
    sleep 0.1
  done
}

# Waits for the player's line number $1 in the log; prints it.
player_line() {
  for _ in $(seq 100); do
    [ "$(wc -l <"$log")" -ge "$1" ] && { sed -n "${1}p" "$log"; return 0; }
    sleep 0.1
  done
  return 1
}

# How many stand-in players of this run are running (Wine runs each as a process of this
# machine whose command line names the program in the run's own folder).
players_running() {
  local n=0 p
  for p in $(pgrep -f "$(basename "$work")" || true); do
    grep -qaF 'player.exe' "/proc/$p/cmdline" 2>/dev/null && n=$((n + 1))
  done
  echo "$n"
}

# Stations: MMS in upper case, the next one on the same hidden browser, an address with a blank,
# an rtsp address.
n=0
for station in N372 N373 N406 N274; do
  choose_radio "$station"
  n=$((n + 1))
  want=$(target_of "$station")
  line=$(player_line $n) || { echo "FAIL: $station ($want) reached no player"; cat "$log"; exit 1; }
  got=${line#* }
  echo "$station: $got"
  [ "$got" = "$want" ] || { echo "FAIL: $station reached the player as '$got', not '$want'"; exit 1; }
  sleep 0.5
  running=$(players_running)
  [ "$running" -eq 1 ] || { echo "FAIL: $running players run after $station, not 1"; exit 1; }
done
[ "$(wc -l <"$log")" -eq 4 ] || { echo "FAIL: unexpected player starts"; cat "$log"; exit 1; }
kill -0 "$pid" || { echo "FAIL: the program ended"; exit 1; }
echo "PASS: every station reached the registered player as stored"
