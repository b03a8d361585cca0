#!/usr/bin/env bash
# Builds and runs the HTTP download benchmark: a 256 MiB file from a local server into a file,
# by the transfer component (4,096- and 65,536-byte buffers, with and without a progress
# handler) and by the curl command-line tool in the same run, plus the round trip of a
# hand-off to the user-interface thread; the user-interface thread is Qt's event loop under the
# program's Qt toolkit ("qt", on Qt's offscreen platform) or a plain event loop ("loop").
# Figures go to docs/measurements.md by hand.
#   scripts/bench-http.sh [MiB] [runs] [qt|loop]
set -euo pipefail
cd "$(dirname "$0")/.."
command -v curl >/dev/null || { echo "the curl command-line tool is missing (apt-get install curl)"; exit 1; }
build=${BENCH_BUILD:-build/bench}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTELVIX_BUILD_BENCH=ON >/dev/null
cmake --build "$build" --target telvix_http_bench
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} \
  "$build/bench/http/telvix_http_bench" "${1:-256}" "${2:-3}" "${3:-qt}"
