# What the measuring scripts share (sourced, not run): a Release build of the program with every
# portal host pointed at a local web server, that server with pages like a portal's (scripts
# that run timers and an animation), and a virtual display of its own. Sets `build`, `program`,
# `log` (the server's log), `site` and DISPLAY; the caller's EXIT trap should call measure_cleanup.
# TELVIX_PROGRAM=path measures another build of the program against the same yardstick.
port=18474
bash scripts/deps.sh --test
build=build/measure
cmake -S . -B $build -G Ninja -DCMAKE_BUILD_TYPE=Release -DTELVIX_BUILD_TESTS=ON \
  -DTELVIX_HOME_HOST=127.0.0.1:$port -DTELVIX_DOWNLOAD_HOST=127.0.0.1:$port \
  -DTELVIX_MUSIC_HOST=127.0.0.1:$port -DTELVIX_TV_PORTAL_HOST=127.0.0.1:$port \
  -DTELVIX_TV_PORTAL2_HOST=127.0.0.1:$port -DTELVIX_P2P_PORTAL_HOST=127.0.0.1:$port >/dev/null
cmake --build $build --target telvix telvix-webview telvix_bare_window telvix_screen_watch
program=${TELVIX_PROGRAM:-$build/src/telvix}

# Every page is the same: a green page (so that a watcher can tell when it is on screen) whose
# script changes the title ten times a second and whose heading turns without end — what a
# portal's advertisements and clocks do.
page_colour=12ab34
site=$(mktemp -d)
page='<html><head><meta charset="utf-8"><title>页</title>'
page+='<style>body{background:#'$page_colour'}h3{animation:turn 2s linear infinite}'
page+='@keyframes turn{to{transform:rotate(360deg)}}</style></head><body><h3>网络电视</h3>'
page+='<ul><li><a href="mms://192.0.2.1/live1">中央一台</a></li></ul>'
page+='<script>setInterval(function(){document.title=String(Date.now())},100)</script>'
page+='</body></html>'
mkdir -p "$site/music" "$site/1/telvix"
for f in notice1.htm music/exobud.htm 1/telvix/telvix.htm index.asp index.html; do
  echo "$page" >"$site/$f"
done
log=$(mktemp)
# The portals' ".asp" pages are HTML, as their servers say.
python3 -c '
import functools, http.server, sys
handler = http.server.SimpleHTTPRequestHandler
handler.extensions_map[".asp"] = "text/html"
http.server.test(functools.partial(handler, directory=sys.argv[2]), port=int(sys.argv[1]),
                 bind="127.0.0.1")' $port "$site" >"$log" 2>&1 &
measure_server=$!
display=:$((150 + RANDOM % 50))
Xvfb $display -screen 0 1280x800x24 -nolisten tcp -noreset >/dev/null 2>&1 &
measure_xvfb=$!
measure_cleanup() {
  kill $measure_server $measure_xvfb 2>/dev/null || true
  rm -rf "$site" "$log"
}
export DISPLAY=$display
sleep 1

# The process and its descendants (the web engine's processes are the program's grandchildren).
process_tree() {
  local p c
  echo "$1"
  for p in $(pgrep -P "$1" 2>/dev/null); do
    echo "$p"
    for c in $(pgrep -P "$p" 2>/dev/null); do echo "$c"; done
  done
}

pss_of_tree() {  # kB of PSS of a process and all its descendants
  local total=0 p
  for p in $(process_tree "$1"); do
    [ -r /proc/$p/smaps_rollup ] || continue
    total=$((total + $(awk '/^Pss:/ {print $2}' /proc/$p/smaps_rollup)))
  done
  echo $total
}

# Starts the program (extra environment as arguments: NAME=value …), waits until the six pages
# were fetched and a few seconds more for them to render and settle; sets `pid`.
start_with_pages() {
  : >"$log"
  env "$@" "$program" >/dev/null 2>&1 &
  pid=$!
  for _ in $(seq 300); do
    [ "$(grep -c '"GET ' "$log")" -ge 6 ] && break
    sleep 0.1
  done
  sleep 3
}

stop_program() {
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

median() { sort -n | awk '{v[NR]=$1} END {if (NR == 0) exit; print (NR % 2) ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2}'; }
spread() { sort -n | awk 'NR == 1 {lo=$1} {hi=$1} END {print lo "–" hi}'; }
