# Helpers the Windows program's end-to-end scripts share, beside lib.sh (which they source too):
# finding a Wine window by its exact title and pressing a key in it. Source it; it sets no
# options of its own.

# A visible top-level window titled exactly $1.
window() {
  local w
  for w in $(xdotool search --onlyvisible --name . 2>/dev/null); do
    xwininfo -id "$w" 2>/dev/null | head -n 2 | grep -qF "\"$1\"" && { echo "$w"; return 0; }
  done
  return 1
}

# Waits up to thirty seconds for a visible window titled exactly $1; prints its id.
wait_window() {
  for _ in $(seq 300); do window "$1" && return 0; sleep 0.1; done
  return 1
}

# Points into the window titled $1, away from its controls' row, and presses the key $2 there
# (the keyboard follows the pointer without a window manager). With a file name as $3, a
# picture of the window is taken there first.
press_in() {
  local w geometry x y width
  w=$(wait_window "$1") || return 1
  if [ -n "${3:-}" ]; then
    mkdir -p "$(dirname "$3")"
    sleep 0.5 # its first paint
    import -window "$w" "$3" 2>/dev/null || true
  fi
  geometry=$(xwininfo -id "$w" 2>/dev/null) || return 1
  x=$(awk '/Absolute upper-left X/ {print $4}' <<<"$geometry")
  y=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$geometry")
  width=$(awk '/Width:/ {print $2}' <<<"$geometry")
  xdotool mousemove $((x + width / 2)) $((y + 8)) 2>/dev/null || true
  sleep 0.3
  xdotool key "$2" 2>/dev/null || true
}
