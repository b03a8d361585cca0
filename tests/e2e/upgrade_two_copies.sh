#!/usr/bin/env bash
# Two copies of the same program, started from one folder at the same time, both find a newer
# build on a local web server and both ask; the user says yes in both. One copy upgrades (its
# wizard downloads the build and shows the completed page), the other's upgrade ends quietly
# and that copy runs on. The helper waits while the other copy runs; once the user closes it,
# the new build is in place, whole and runnable, started with "/afterupgrade", no download is
# left, and no copy of the old program still runs.
set -euo pipefail
program=$1
new_build=$2
# The program's version date (MM/DD/YYYY; without it, today's, as a build configured today has);
# the server publishes the next day's build.
built=${3:-$(date -u +%m/%d/%Y)}
published=$(date -u -d "${built:6:4}-${built:0:2}-${built:3:2} + 1 day" +%m/%d/%Y)
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
work=$(mktemp -d)
app=$work/app
first="" second="" server=""
# Processes running a program of this test's folder (the helper and what it starts included).
ours() {
  local p exe
  for p in /proc/[0-9]*; do
    exe=$(readlink "$p/exe" 2>/dev/null) || continue
    [[ $exe == "$work/"* ]] && echo "${p#/proc/}"
  done
  return 0
}
cleanup() {
  show_program_log $? "$work/program.log"
  local p
  for p in $first $second $server $(ours); do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$app" "$work/site/download" "$work/run"
chmod 700 "$work/run"
cp "$program" "$app/telvix"
cp "$new_build" "$work/site/download/telvix2008.exe"
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
printf '#date=%s\r\n#url1=http://127.0.0.1:%s/download/telvix2008.exe\r\n#message={新版本}\r\n#method=0\r\n' \
  "$published" "$port" >"$work/site/telvix2005.inf"
python3 -m http.server "$port" --bind 127.0.0.1 --directory "$work/site" >"$work/server.log" 2>&1 &
server=$!
export TELVIX_INFO_URL=http://127.0.0.1:$port/telvix2005.inf
wait_for_server "$port" || { echo "the web server did not start"; exit 1; }

export TELVIX_NEW_BUILD_LOG=$work/restarted.log
export XDG_RUNTIME_DIR=$work/run
LANG=zh_CN.UTF-8 LC_ALL= LC_MESSAGES= "$app/telvix" >>"$work/program.log" 2>&1 &
first=$!
LANG=zh_CN.UTF-8 LC_ALL= LC_MESSAGES= "$app/telvix" >>"$work/program.log" 2>&1 &
second=$!
title=软件升级精灵
first_question=$(wait_window $first $title) || { echo "the first copy did not ask"; exit 1; }
second_question=$(wait_window $second $title) || { echo "the second copy did not ask"; exit 1; }
echo "both copies ask"

# Both questions stand in the middle of the screen, and the one shown last has the keyboard: the
# second goes aside, and each gets the pointer and the keyboard in turn for its answer.
read -r x y < <(position "$first_question")
xdotool windowmove "$second_question" $((x + 40)) $((y + 260))
moved() { [ "$(position "$second_question")" = "$((x + 40)) $((y + 260))" ]; }
wait_until 30 moved || { echo "the second question could not be moved aside"; exit 1; }
answer_yes() {
  read -r qx qy < <(position "$1")
  xdotool mousemove $((qx + 20)) $((qy + 20)) windowfocus --sync "$1"
  sleep 0.3
  xdotool key Return
}
answer_yes "$first_question"
answer_yes "$second_question"
not_mapped() { ! mapped "$1"; }
wait_until 50 not_mapped "$first_question" || { echo "the first question stayed"; exit 1; }
wait_until 50 not_mapped "$second_question" || { echo "the second question stayed"; exit 1; }
echo "yes in both"

# The copy that upgrades shows the wizard: a window of that title that is not its question.
wizard_of() {
  local w
  w=$(window_named "$1" $title || true)
  [ -n "$w" ] && [ "$w" != "$2" ] && mapped "$w" && echo "$w"
}
upgrading="" other="" wizard=""
one_upgrades() {
  if wizard=$(wizard_of $first "$first_question"); then
    upgrading=$first other=$second
  elif wizard=$(wizard_of $second "$second_question"); then
    upgrading=$second other=$first
  else
    return 1
  fi
}
wait_until 100 one_upgrades || { echo "no copy shows the wizard"; exit 1; }
echo "copy $upgrading upgrades"

# The helper is written just before the wizard shows its completed page ("确定" focused).
helper_written() { [ -s "$work/run/Vozudazo3" ] && [ -s "$app/telvix2008.exe.uTMP" ]; }
wait_until 150 helper_written || { echo "the upgrade did not complete"; ls -la "$app"; exit 1; }
[ -z "$(wizard_of $other "")" ] || { echo "the other copy shows a wizard too"; exit 1; }
sleep 0.5  # the completed page reaches the screen
read -r wx wy < <(position "$wizard")
xdotool mousemove $((wx + 20)) $((wy + 20))
sleep 0.3
xdotool key Return
wait_gone $upgrading 100 || { echo "the upgrading copy did not close"; exit 1; }
echo "the upgrading copy handed over and closed"

# While the other copy runs the helper waits and nothing is replaced.
sleep 1
kill -0 $other || { echo "the other copy ended by itself"; exit 1; }
cmp -s "$program" "$app/telvix" || { echo "the program was replaced while a copy of it ran"; exit 1; }
[ ! -e "$TELVIX_NEW_BUILD_LOG" ] || { echo "the new build started while a copy of the old one ran"; exit 1; }

# The user closes the other copy's bar.
bar=$(wait_window $other "$bar_title") || { echo "the other copy has no bar"; exit 1; }
python3 "$here/close_window.py" "$bar"
wait_gone $other 50 || { echo "the other copy did not close"; exit 1; }
echo "the other copy closed"

restarted() { [ -s "$TELVIX_NEW_BUILD_LOG" ]; }
wait_until 150 restarted || { echo "the new build was not started"; ls -la "$app"; exit 1; }
cat "$TELVIX_NEW_BUILD_LOG"
[ "$(cat "$TELVIX_NEW_BUILD_LOG")" = "started /afterupgrade DISPLAY=$DISPLAY" ] ||
  { echo "not started once with /afterupgrade"; exit 1; }
cmp -s "$new_build" "$app/telvix" || { echo "the program is not the new build"; exit 1; }
[ -x "$app/telvix" ] || { echo "the new program cannot run"; exit 1; }
[ -z "$(ls "$app" | grep -E '\.(uTMP|uPART)$')" ] || { echo "downloads were left"; ls -la "$app"; exit 1; }
old_gone() { [ ! -e "$app/telvix.old" ]; }
wait_until 50 old_gone || { echo "the previous program was kept after the new one started"; exit 1; }
! kill -0 $first 2>/dev/null && ! kill -0 $second 2>/dev/null || { echo "a copy still runs"; exit 1; }
# What still runs from the folder is the new build alone (the helper ends once it started it).
only_new_build() {
  local p
  for p in $(ours); do
    [ "$(readlink "/proc/$p/exe" 2>/dev/null)" = "$app/telvix" ] || return 1
  done
}
wait_until 50 only_new_build || { echo "something else still runs:"; for p in $(ours); do
  readlink "/proc/$p/exe"; done; exit 1; }
first="" second=""
echo "two copies upgrading at once: one upgrade, the new build runs"
