#!/usr/bin/env bash
# Builds everything and runs every test: the plain build, the style checks, and the same tests
# under AddressSanitizer and UndefinedBehaviorSanitizer. The tests that need a window system run
# on a virtual display.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh --test
jobs=$(nproc)

# The virtual display never resets: by default the X server starts itself over whenever its last
# client leaves, and a program that connects in that moment (a test starting the program right
# after another ended) is refused — now and then, so tests failed by chance.
run_tests() {  # build-dir [ctest options]
  local dir=$1
  shift
  xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp -noreset" \
    ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 300 "$@"
}

# The second station list's host is a local web server the end-to-end tests start.
local_portal=-DTELVIX_TV_PORTAL2_HOST=127.0.0.1:18475
# Our own builds treat warnings as errors; a distributor's need not.
werror=-DTELVIX_WERROR=ON

echo "== build (optimised, as a distributor builds it, so the optimiser's warnings are seen)"
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Release $werror $local_portal
cmake --build build/test

echo "== style"
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run -Werror
bash scripts/tidy.sh build/test

echo "== tests"
run_tests build/test

echo "== the Debian package: built, checked, installed, started from its menu entry, purged"
package_start=$SECONDS
rm -f build/test/telvix_*.deb
(cd build/test && cpack -G DEB >/dev/null)
deb=$(echo build/test/telvix_*_amd64.deb)
lintian --fail-on error --no-tag-display-limit "$deb"
appstreamcli validate --no-net build/test/packaging/example.telvix.telvix.metainfo.xml
desktop-file-validate packaging/telvix.desktop
xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp -noreset" \
  bash tests/e2e/installed_package.sh "$deb"
echo "the package stage took $((SECONDS - package_start)) s"

echo "== a build that knows its publisher's key, upgrading end to end"
# A key made for this run only; the program is built with its public half.
signing=build/signed-e2e
mkdir -p "$signing"
rm -f "$signing/publisher.pem"
publisher=$(build/test/src/tools/telvix-sign keygen "$signing/publisher.pem" 2>/dev/null)
cmake -S . -B build/signed -G Ninja -DCMAKE_BUILD_TYPE=Release -DTELVIX_BUILD_TESTS=OFF $werror \
  -DTELVIX_PUBLISHER_KEY="$publisher"
cmake --build build/signed --target telvix
built=$(sed -n 's/.*kVersionDate = "\(.*\)";/\1/p' build/signed/generated/telvix/Endpoints.h)
xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp -noreset" \
  bash tests/e2e/signed_upgrade.sh build/signed/src/telvix build/test/tests/telvix_e2e_new_build \
  build/test/src/tools/telvix-sign "$signing/publisher.pem" "$built"

echo "== tests under AddressSanitizer and UndefinedBehaviorSanitizer"
# Qt WebEngine, which the program loads for its portal windows, frees some of its own objects
# with a mismatched size; that is not ours to fix, so only that check is off.
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTELVIX_SANITIZE=address,undefined \
  $werror $local_portal
cmake --build build/asan
ASAN_OPTIONS=detect_leaks=1:new_delete_type_mismatch=0 LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp \
  run_tests build/asan

echo "== the threading, transport and upgrade-controller tests under ThreadSanitizer"
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTELVIX_SANITIZE=thread \
  -DTELVIX_BUILD_QT=OFF $werror
cmake --build build/tsan --target telvix_thread_tests telvix_http_tests \
  telvix_upgrade_scripted_tests
TSAN_OPTIONS=halt_on_error=1 ctest --test-dir build/tsan -L upgrade-threads --output-on-failure \
  -j "$jobs"

echo "== fuzzing the parsers of the upgrade utilities"
bash scripts/fuzz.sh

echo "== the Windows program (telvix.exe), the core and their tests for 32-bit Windows, under Wine"
wine_start=$SECONDS
cmake -S . -B build/win32 -G Ninja -DCMAKE_BUILD_TYPE=Release -DTELVIX_BUILD_QT=OFF $werror \
  $local_portal -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/i686-w64-mingw32.cmake
cmake --build build/win32
# Headless, quiet, and without the prompts for Wine's optional .NET and HTML engines.
wine_env=(WINEPREFIX="$PWD/build/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=")
env -u DISPLAY "${wine_env[@]}" ctest --test-dir build/win32 --output-on-failure -LE display
# The Win32 windows and the program end to end on a virtual display, its self-upgrade included
# (screenshots of the bar, a menu, a portal window and the upgrade's question and wizard in
# build/win32/screenshots).
xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp -noreset" \
  env "${wine_env[@]}" ctest --test-dir build/win32 --output-on-failure -L display
# A Windows build that knows the publisher's key made above, refusing what it did not sign.
cmake -S . -B build/win32-signed -G Ninja -DCMAKE_BUILD_TYPE=Release -DTELVIX_BUILD_QT=OFF \
  -DTELVIX_BUILD_TESTS=OFF $werror -DTELVIX_PUBLISHER_KEY="$publisher" \
  -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/i686-w64-mingw32.cmake
cmake --build build/win32-signed --target telvix
built=$(sed -n 's/.*kVersionDate = "\(.*\)";/\1/p' build/win32-signed/generated/telvix/Endpoints.h)
xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp -noreset" \
  env "${wine_env[@]}" bash tests/e2e/win32_signed_upgrade.sh build/win32-signed/src/telvix.exe \
  build/win32/tests/telvix_e2e_new_build.exe build/test/src/tools/telvix-sign \
  "$signing/publisher.pem" "$built"
echo "the Windows stage took $((SECONDS - wine_start)) s"
