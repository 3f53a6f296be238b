#!/usr/bin/env bash
# Soaks the game: builds the asan preset (AddressSanitizer, UBSan, LeakSanitizer) and plays the village headless
# for MINUTES (default 10) in a loop of the real work (tools/soak/VillageSoak.cpp), checking every physics step
# that every body is finite and above the fall floor. Passes when no check failed, resident memory grew by less
# than 5 % after the first minute, and LeakSanitizer reported nothing. Not part of scripts/test.sh.
# Usage: scripts/soak.sh [minutes] [first round]   (a failed round is played again by starting at its number)
set -uo pipefail
cd "$(dirname "$0")/.."
minutes="${1:-10}"
first_round="${2:-0}"
scripts/install-deps.sh || exit 1
cmake --preset asan >/dev/null || exit 1
cmake --build --preset asan --parallel 4 --target village_soak game_sounds || exit 1

log=build/asan/soak.log
# A small quarantine keeps ASan's own holding of freed memory from reading as growth.
ASAN_OPTIONS="detect_leaks=1:quarantine_size_mb=32:${ASAN_OPTIONS:-}" \
  build/asan/bin/village_soak "$minutes" "$first_round" >"$log" 2>&1
status=$?
cat "$log" | grep -E "^soak:|LeakSanitizer|ERROR|SUMMARY" | head -20

failed=0
[ $status -ne 0 ] && { echo "soak: the run failed (exit $status), see $log"; failed=1; }
grep -q "LeakSanitizer" "$log" && { echo "soak: LeakSanitizer reported leaks, see $log"; failed=1; }
read -r base end < <(sed -nE 's/^soak: resident memory ([0-9]+) KiB after the first minute, ([0-9]+) KiB at the end$/\1 \2/p' "$log")
if [ -n "${base:-}" ] && [ "$base" -gt 0 ]; then
  growth=$(awk -v b="$base" -v e="$end" 'BEGIN { printf "%.2f", (e - b) * 100 / b }')
  echo "soak: resident memory grew by $growth % after the first minute"
  awk -v g="$growth" 'BEGIN { exit !(g < 5) }' || { echo "soak: memory grew by 5 % or more"; failed=1; }
else
  echo "soak: no memory figures in $log"; failed=1
fi
[ $failed -eq 0 ] && echo "soak: passed"
exit $failed
