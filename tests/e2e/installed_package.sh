#!/usr/bin/env bash
# The Debian package as a user gets it: installed with apt, the menu entry's command starts the
# installed program and its bar appears, and purging the package leaves none of its files.
# Needs root and an X server (run it under xvfb-run).
set -euo pipefail
package=$(realpath "$1")
source "$(dirname "$0")/lib.sh"

apt_get() { DEBIAN_FRONTEND=noninteractive apt-get -q -o DPkg::Lock::Timeout=300 "$@"; }
if dpkg-query -W -f='${Status}' telvix 2>/dev/null | grep -q 'ok installed'; then
  echo "telvix is installed already; not touching it"
  exit 1
fi

apt_get install -y "$package" >/dev/null
home=$(mktemp -d)
log=$home/console.log
pid=""
cleanup() {
  local status=$?
  [ -z "$pid" ] || { kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; }
  show_program_log $status "$log"
  dpkg-query -W telvix >/dev/null 2>&1 && apt_get purge -y telvix >/dev/null
  rm -rf "$home"
  exit $status
}
trap cleanup EXIT
files=$(dpkg -L telvix)

for f in /usr/bin/telvix /usr/bin/telvix-catalogue /usr/bin/telvix-sign \
         /usr/lib/telvix/libtelvix-webview.so /usr/share/applications/telvix.desktop \
         /usr/share/metainfo/example.telvix.telvix.metainfo.xml \
         /usr/share/icons/hicolor/48x48/apps/telvix.png \
         /usr/share/man/man1/telvix.1.gz /usr/share/doc/telvix/copyright; do
  grep -qxF "$f" <<<"$files" || { echo "the package lacks $f"; exit 1; }
done
# The tools run as a user would, in the test's own home: check makes that user's catalogue.
HOME=$home XDG_CONFIG_HOME=$home/.config /usr/bin/telvix-catalogue check >/dev/null 2>&1
[ -f "$home/.config/telvix/catalogue.json" ] || { echo "check made no user catalogue"; exit 1; }
/usr/bin/telvix-sign --help >/dev/null

# The command of the installed menu entry, found on the PATH as the desktop finds it.
command=$(sed -n 's/^Exec=//p' /usr/share/applications/telvix.desktop)
[ "$(command -v "$command")" = /usr/bin/telvix ] || { echo "Exec=$command is not /usr/bin/telvix"; exit 1; }
HOME=$home XDG_CONFIG_HOME=$home/.config "$command" >"$log" 2>&1 &
pid=$!
wait_window $pid "$bar_title" >/dev/null || { echo "the installed program showed no bar"; exit 1; }
echo "the installed program shows its bar"
kill $pid
wait $pid 2>/dev/null || true
pid=""

apt_get purge -y telvix >/dev/null
left=$(while read -r f; do [ -d "$f" ] || [ ! -e "$f" ] || echo "$f"; done <<<"$files")
for d in /usr/lib/telvix /usr/share/doc/telvix; do [ ! -e "$d" ] || left+=" $d"; done
[ -z "${left// /}" ] || { echo "left behind after purge: $left"; exit 1; }
echo "purged: nothing of the package is left"
