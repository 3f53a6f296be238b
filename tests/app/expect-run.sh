#!/usr/bin/env bash
# Runs the game with the given flags and checks its exit status and, optionally, a line it must print.
# Usage: expect-run.sh STATUS PATTERN -- village [flags...]   (PATTERN may be empty)
set -u
# The game's settings go to a folder of their own, never the player's.
export XDG_CONFIG_HOME="${XDG_CONFIG_HOME_FOR_TESTS:-$(mktemp -d)}"
expected="$1"; pattern="$2"; shift 3
output="$("$@" 2>&1)"
status=$?
echo "$output"
if [ "$status" -ne "$expected" ]; then
  echo "expected exit status $expected, got $status"
  exit 1
fi
if [ -n "$pattern" ] && ! grep -Eq -- "$pattern" <<<"$output"; then
  echo "expected a line matching: $pattern"
  exit 1
fi
exit 0
