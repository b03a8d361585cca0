#!/usr/bin/env bash
# The real program with its second station list served by a local web server (the test build
# points that portal's host at 127.0.0.1:PORT): the page is fetched at start-up while its
# window is hidden; "网络电视台1" shows the window, with that page on screen, and hides the bar;
# closing the window with its close box brings the bar back and leaves the program running. A
# normal start prints nothing on the console. Run with QT_XCB_GL_INTEGRATION=none it checks the same on a display without
# OpenGL, where the pages are drawn in software.
set -euo pipefail
program=$1
port=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
site=$(mktemp -d)
pid="" server=""
cleanup() {
  [ -z "$pid" ] || kill "$pid" 2>/dev/null || true
  [ -z "$server" ] || kill "$server" 2>/dev/null || true
  rm -rf "$site"
}
trap cleanup EXIT

# A green page, to tell from the screen that it is shown; its script and animation keep running
# while it is shown, as a portal's do. The server says ".asp" pages are HTML, as the portals' do.
colour=12ab34
echo '<html><head><meta charset="utf-8"><title>网络电视台</title><style>body{background:#'$colour'}
h3{animation:turn 2s linear infinite}@keyframes turn{to{transform:rotate(360deg)}}</style></head>
<body><h3>台</h3><script>setInterval(function(){document.title=String(Date.now())},100)</script>
</body></html>' >"$site/index.asp"
python3 -c '
import functools, http.server, sys
handler = http.server.SimpleHTTPRequestHandler
handler.extensions_map[".asp"] = "text/html"
http.server.test(functools.partial(handler, directory=sys.argv[2]), port=int(sys.argv[1]),
                 bind="127.0.0.1")' "$port" "$site" >"$site/log" 2>&1 &
server=$!
wait_for_server "$port" || { echo "the server did not start"; exit 1; }

"$program" >"$site/console" 2>&1 &
pid=$!
bar=$(wait_window $pid "$bar_title") || { echo "the bar did not appear"; exit 1; }
# The web views come up after the bar's first paint; on a busy machine (a sanitizer build, other
# work on the same cores) that takes a while. Waiting longer costs a passing run nothing.
for _ in $(seq 1200); do
  grep -q 'GET /index.asp?action=list' "$site/log" && break
  sleep 0.1
done
grep -q 'GET /index.asp?action=list' "$site/log" || {
  echo "the start page was not fetched; the program's console:"
  tail -n 30 "$site/console"
  echo "--- the server's log:"
  tail -n 10 "$site/log"
  echo "--- the program and its processes:"
  ps -o pid,stat,etime,args --ppid "$pid" -p "$pid" || true
  exit 1
}
echo "start page fetched while hidden"
sleep 1  # the web views settle before the user clicks

# "电视选台" (Label2 at 14,29 on the bar at 309,0), then its first entry "网络电视台1".
# The keys go to the menu once it is on screen, however long a slow build takes to open it.
xdotool mousemove $((309 + 14 + 10)) $((29 + 6)) click 1
wait_until 100 menu_open $pid || { echo "电视选台's menu did not open"; exit 1; }
xdotool key Down Return
portal_shown() { portal=$(window_named $pid 网络电视台1) && mapped "$portal"; }
wait_until 100 portal_shown || { echo "网络电视台1 is not shown"; exit 1; }
! mapped "$bar" || { echo "the bar is still shown"; exit 1; }
# The page loaded while hidden is on screen: hidden, it was put to rest once loaded, and showing
# its window brings it back.
read -r px py < <(position "$portal")
spot="+$((px + 140))+$((py + 300))"
shown=""
for _ in $(seq 100); do
  shown=$(import -window root -crop "1x1$spot" -depth 8 txt:- 2>/dev/null | grep -io "#$colour" || true)
  [ -n "$shown" ] && break
  sleep 0.2
done
[ -n "$shown" ] || {
  echo "the page is not on screen in 网络电视台1"
  import -window root portal-not-shown.png 2>/dev/null || true
  exit 1
}
echo "the page is on screen"

python3 "$here/close_window.py" "$portal"
sleep 0.8
! mapped "$portal" || { echo "网络电视台1 is still shown"; exit 1; }
mapped "$bar" || { echo "the bar did not come back"; exit 1; }
kill -0 $pid || { echo "the program ended"; exit 1; }
if [ -s "$site/console" ]; then
  echo "the program printed on the console:"; head -n 20 "$site/console"; exit 1
fi
echo "portal window ok"
