#!/usr/bin/env bash
# Builds the fuzz targets of the upgrade utilities' parsers with clang's libFuzzer
# (AddressSanitizer and UndefinedBehaviorSanitizer on) and runs each for a bounded time
# (FUZZ_SECONDS, 20 by default). Fails on the first finding; its input is kept in build/fuzz.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${FUZZ_SECONDS:-20}
build=${FUZZ_BUILD:-build/fuzz}

cmake -S tests/fuzz -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DTELVIX_FUZZ=ON
cmake --build "$build"

for name in http_date crack_url split_command_line signed_info; do
  corpus="$build/corpus/$name"
  mkdir -p "$corpus"
  echo "== fuzz_$name for ${seconds}s"
  "$build/fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$build/fuzz_$name-" -print_final_stats=1 \
    "$corpus" $([[ -d tests/fuzz/seeds/$name ]] && echo "tests/fuzz/seeds/$name")
done
