#!/usr/bin/env bash
# The installer telvix-setup.exe under Wine, silent: it installs the program, the Start-menu
# shortcut and the uninstall entry; its uninstaller, silent too, takes all of it away again,
# with the auto-start value the program wrote for itself, and leaves what is not its own (another
# copy's auto-start value; a file the user keeps in the chosen folder, and that folder).
#   win32_setup.sh <telvix-setup.exe> <telvix.exe> <version>
# Needs Wine (WINEPREFIX may name a private prefix); no display.
set -euo pipefail
setup=$1
exe=$2
version=$3
# Quiet, without the prompts for Wine's optional engines, and without Wine's copying of
# Start-menu shortcuts into this machine's own menus.
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=};winemenubuilder.exe=d"
export LC_ALL=C.UTF-8

work=$(mktemp -d)
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Telvix'
run_key='Software\Microsoft\Windows\CurrentVersion\Run'
cleanup() {
  wine reg delete "HKCU\\$run_key" /v telvix /f >/dev/null 2>&1 || true
  wine reg delete "HKLM\\$run_key" /v telvix /f >/dev/null 2>&1 || true
  wineserver -w
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

wine cmd /c echo >/dev/null 2>&1  # the prefix exists before paths are asked for
menu=$(winepath -u 'C:\ProgramData\Microsoft\Windows\Start Menu\Programs')
shortcut="$menu/网络电视Telvix.lnk"

# A registry key exported as UTF-8 text ("name"="value" lines); fails when there is no key.
key_text() {
  wine reg export "$1" "$(winepath -w "$work/key.reg")" /y >/dev/null 2>&1 || return 1
  iconv -f UTF-16 -t UTF-8 "$work/key.reg" | tr -d '\r'
}
value_of() {  # key name
  key_text "$1" | sed -n "s/^\"$2\"=\"\\(.*\\)\"\$/\\1/p"
}
has_value() {  # key name
  wine reg query "$1" /v "$2" >/dev/null 2>&1
}

# Install into $1 (the default folder when empty), leave there what the program and the user
# would, uninstall, and check what is left.
check() {  # folder-or-empty
  local folder=$1 args=(/S) dir win_dir
  [ -z "$folder" ] || args+=("/D=$folder")
  win_dir=${folder:-'C:\Program Files\Telvix'}
  dir=$(winepath -u "$win_dir")
  echo "== installing into $win_dir"
  wine "$setup" "${args[@]}"
  wineserver -w

  cmp -s "$exe" "$dir/telvix.exe" || fail "telvix.exe is not in $dir"
  [ -f "$dir/uninstall.exe" ] || fail "no uninstaller in $dir"
  [ -f "$shortcut" ] || fail "no Start-menu shortcut $shortcut"
  grep -qaF 'telvix.exe' "$shortcut" || fail "the shortcut does not name telvix.exe"
  local name want got
  for name in DisplayName DisplayVersion Publisher UninstallString; do
    case $name in
      DisplayName) want=网络电视Telvix ;;
      DisplayVersion) want=$version ;;
      Publisher) want=Morvane软件工作室 ;;
      UninstallString) want="\\\"${win_dir//\\/\\\\}\\\\uninstall.exe\\\"" ;;
    esac
    got=$(value_of "$uninstall_key" "$name")
    [ "$got" = "$want" ] || fail "uninstall entry $name is '$got', not '$want'"
  done

  # The program's auto-start value (its quoted path, as it writes it), another copy's, an
  # unfinished download and the upgrade lock, and a file of the user's when a folder was chosen.
  wine reg add "HKLM\\$run_key" /v telvix /d "\"$win_dir\\telvix.exe\"" /f >/dev/null
  wine reg add "HKCU\\$run_key" /v telvix /d '"C:\Other\telvix.exe"' /f >/dev/null
  : >"$dir/telvix.exe.uTMP"
  : >"$dir/.telvix.exe.uLOCK"
  [ -z "$folder" ] || echo kept >"$dir/notes.txt"

  echo "== uninstalling"
  wine "$win_dir\\uninstall.exe" /S
  wineserver -w  # the uninstaller runs on from a copy of itself
  [ ! -e "$shortcut" ] || fail "the shortcut is still there"
  ! key_text "$uninstall_key" >/dev/null || fail "the uninstall entry is still there"
  ! has_value "HKLM\\$run_key" telvix || fail "the program's auto-start value is still there"
  has_value "HKCU\\$run_key" telvix || fail "another copy's auto-start value was removed"
  wine reg delete "HKCU\\$run_key" /v telvix /f >/dev/null 2>&1
  if [ -z "$folder" ]; then
    [ ! -e "$dir" ] || { ls -la "$dir"; fail "$dir is still there"; }
  else
    [ "$(ls -A "$dir")" = notes.txt ] || { ls -la "$dir"; fail "not only the user's file is left"; }
    rm -rf "$dir"
  fi
}

check ""
check 'C:\Telvix试用'
echo "PASS: installed and uninstalled cleanly, silently, in the default and a chosen folder"
