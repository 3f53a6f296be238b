#!/usr/bin/env bash
# Runs every benchmark of the given programs once at its small sizes and fails when any of them cannot set itself
# up (a fixture that no longer loads reports "ERROR OCCURRED" and would otherwise go unseen until measured).
set -uo pipefail
status=0
for program in "$@"; do
  output=$("$program" --benchmark_filter='-/1000|Stretch|FrameRateCap' --benchmark_min_time=0.001 2>&1)
  code=$?
  if [[ $code -ne 0 ]] || grep -q "ERROR OCCURRED" <<<"$output"; then
    echo "$program (exit $code):"
    grep -E "ERROR OCCURRED|error" <<<"$output" | head -20
    status=1
  fi
done
exit $status
