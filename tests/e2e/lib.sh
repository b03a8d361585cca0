# Helpers the end-to-end scripts share: finding the program's windows by their exact title and
# waiting for them. Source it; it sets no options of its own.

# The bar's window: the application's taskbar entry, titled with the application's title.
bar_title=网络电视Telvix

# Whether an X window is mapped and viewable.
mapped() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }

# The window of process $1 titled exactly $2 (xdotool's own matching is not reliable for
# Chinese text in every locale), a mapped one first: the toolkit's hidden group leader carries
# the application's title too. Prints its id. Given several conditions, xdotool takes a window
# that meets any one of them unless told --all: without it, another program's windows count too.
window_named() {
  local w found="" info
  for w in $(xdotool search --all --pid "$1" --name . 2>/dev/null); do
    info=$(xwininfo -id "$w" 2>/dev/null) || continue
    head -n 2 <<<"$info" | grep -qF "\"$2\"" || continue
    # The notification-area icon (a small window in the tray) carries the title as well.
    [ "$(awk '/Width:/ {print $2}' <<<"$info")" -gt 64 ] || continue
    mapped "$w" && { echo "$w"; return 0; }
    [ -n "$found" ] || found=$w
  done
  [ -n "$found" ] && echo "$found"
}

# Waits up to thirty seconds for that window to exist and be mapped; prints its id. (A loaded
# machine may take long to start the program; waiting longer costs a passing run nothing.)
wait_window() {
  local w
  for _ in $(seq 300); do
    w=$(window_named "$1" "$2" || true)
    [ -n "$w" ] && mapped "$w" && { echo "$w"; return 0; }
    sleep 0.1
  done
  return 1
}

# Whether process $1 shows a popup menu now: a viewable override-redirect window of its own.
menu_open() {
  local w
  for w in $(xdotool search --all --onlyvisible --pid "$1" --class . 2>/dev/null); do
    xwininfo -id "$w" 2>/dev/null | grep -q 'Override Redirect State: yes' && return 0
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

# Where an X window's top-left corner is on the screen: "X Y".
position() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
    END {print x, y}'
}

# Starts IceWM (a window manager with a taskbar and a notification area) on the display, with
# settings of its own rather than the user's; sets wm to its process id.
start_window_manager() {
  local config
  config=$(mktemp -d)
  # Fonts with Chinese characters for titles and taskbar entries.
  local font="WenQuanYi Zen Hei"
  cat >"$config/preferences" <<PREFS
TitleFontNameXft="$font:size=12"
NormalTaskBarFontNameXft="$font:size=12"
ActiveTaskBarFontNameXft="$font:size=12:bold"
PREFS
  ICEWM_PRIVCFG=$config icewm >/dev/null 2>&1 &
  wm=$!
  for _ in $(seq 50); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    sleep 0.1
  done
  return 1
}

# An XEmbed notification area (trayer) at the bottom right of the screen; sets tray to its
# process id.
start_tray() {
  trayer --edge bottom --align right --widthtype pixel --width 120 --height 24 >/dev/null 2>&1 &
  tray=$!
}
# The program's icon: a window of ours inside trayer's panel. Prints its id and position.
icon() {
  xwininfo -root -tree | awk '/"panel": \("panel" "trayer"\)/ {inside=1; next}
    inside && /\("telvix"/ {print $1, $(NF-0); exit}
    inside && /^     0x/ {inside=0}'
}
wait_icon() {
  for _ in $(seq 50); do
    found=$(icon)
    [ -n "$found" ] && { echo "$found"; return 0; }
    sleep 0.1
  done
  return 1
}
# Clicks the middle of a window with the left button.
click_middle() {
  local x y w h
  read -r x y w h < <(xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4}
    /Absolute upper-left Y/ {y=$4} /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}')
  xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
}

# Runs a command every tenth of a second until it succeeds, for at most $1 tenths; its status.
wait_until() {
  local tenths=$1
  shift
  for _ in $(seq "$tenths"); do
    "$@" && return 0
    sleep 0.1
  done
  "$@"
}

# What the program printed, shown when the script fails (call from its EXIT trap with the exit
# status): the program's own messages say why it did not do what was expected.
show_program_log() {  # status log
  [ "$1" -eq 0 ] || [ ! -s "$2" ] || { echo "--- the program's console:"; tail -n 30 "$2"; }
}

# Waits up to ten seconds until the web server on 127.0.0.1:$1 answers. A program started before
# it would find no server, and its start-up check says nothing about that.
wait_for_server() {
  for _ in $(seq 100); do
    curl -s -o /dev/null "http://127.0.0.1:$1/" && return 0
    sleep 0.1
  done
  return 1
}
