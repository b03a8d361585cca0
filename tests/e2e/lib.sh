# Helpers the end-to-end scripts share: finding the program's windows by their exact title and
# waiting for them. Source it; it sets no options of its own.

# The bar's window: the application's taskbar entry, titled with the application's title.
bar_title=网络电视Telvix

# Whether an X window is mapped and viewable.
mapped() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }

# The window of process $1 titled exactly $2 (xdotool's own matching is not reliable for
# Chinese text in every locale), a mapped one first: the toolkit's hidden group leader carries
# the application's title too. Prints its id.
window_named() {
  local w found=""
  for w in $(xdotool search --pid "$1" --name . 2>/dev/null); do
    xwininfo -id "$w" 2>/dev/null | head -n 2 | grep -qF "\"$2\"" || continue
    mapped "$w" && { echo "$w"; return 0; }
    [ -n "$found" ] || found=$w
  done
  [ -n "$found" ] && echo "$found"
}

# Waits up to ten seconds for that window to exist and be mapped; prints its id.
wait_window() {
  local w
  for _ in $(seq 100); do
    w=$(window_named "$1" "$2" || true)
    [ -n "$w" ] && mapped "$w" && { echo "$w"; return 0; }
    sleep 0.1
  done
  return 1
}

# Waits up to $2 tenths of a second for process $1 to end.
wait_gone() {
  for _ in $(seq "$2"); do
    kill -0 "$1" 2>/dev/null || return 0
    sleep 0.1
  done
  ! kill -0 "$1" 2>/dev/null
}
