#!/usr/bin/env bash
# The real program on the test run's X server, with a media player and a web browser registered
# through XDG in a private data folder; both only record what they were given. Choosing radio
# stations from the bar's menu must hand exactly the stored address to the player; a second
# station on the same slot ends the first player; "Gold Fm城市广播" opens its page in the browser
# and ends the slot's player.
set -euo pipefail
program=$1
catalogue=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
work=$(mktemp -d)
pid=""
cleanup() {
  [ -z "$pid" ] || kill "$pid" 2>/dev/null || true
  for p in $(awk '{print $2}' "$work/handed.log" 2>/dev/null); do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

export XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config
mkdir -p "$XDG_DATA_HOME/applications" "$XDG_CONFIG_HOME"
log=$work/handed.log
: >"$log"
for role in player browser; do
  cat >"$work/$role" <<SCRIPT
#!/bin/sh
printf '%s %s %s\n' "$role" "\$\$" "\$1" >>"$log"
exec sleep 300 </dev/null >/dev/null 2>&1
SCRIPT
  chmod +x "$work/$role"
done
cat >"$XDG_DATA_HOME/applications/test-player.desktop" <<DESKTOP
[Desktop Entry]
Type=Application
Name=Test player
Exec=$work/player %u
MimeType=x-scheme-handler/mms;x-scheme-handler/mmst;x-scheme-handler/rtsp;
DESKTOP
cat >"$XDG_DATA_HOME/applications/test-browser.desktop" <<DESKTOP
[Desktop Entry]
Type=Application
Name=Test browser
Exec=$work/browser %u
MimeType=x-scheme-handler/http;x-scheme-handler/https;
DESKTOP
cat >"$XDG_CONFIG_HOME/mimeapps.list" <<LIST
[Default Applications]
x-scheme-handler/mms=test-player.desktop
x-scheme-handler/mmst=test-player.desktop
x-scheme-handler/rtsp=test-player.desktop
x-scheme-handler/http=test-browser.desktop
x-scheme-handler/https=test-browser.desktop
LIST

"$program" &
pid=$!
wait_window $pid "$bar_title" >/dev/null || { echo "the bar did not appear"; exit 1; }
sleep 0.5

# Alive and not a zombie (an ended player may wait for a parent that never reaps it).
running() {
  local state
  state=$(ps -o stat= -p "$1" 2>/dev/null) || return 1
  [[ $state != Z* ]]
}

target_of() {
  python3 -c 'import json,sys
def walk(items):
    for i in items:
        if i["name"] == sys.argv[2]: print(i["action"].get("target", "")); sys.exit()
        walk(i.get("items", []))
for m in json.load(open(sys.argv[1], encoding="utf-8"))["menus"]: walk(m["items"])' "$catalogue" "$1"
}

# Opens "广播电台" (Label3 at 128,29 on the bar at 309,0) and walks to the entry.
choose_radio() {
  xdotool mousemove $((309 + 128 + 10)) $((29 + 6)) click 1
  sleep 0.4
  for key in $(python3 "$here/menu_keys.py" "$catalogue" PopupMenu2 "$1"); do
    xdotool key "$key"
    sleep 0.05
  done
  sleep 0.8
}

# The first two stations of "北京市电台".
read -r first second < <(python3 -c 'import json,sys
for m in json.load(open(sys.argv[1], encoding="utf-8"))["menus"]:
    for g in m["items"]:
        if g["caption"] == "北京市电台":
            print(*[i["name"] for i in g["items"] if i["caption"] != "-"][:2])' "$catalogue")

choose_radio "$first"
want=$(target_of "$first")
line=$(grep '^player ' "$log" | tail -n 1)
echo "first: $line"
[ "${line#player * }" = "$want" ] || { echo "expected $want"; exit 1; }
first_pid=$(awk '{print $2}' <<<"$line")

choose_radio "$second"
want=$(target_of "$second")
line=$(grep '^player ' "$log" | tail -n 1)
echo "second: $line"
[ "${line#player * }" = "$want" ] || { echo "expected $want"; exit 1; }
second_pid=$(awk '{print $2}' <<<"$line")
sleep 0.3
running "$first_pid" && { echo "the first player still runs"; exit 1; }

choose_radio GoldFm1
want=$(target_of GoldFm1)
line=$(grep '^browser ' "$log" | tail -n 1)
echo "gold fm: $line"
[ "${line#browser * }" = "$want" ] || { echo "expected $want"; exit 1; }
sleep 0.3
running "$second_pid" && { echo "slot 1's player still runs"; exit 1; }
[ "$(grep -c '^player ' "$log")" -eq 2 ] || { echo "unexpected player starts"; cat "$log"; exit 1; }
kill -0 $pid || { echo "the program died"; exit 1; }
notice_title="网络电视Telvix 提示"
if w=$(window_named $pid "$notice_title") && mapped "$w"; then
  echo "a notice although a program took every address"; exit 1
fi
echo "stations handed over as stored"

# The user's own catalogue, with the first station at another address, is used at the next start.
kill $pid; wait $pid 2>/dev/null || true
mkdir -p "$XDG_CONFIG_HOME/telvix"
moved="mms://198.51.100.77/用户的电台"
python3 -c 'import json,sys
data = json.load(open(sys.argv[1], encoding="utf-8"))
def walk(items):
    for i in items:
        if i["name"] == sys.argv[2]: i["action"]["target"] = sys.argv[3]
        walk(i.get("items", []))
for m in data["menus"]: walk(m["items"])
json.dump(data, open(sys.argv[4], "w", encoding="utf-8"), ensure_ascii=False, indent=1)' \
  "$catalogue" "$first" "$moved" "$XDG_CONFIG_HOME/telvix/catalogue.json"
"$program" &
pid=$!
wait_window $pid "$bar_title" >/dev/null || { echo "the bar did not appear with the user's catalogue"; exit 1; }
sleep 0.5
choose_radio "$first"
line=$(grep '^player ' "$log" | tail -n 1)
echo "user's catalogue: $line"
[ "${line#player * }" = "$moved" ] || { echo "expected $moved"; exit 1; }
if w=$(window_named $pid "$notice_title") && mapped "$w"; then
  echo "a notice although the user's catalogue is sound"; exit 1
fi
echo "the user's catalogue is used"

# The same station with no player registered anywhere: the user is told, in a notice.
kill $pid; wait $pid 2>/dev/null || true
mkdir -p "$work/none"
export XDG_DATA_HOME=$work/none XDG_CONFIG_HOME=$work/none XDG_DATA_DIRS=$work/none
"$program" &
pid=$!
wait_window $pid "$bar_title" >/dev/null || { echo "the bar did not appear again"; exit 1; }
sleep 0.5
choose_radio "$first"
wait_window $pid "$notice_title" >/dev/null || { echo "no notice without a player"; exit 1; }
import -window root -crop 800x400+240+300 "${TELVIX_SCREENSHOT_DIR:-$PWD}/telvix-no-player.png" || true
kill -0 $pid || { echo "the program died"; exit 1; }
echo "no player: the user is told"
