#!/usr/bin/env bash
# The whole self-upgrade of telvix.exe under Wine, as a user meets it: a copy of the program in a
# folder of its own (with a blank in its path, holding downloads an earlier upgrade left
# unfinished), a local web server publishing a newer build, a Chinese system language. At start
# the program finds the build and asks (in Chinese); Enter says yes; the wizard downloads it and
# shows its completed page; Enter on "确定" finishes; the program writes its helper into the
# user's private temporary folder, starts it and closes; the helper puts the new build in place
# as telvix.exe and starts it with "/afterupgrade".
# With --setup, the way a publisher ships a Windows release: the program is installed by
# telvix-setup.exe (silently, into Program Files), the server publishes the newer build's
# installer with "#method=1", and the helper runs it (it installs silently over the copy it was
# downloaded beside), deletes it, and starts the program with "/afterupgrade".
#   win32_self_upgrade.sh [--setup <telvix-setup.exe> <the new build's telvix-setup.exe>]
#                         <telvix.exe> <new build .exe> [<the program's version date>
#                         [<screenshot folder>]]
# With a screenshot folder, the question and the wizard's completed page are left there.
# Needs DISPLAY, Wine (WINEPREFIX may name a private prefix), python3, xdotool, xwininfo,
# ImageMagick and Debian's locale sources (package locales).
set -euo pipefail
setup="" new_setup=""
if [ "${1:-}" = --setup ]; then
  setup=$2 new_setup=$3
  shift 3
fi
program=$1
new_build=$2
built=${3:-$(date -u +%m/%d/%Y)}
shots=${4:-}
published=$(date -u -d "${built:6:4}-${built:0:2}-${built:3:2} + 1 day" +%m/%d/%Y)
[ -n "${DISPLAY:-}" ] || { echo "no display: skipped"; exit 77; }
export WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-"mscoree,mshtml="}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
source "$here/wine_lib.sh"
bash "$here/wine_fonts.sh"

work=$(mktemp -d)
app="$work/My Programs/网络电视"
pid="" server=""
cleanup() {
  [ -z "$pid" ] || kill "$pid" 2>/dev/null || true
  [ -z "$server" ] || kill "$server" 2>/dev/null || true
  # An installed copy goes again, so that the prefix is as before for the other tests.
  [ -z "$setup" ] || [ ! -e "$app/uninstall.exe" ] || wine "$app/uninstall.exe" /S 2>/dev/null || true
  wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/site/download" "$work/locale"
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
if [ -n "$setup" ]; then
  app=$(winepath -u 'C:\Program Files\Telvix' 2>/dev/null)
  wine "$setup" /S >/dev/null 2>&1
  for _ in $(seq 100); do [ -e "$app/uninstall.exe" ] && break; sleep 0.1; done
  cmp -s "$program" "$app/telvix.exe" || { echo "FAIL: the installer did not install telvix.exe"; exit 1; }
  cp "$new_setup" "$work/site/download/telvix-setup.exe"
  download=telvix-setup.exe method=1
else
  mkdir -p "$app"
  cp "$program" "$app/telvix.exe"
  cp "$new_build" "$work/site/download/telvix2008.exe"
  download=telvix2008.exe method=0
  # Left by upgrades that broke off: half a program under the program's own name, a data file,
  # a part of a download.
  head -c 4096 "$program" >"$app/telvix.exe.uTMP"
  echo stale >"$app/stale.ini.uTMP"
  echo part >"$app/telvix2008.exe.uPART"
fi
cat >"$work/site/telvix2005.inf" <<INFO
#date=$published
#url1=http://127.0.0.1:$port/download/$download
#message={最新版本V5.0推出，更新了全部无效的电视节目}
#method=$method
INFO
python3 -m http.server "$port" --bind 127.0.0.1 --directory "$work/site" >"$work/server.log" 2>&1 &
server=$!
wait_for_server "$port" || { echo "FAIL: the server did not start"; exit 1; }

log="$work/restarted.log"
export TELVIX_INFO_URL=http://127.0.0.1:$port/telvix2005.inf
export TELVIX_NEW_BUILD_LOG
TELVIX_NEW_BUILD_LOG=$(winepath -w "$log" 2>/dev/null)
export TELVIX_NEW_BUILD_STAY_MS=3000
# The helper's folder in this prefix, emptied so that what is there afterwards was written now.
temp=$(winepath -u "$(wine cmd /c echo %TEMP% 2>/dev/null | tr -d '\r')" 2>/dev/null)
rm -rf "$temp/telvix"
# A Chinese system: Wine takes the user's language from the locale, which must exist for that
# (and for the Chinese folder name); one is made for this run, none is installed.
localedef -i zh_CN -f UTF-8 "$work/locale/zh_CN.UTF-8" 2>/dev/null ||
  [ -e "$work/locale/zh_CN.UTF-8/LC_CTYPE" ] || { echo "FAIL: no Chinese locale could be made"; exit 1; }
LOCPATH=$work/locale LANG=zh_CN.UTF-8 LC_ALL= LC_MESSAGES= wine "$app/telvix.exe" >/dev/null 2>&1 &
pid=$!

press_in 软件升级精灵 Return "${shots:+$shots/win32-upgrade-question.png}" || { echo "FAIL: no question appeared"; exit 1; }
echo "asked in Chinese, answered yes"
for _ in $(seq 300); do
  [ -s "$app/$download.uTMP" ] && break
  sleep 0.1
done
[ -s "$app/$download.uTMP" ] || { echo "FAIL: nothing was downloaded"; ls -la "$app"; exit 1; }
echo "downloaded"
sleep 1 # the wizard shows its completed page, "确定" focused
press_in 软件升级精灵 Return "${shots:+$shots/win32-upgrade-completed.png}" || { echo "FAIL: no wizard"; exit 1; }

for _ in $(seq 300); do [ -s "$log" ] && break; sleep 0.1; done
[ -s "$log" ] || { echo "FAIL: the new build was not started"; ls -la "$app"; exit 1; }
cat "$log"
grep -q "^started /afterupgrade DISPLAY=" "$log" || { echo "FAIL: wrong restart"; exit 1; }
cmp -s "$new_build" "$app/telvix.exe" || { echo "FAIL: telvix.exe was not replaced"; exit 1; }
[ ! -e "$app/telvix.exe.old" ] || { echo "FAIL: the previous program was kept"; exit 1; }
[ ! -e "$app/stale.ini" ] && [ ! -e "$app/telvix2008.exe" ] || { echo "FAIL: a stale file was installed"; exit 1; }
if [ -n "$setup" ]; then
  [ ! -e "$app/telvix-setup.exe" ] || { echo "FAIL: the installer was not deleted"; exit 1; }
  wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Telvix' \
    /v DisplayName 2>/dev/null | grep -q 'DisplayName' || { echo "FAIL: the uninstall entry went"; exit 1; }
fi
[ -z "$(ls "$app" | grep -E '\.(uTMP|uPART)$')" ] || { echo "FAIL: downloads were left"; ls -la "$app"; exit 1; }
[ -s "$temp/telvix/Vozudazo3.exe" ] || { echo "FAIL: the helper was not written to $temp/telvix"; exit 1; }
! kill -0 "$pid" 2>/dev/null || { echo "FAIL: the old program still runs"; exit 1; }
pid=""
echo "PASS: telvix.exe upgraded itself${setup:+ through its installer} and was started with /afterupgrade"
