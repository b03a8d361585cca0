#!/usr/bin/env bash
# Is the program idle while only the bar is shown? Once the six portal pages (each with a script
# timer and an animation, scripts/measure-lib.sh) have loaded in their hidden windows, counts for
# 60 s every process's and thread's wake-ups (context switches) and CPU time, for each state a
# hidden page is kept in (TELVIX_HIDDEN_PAGES).
# Usage: scripts/measure-idle.sh [seconds] [states…]   (60; active frozen discarded)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
states=("${@:-active frozen discarded}")
read -r -a states <<<"${states[*]}"
source scripts/measure-lib.sh
trap 'stop_program; measure_cleanup' EXIT
pid=""
hz=$(getconf CLK_TCK)

# One line per thread of the tree: "pid tid name switches cpu-ticks".
snapshot() {
  local p t
  for p in $(process_tree "$pid"); do
    for t in /proc/$p/task/*; do
      [ -r "$t/status" ] || continue
      awk -v p="$p" -v t="${t##*/}" -v n="$(tr ' ' '_' <"$t/comm")" \
        '/^voluntary_ctxt_switches|^nonvoluntary_ctxt_switches/ {s += $2} END {printf "%s %s %s %d", p, t, n, s}' \
        "$t/status"
      awk '{print " " $14 + $15}' "$t/stat" 2>/dev/null || echo " 0"
    done
  done
}

for state in "${states[@]}"; do
  start_with_pages TELVIX_HIDDEN_PAGES="$state"
  sleep 5
  before=$(mktemp) after=$(mktemp)
  snapshot >"$before"
  sleep "$seconds"
  snapshot >"$after"
  echo "== $state: over $seconds s with only the bar shown"
  # Threads that began meanwhile count from zero.
  awk -v hz="$hz" -v main="$pid" -v s="$seconds" '
    NR == FNR { w0[$1 " " $2] = $4; c0[$1 " " $2] = $5; next }
    { k = $1 " " $2; w = $4 - w0[k]; c = ($5 - c0[k]) * 1000 / hz
      proc = ($1 == main) ? "program" : "web engine " $1
      pw[proc] += w; pc[proc] += c; tw += w; tc += c
      if (w > 0 || c > 0) printf "%d %.0f %s %s (%s)\n", w, c, proc, $3, $2 >"/dev/stderr" }
    END {
      for (p in pw) printf "  %-22s %7d wake-ups (%6.1f/s)  %6.0f ms CPU\n", p, pw[p], pw[p] / s, pc[p]
      printf "  %-22s %7d wake-ups (%6.1f/s)  %6.0f ms CPU\n", "all", tw, tw / s, tc }' \
    "$before" "$after" 2>"$before.threads"
  echo "  busiest threads (wake-ups, CPU ms, process, thread):"
  sort -rn "$before.threads" | head -n 10 | sed 's/^/    /'
  rm -f "$before.threads"
  rm -f "$before" "$after"
  stop_program
done
