#!/usr/bin/env bash
# Lets Wine draw the program's Chinese text in the prefix WINEPREFIX names as a Chinese Windows
# does: "宋体" (and its Latin name SimSun) is drawn with WenQuanYi Zen Hei (fonts-wqy-zenhei), the
# sharp face for "宋体" as the Linux program draws it; menus, hints (tooltips) and message boxes
# use "宋体" at 12 pixels, the size Chinese Windows gives them; and the system's own font takes
# the Chinese characters it lacks from WenQuanYi Zen Hei too.
set -euo pipefail
export LC_ALL=C.UTF-8 WINEDEBUG=${WINEDEBUG:--all}
reg=$(mktemp --suffix=.reg)
trap 'rm -f "$reg"' EXIT
zeros() { printf '00,%.0s' $(seq "$1"); }
# A LOGFONTW: 12 pixels high, normal weight, the GB2312 character set (134), face "宋体".
song=$(printf '%s' "f4,ff,ff,ff,$(zeros 12)90,01,00,00,$(zeros 3)86,$(zeros 4)8b,5b,53,4f,$(zeros 60)")
song=${song%,}
# A registry file in UTF-16 with its byte-order mark, as regedit reads Unicode ones.
printf '%s\r\n' 'Windows Registry Editor Version 5.00' '' \
  '[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]' \
  '"宋体"="WenQuanYi Zen Hei Sharp"' '"SimSun"="WenQuanYi Zen Hei"' '' \
  '[HKEY_CURRENT_USER\Control Panel\Desktop\WindowMetrics]' \
  "\"MenuFont\"=hex:$song" "\"StatusFont\"=hex:$song" "\"MessageFont\"=hex:$song" '' \
  '[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink]' \
  '"Tahoma"=hex(7):77,00,71,00,79,00,2d,00,7a,00,65,00,6e,00,68,00,65,00,69,00,2e,00,74,00,74,00,63,00,2c,00,57,00,65,00,6e,00,51,00,75,00,61,00,6e,00,59,00,69,00,20,00,5a,00,65,00,6e,00,20,00,48,00,65,00,69,00,00,00,00,00' \
  | iconv -f UTF-8 -t UTF-16 >"$reg"
wine regedit /S "$(winepath -w "$reg")"
wineserver -w
