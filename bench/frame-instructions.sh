#!/usr/bin/env bash
# Instructions per headless village frame, counted by callgrind, so the figure is the same on a busy host and a
# quiet one. Two lines:
#   idle: N instructions per frame      the village loaded, nobody touching anything (BM_VillageIdle)
#   all-ai: N instructions per frame    every vehicle driving itself (BM_VillageUnderAI)
# Only the timed frames count (after each benchmark's first second of set-up), each benchmark's own way of
# calling them (TimedVillageFrame) marking where counting starts and stops.
# Usage: bench/frame-instructions.sh [build dir]   (default build/release; installs valgrind when missing)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
if ! command -v valgrind >/dev/null; then
  if [ "$(id -u)" -eq 0 ]; then asRoot=(); else asRoot=(sudo); fi
  "${asRoot[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends valgrind >/dev/null
fi
for program in village_bench ai_bench; do
  [ -x "$build/bin/$program" ] || cmake --build "$build" --target "$program" --parallel "$(nproc)" >/dev/null
done
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

count() {  # label, program, filter, extra benchmark flags
  local label=$1 program=$2 filter=$3
  shift 3
  valgrind --tool=callgrind --collect-atstart=no --compress-strings=no --toggle-collect='*TimedVillageFrame*' \
    --callgrind-out-file="$out/cg" "$build/bin/$program" --benchmark_filter="$filter" "$@" \
    >"$out/out" 2>"$out/log" || { cat "$out/log" >&2; exit 1; }
  local frames instructions
  frames=$(awk '/^cfn=.*TimedVillageFrame/ { take = 1; next } take && /^calls=/ { split($1, c, "="); n += c[2] }
                { take = 0 } END { print n + 0 }' "$out/cg")
  instructions=$(awk '/^totals:/ {print $2}' "$out/cg")
  [ "$frames" -gt 0 ] || { echo "frame-instructions: no timed frame of $filter was seen" >&2; exit 1; }
  awk -v label="$label" -v f="$frames" -v i="$instructions" \
    'BEGIN { printf "%s: %.0f instructions per frame\n", label, i / f }'
}

count idle village_bench '^BM_VillageIdle'
count all-ai ai_bench '^BM_VillageUnderAI$' --benchmark_min_time=2
