#!/usr/bin/env bash
# The Windows program under Wine on the display, with a portal window: 电视选台's first entry
# shows "网络电视台1" and hides the bar; closing the window with its close box brings the bar
# back and leaves the program running, with no error box on the way. Given a port (a build whose
# second station list lives on 127.0.0.1:PORT), it also checks that the window's start page is
# fetched at start-up while the window is hidden. Leaves screenshots of the open portal and of
# the bar back again in the given folder.
#   win32_portal.sh <telvix.exe> <screenshot folder> [port]
# Needs DISPLAY, Wine (WINEPREFIX may name a private prefix), xdotool, xwininfo, python3 and
# ImageMagick.
set -euo pipefail
exe=$1
shots=$2
port=${3:-}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
[ -n "${DISPLAY:-}" ] || { echo "no display: skipped"; exit 77; }
mkdir -p "$shots"
export WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-"mscoree,mshtml="}

bash "$here/wine_fonts.sh"

site=$(mktemp -d)
pid="" server=""
cleanup() {
  [ -z "$pid" ] || kill "$pid" 2>/dev/null || true
  [ -z "$server" ] || kill "$server" 2>/dev/null || true
  # Only a prefix of our own: a bare wineserver -k would end another Wine's programs.
  [ -z "${WINEPREFIX:-}" ] || wineserver -k 2>/dev/null || true
  rm -rf "$site"
}
trap cleanup EXIT

if [ -n "$port" ]; then
  echo '<html><body>台</body></html>' >"$site/index.asp"
  python3 -m http.server "$port" --bind 127.0.0.1 --directory "$site" >"$site/log" 2>&1 &
  server=$!
fi

wine "$exe" >/dev/null 2>&1 &
pid=$!

# The program's top-level X windows: "id "title": … WxH+X+Y".
windows() { xwininfo -root -children 2>/dev/null | grep -F '"telvix.exe"' || true; }
window_titled() { windows | grep -F "\"$1\":" | awk '{print $1}' | head -n 1 || true; }
unmapped() { ! mapped "$1"; }
shown() {  # the titles of the windows on screen, one a line
  local w
  for w in $(windows | awk '{print $1}'); do
    if mapped "$w"; then
      xwininfo -id "$w" | sed -n 's/^xwininfo: Window id: [^"]*"\(.*\)"$/\1/p'
    fi
  done | sort
}

bar=""
for _ in $(seq 300); do
  bar=$(window_titled Form1)
  [ -n "$bar" ] && mapped "$bar" && break
  bar=""
  sleep 0.1
done
[ -n "$bar" ] || { echo "FAIL: the bar's window did not appear"; windows; exit 1; }
# The other windows are created, hidden, once the bar has painted.
portal=""
for _ in $(seq 100); do
  portal=$(window_titled 网络电视台1)
  [ -n "$portal" ] && break
  sleep 0.1
done
[ -n "$portal" ] || { echo "FAIL: no window 网络电视台1"; windows; exit 1; }
! mapped "$portal" || { echo "FAIL: 网络电视台1 is shown at start"; exit 1; }
before=$(shown)

if [ -n "$port" ]; then
  fetched() { grep -q 'GET /index.asp?action=list' "$site/log"; }
  wait_until 300 fetched || { echo "FAIL: the start page was not fetched"; cat "$site/log"; exit 1; }
  echo "the hidden window fetched its start page"
fi
sleep 0.5  # the first paint

# "电视选台" (Label2 at 14,29 on the bar at 309,0), then its first entry "网络电视台1".
xdotool mousemove $((309 + 14 + 10)) $((29 + 6)) click 1
sleep 0.5
xdotool key Down Return
wait_until 50 mapped "$portal" || { echo "FAIL: 网络电视台1 is not shown"; exit 1; }
wait_until 50 unmapped "$bar" || { echo "FAIL: the bar is still shown"; exit 1; }
sleep 0.5
import -window root -crop 400x500+300+0 +repage "$shots/win32-portal.png"

python3 "$here/close_window.py" "$portal"
wait_until 50 unmapped "$portal" || { echo "FAIL: 网络电视台1 is still shown"; exit 1; }
wait_until 50 mapped "$bar" || { echo "FAIL: the bar did not come back"; exit 1; }
kill -0 "$pid" || { echo "FAIL: the program ended"; exit 1; }
sleep 0.5
after=$(shown)
[ "$after" = "$before" ] || {
  echo "FAIL: other windows on screen after the close (an error box?):"
  diff <(echo "$before") <(echo "$after") || true
  exit 1
}
import -window root -crop 400x500+300+0 +repage "$shots/win32-portal-closed.png"
echo "PASS: the portal window showed, hid the bar and brought it back; screenshots in $shots"
