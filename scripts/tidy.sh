#!/usr/bin/env bash
# clang-tidy over our sources, with the compile commands of a configured build folder. The
# Windows backends' files are left out of a build that does not compile them (a Linux build):
# flags guessed from the Linux files would not find the system's headers.
set -euo pipefail
build=${1:-build/test}
cd "$(dirname "$0")/.."
db=$build/compile_commands.json
git ls-files 'src/*.cpp' 'tests/*.cpp' | while IFS= read -r f; do
  case $f in
    src/os/win32/* | src/ui/win32/* | src/app/main_win32.cpp | src/app/main_helper_win32.cpp | \
      tests/win32/* | tests/e2e/win32_* | tests/upgrade/Win32* | \
      tests/upgrade/lang/StringResourcesTest.cpp | tests/upgrade/transport/WinInetHttpTest.cpp | \
      tests/upgrade/signing/CngCryptoTest.cpp)
      grep -qF "\"file\": \"$PWD/$f\"" "$db" || continue ;;
  esac
  echo "$f"
done | xargs -P "$(nproc)" -n 4 clang-tidy -p "$build" --quiet \
  --extra-arg=-Wno-unknown-warning-option 2>/dev/null
