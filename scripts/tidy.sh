#!/usr/bin/env bash
# clang-tidy over our sources, with the compile commands of a configured build folder.
set -euo pipefail
build=${1:-build/test}
cd "$(dirname "$0")/.."
git ls-files 'src/*.cpp' 'tests/*.cpp' \
  | xargs -P "$(nproc)" -n 4 clang-tidy -p "$build" --quiet --extra-arg=-Wno-unknown-warning-option \
      2>/dev/null
