#!/bin/bash
# Renders every generated clip through the loopback mixer and plots it: WAVs and PNGs land in
# build/<preset>/soundcheck/. Look at the PNGs (waveform, the seam close-up, the spectrum) and listen to the
# WAVs. Exit status 1 when a take is silent, clipped or clicks at its loop point.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
preset="${1:-release}"
build="$root/build/$preset"
cmake --build --preset "$preset" --target soundcheck game_sounds -j 4 >/dev/null
"$build/bin/soundcheck" "$build/assets/sounds" "$build/soundcheck"
python3 "$root/tools/soundcheck/plot_sounds.py" "$build/soundcheck"
