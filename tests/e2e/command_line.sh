#!/usr/bin/env bash
# The real program's command line, with no display at all: --version and --help print and end
# the program with 0, an unknown option is refused on stderr with 2, before anything else starts.
set -euo pipefail
program=$1
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
run() { env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM= "$program" "$@" >"$work/out" 2>"$work/err"; }

status=0; run --version || status=$?
[ "$status" -eq 0 ] || { echo "--version ended with $status"; cat "$work/err"; exit 1; }
[ "$(cat "$work/out")" = "telvix $version" ] || { echo "--version printed: $(cat "$work/out")"; exit 1; }

status=0; run --help || status=$?
[ "$status" -eq 0 ] || { echo "--help ended with $status"; exit 1; }
grep -q '^用法: telvix' "$work/out" && grep -q '^Usage: telvix' "$work/out" \
  || { echo "--help printed:"; cat "$work/out"; exit 1; }

for option in --bogus -x; do
  status=0; run "$option" || status=$?
  [ "$status" -eq 2 ] || { echo "$option ended with $status"; exit 1; }
  [ ! -s "$work/out" ] || { echo "$option printed on stdout"; exit 1; }
  grep -q -- "unknown option $option" "$work/err" || { echo "$option: $(cat "$work/err")"; exit 1; }
done
echo "command line: version, help and a refused option"
