#!/usr/bin/env bash
# Cancelling a download in the upgrade wizard, under a window manager (IceWM), as a user does:
# a copy of the program finds a newer build on a local server that serves it slowly; yes to the
# question; in the wizard, Cancel asks whether to abort, and that question is the top window.
# While it is open the download waits; No lets it go on and the wizard reacts again; Cancel and
# Yes close the wizard, stop the download and delete it, and the program runs on.
set -euo pipefail
program=$1
# The program's version date (MM/DD/YYYY; without it, today's, as a build configured today has);
# the server publishes the next day's build.
built=${2:-$(date -u +%m/%d/%Y)}
published=$(date -u -d "${built:6:4}-${built:0:2}-${built:3:2} + 1 day" +%m/%d/%Y)
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
work=$(mktemp -d)
pid="" server="" wm=""
cleanup() {
  show_program_log $? "$work/program.log"
  [ -z "$pid" ] || kill "$pid" 2>/dev/null || true
  [ -z "$server" ] || kill "$server" 2>/dev/null || true
  [ -z "$wm" ] || kill "$wm" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/app" "$work/site/download" "$work/run"
chmod 700 "$work/run"
cp "$program" "$work/app/telvix"
head -c 4000000 /dev/urandom >"$work/site/download/telvix2008.exe"
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
printf '#date=%s\r\n#url1=http://127.0.0.1:%s/download/telvix2008.exe\r\n#message={新版本}\r\n#method=0\r\n' \
  "$published" "$port" >"$work/site/telvix2005.inf"
python3 "$here/slow_server.py" "$port" "$work/site" &
server=$!
wait_for_server "$port" || { echo "the server did not start"; exit 1; }
start_window_manager || { echo "the window manager did not start"; exit 1; }

export TELVIX_INFO_URL=http://127.0.0.1:$port/telvix2005.inf XDG_RUNTIME_DIR=$work/run
LANG=zh_CN.UTF-8 LC_ALL= LC_MESSAGES= "$work/app/telvix" >>"$work/program.log" 2>&1 &
pid=$!
title=软件升级精灵
question=$(wait_window $pid $title) || { echo "no question"; exit 1; }
sleep 0.5
xdotool windowactivate --sync "$question" key Return  # yes
not_mapped() { ! mapped "$1"; }
wait_until 50 not_mapped "$question" || { echo "the question stayed"; exit 1; }
wizard=$(wait_window $pid $title) || { echo "no wizard"; exit 1; }
download=$work/app/telvix2008.exe.uPART  # renamed .uTMP only once complete
size() { stat -c %s "$download" 2>/dev/null || echo 0; }

# The stacking order, bottom to top, as the window manager keeps it.
top_window() { xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/.*, //'; }
asking() {
  box=$(xdotool getactivewindow 2>/dev/null) && [ -n "$box" ] && [ "$box" != "$wizard" ]
}
on_top() { [ "$(printf '0x%x' "$(top_window)")" = "$(printf '0x%x' "$box")" ]; }
ask_to_abort() {
  xdotool windowactivate --sync "$wizard" key Escape  # Escape presses Cancel
  wait_until 50 asking || { echo "Cancel asked nothing"; exit 1; }
  wait_until 20 on_top || { echo "the question is not the top window"; exit 1; }
  sleep 0.5  # what was on its way to the file when the question came has arrived
}
grown() { [ "$(size)" -gt "$1" ]; }

ask_to_abort
before=$(size)
sleep 1.5
[ "$(size)" = "$before" ] || { echo "the download went on while the question was open"; exit 1; }
echo "the question is on top; the download waits at $before bytes"
xdotool key Escape  # No
wait_until 50 grown "$before" || { echo "the download did not go on after No"; exit 1; }
mapped "$wizard" || { echo "the wizard went away after No"; exit 1; }
echo "No: the download goes on"

ask_to_abort
xdotool key Return  # Yes
wait_until 50 not_mapped "$wizard" || { echo "the wizard is still open after Yes"; exit 1; }
stopped=$(size)
sleep 1
[ "$(size)" = "$stopped" ] || { echo "the download went on after Yes"; exit 1; }
[ ! -e "$download" ] || { echo "the aborted download was left behind"; exit 1; }
[ ! -e "$work/app/telvix2008.exe.uTMP" ] || { echo "the aborted download was named for installing"; exit 1; }
kill -0 $pid || { echo "the program ended"; exit 1; }
echo "Yes: the wizard closed, the download stopped and was deleted"
