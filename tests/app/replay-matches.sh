#!/usr/bin/env bash
# Plays a scripted run while recording it, then replays the recording: the world hash after the last step, the
# hash of every step chained, and the dump of every object must be the same in both runs.
# Usage: replay-matches.sh WORKDIR village [flags of the scripted run...]
set -u
work="$1"; shift
game="$1"; shift
mkdir -p "$work"
rm -f "$work"/run.jsonl "$work"/run-dump.json "$work"/replay-dump.json
hashOf() { grep -Eo "World hash after [0-9]+ physics steps: [0-9a-f]{16} \(every step chained: [0-9a-f]{16}\)" <<<"$1"; }

# Each run starts from the same, empty settings: the game remembers things as it plays (the hints it has shown),
# so a replay reading what its recording wrote would not play the same.
rm -rf "$work/config-run" "$work/config-replay"
mkdir -p "$work/config-run" "$work/config-replay"
played="$(XDG_CONFIG_HOME="$work/config-run" "$game" --headless "$@" --record "$work/run.jsonl" --dump "$work/run-dump.json" --hash 2>&1)" || {
  echo "$played"; echo "the scripted run failed"; exit 1; }
replayed="$(XDG_CONFIG_HOME="$work/config-replay" "$game" --headless --replay "$work/run.jsonl" --dump "$work/replay-dump.json" --hash 2>&1)" || {
  echo "$replayed"; echo "the replay failed"; exit 1; }
first="$(hashOf "$played")"
second="$(hashOf "$replayed")"
echo "run:    $first"
echo "replay: $second"
if [ -z "$first" ] || [ "$first" != "$second" ]; then
  echo "the replay's world hash differs from the run's"
  exit 1
fi
if ! cmp -s "$work/run-dump.json" "$work/replay-dump.json"; then
  diff <(tr ',' '\n' <"$work/run-dump.json") <(tr ',' '\n' <"$work/replay-dump.json") | head -20
  echo "the replay's dump differs from the run's"
  exit 1
fi
echo "the replay matches the run"
