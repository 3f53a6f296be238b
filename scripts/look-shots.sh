#!/usr/bin/env bash
# Writes the six views the look of the game is judged by (menu, on foot at spawn, driving the tractor, the cab
# view, the trailer tipping, the evening) as PNGs into DIR, drawn in a window under Xvfb.
# Usage: scripts/look-shots.sh DIR [WxH] [village binary]
set -euo pipefail
out=${1:?output folder}
size=${2:-1280x720}
bin=${3:-build/release/bin/village}
mkdir -p "$out"
shot() {
    local name=$1
    shift
    xvfb-run -a -s "-screen 0 ${size/x/x}x24" "$bin" --size "$size" --screenshot "$out/$name.png" "$@" \
        >"$out/$name.log" 2>&1 || echo "$name failed (see $out/$name.log)"
}
shot 1-menu --frames 40
shot 2-on-foot --scene Village --frames 40
shot 3-driving --scene Village --script assets/scripts/FirstDriveViews.json --seconds 4.4
shot 4-cab-view --scene Village --script assets/scripts/FirstDriveViews.json --seconds 6.2
shot 5-tipping --scene Village --script assets/scripts/HitchTowTipDetach.json --seconds 33
# The evening drive with the headlights switched on by their on-screen button (a tap at its place).
lights=$(mktemp --suffix=.json)
trap 'rm -f "$lights"' EXIT
cat >"$lights" <<'JSON'
{"clock": "game", "coordinates": "reference", "events": [
  {"at": 1.0, "key": "Tab"}, {"at": 1.5, "keyDown": "UpArrow"}, {"at": 2.5, "tap": [1420, 430]},
  {"at": 3.0, "keyDown": "RightArrow"}, {"at": 3.6, "keyUp": "RightArrow"}]}
JSON
shot 6-evening --scene Village --evening --script "$lights" --seconds 4.4
