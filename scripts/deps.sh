#!/usr/bin/env bash
# Installs what building (and, with --test, testing) needs from Debian's packages. Runs apt
# through sudo when not root, and only when something is missing.
set -euo pipefail

packages=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-webengine-dev libgl-dev
          libfontconfig-dev libglib2.0-dev libxcb1-dev libcurl4-openssl-dev nlohmann-json3-dev fonts-wqy-zenhei
          qt6-translations-l10n
          xvfb xauth x11-utils xdotool imagemagick trayer)
windows=false
if [ "${1:-}" = "--test" ]; then
  packages+=(googletest libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev
             clang-format clang-tidy clang libclang-rt-14-dev libssl-dev curl
             g++-mingw-w64-i686-posix wine wine32:i386 nsis icewm locales
             dpkg-dev lintian appstream desktop-file-utils)
  windows=true
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
# Wine for the 32-bit Windows tests comes from the i386 architecture.
if $windows && ! dpkg --print-foreign-architectures | grep -qx i386; then
  $sudo dpkg --add-architecture i386
fi
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
