#!/usr/bin/env bash
# Lets Wine draw the program's Chinese text in the prefix WINEPREFIX names: "宋体" (and its Latin
# name SimSun) is drawn with WenQuanYi Zen Hei (fonts-wqy-zenhei), and the system's own font,
# which menus and message boxes use, takes the Chinese characters it lacks from there too.
set -euo pipefail
export LC_ALL=C.UTF-8 WINEDEBUG=${WINEDEBUG:--all}
reg=$(mktemp --suffix=.reg)
trap 'rm -f "$reg"' EXIT
# A registry file in UTF-16 with its byte-order mark, as regedit reads Unicode ones.
printf '%s\r\n' 'Windows Registry Editor Version 5.00' '' \
  '[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]' \
  '"宋体"="WenQuanYi Zen Hei Sharp"' '"SimSun"="WenQuanYi Zen Hei"' '' \
  '[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink]' \
  '"Tahoma"=hex(7):77,00,71,00,79,00,2d,00,7a,00,65,00,6e,00,68,00,65,00,69,00,2e,00,74,00,74,00,63,00,2c,00,57,00,65,00,6e,00,51,00,75,00,61,00,6e,00,59,00,69,00,20,00,5a,00,65,00,6e,00,20,00,48,00,65,00,69,00,00,00,00,00' \
  | iconv -f UTF-8 -t UTF-16 >"$reg"
wine regedit /S "$(winepath -w "$reg")"
wineserver -w
