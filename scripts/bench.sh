#!/usr/bin/env bash
# Builds the benchmarks optimised and runs them (the menu benchmark on a virtual display when
# there is none). Figures go into docs/measurements.md by hand, with the date and machine.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh --test
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build/bench --target telvix_catalogue_bench telvix_menu_bench
build/bench/bench/telvix_catalogue_bench
if [ -n "${DISPLAY:-}" ]; then
  build/bench/bench/telvix_menu_bench
else
  xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/bench/telvix_menu_bench
fi
