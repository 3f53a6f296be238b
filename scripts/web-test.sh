#!/usr/bin/env bash
# Builds the web version and plays it in headless Chromium as a phone player would (tests/web/play.mjs): the
# menu, PLAY, walking to a vehicle with the joystick, ENTER, 20 m on GAS, EXIT, and a setting kept over a reload.
# Screenshots and the page's console go to build/web/test-output.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/web.sh
site=build/web/site
out=build/web/test-output
rm -rf "$out"
mkdir -p "$out"
(cd tests/web && npm ci --no-audit --no-fund --silent)
# The desktop's wheel-model figures, for the browser's to read against.
cmake --build --preset release --target physics_bench --parallel "$(nproc)" >/dev/null
build/release/bin/physics_bench --benchmark_filter=BM_WheelModel --benchmark_format=json \
  --benchmark_min_time=0.5 >"$out/wheel-desktop.json"
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 -m http.server "$port" --bind 127.0.0.1 --directory "$site" >"$out/server.log" 2>&1 &
server=$!
trap 'kill $server 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/index.html')" 2>/dev/null && break
  sleep 0.1
done
(cd tests/web && NATIVE_WHEEL_BENCH="$(cd ../.. && pwd)/$out/wheel-desktop.json" node play.mjs "http://127.0.0.1:$port/index.html" "$(cd ../.. && pwd)/$out")
