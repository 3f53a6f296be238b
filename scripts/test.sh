#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test; exits non-zero on any failure.
# With no arguments it builds and tests the release preset; name presets to run each in turn:
# `scripts/test.sh release asan` adds the whole suite under AddressSanitizer, UBSan and LeakSanitizer, `tsan`
# the threaded tests under ThreadSanitizer, the step `lint` runs scripts/lint.sh (format and clang-tidy), and
# `web` builds the web version and plays it in headless Chromium (scripts/web-test.sh). CI runs
# `scripts/test.sh lint release asan tsan` (and `web` where its toolchain is). PRESET=asan scripts/test.sh still
# picks one preset.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -gt 0 ]; then
  presets=("$@")
else
  presets=("${PRESET:-release}")
fi
scripts/install-deps.sh
for preset in "${presets[@]}"; do
  if [ "$preset" = lint ]; then
    scripts/lint.sh
    continue
  fi
  if [ "$preset" = web ]; then
    echo "== web: build and play in headless Chromium"
    scripts/web-test.sh
    continue
  fi
  echo "== ${preset}: build and test"
  cmake --preset "$preset"
  cmake --build --preset "$preset" --parallel "$(nproc)"
  ctest --preset "$preset" --parallel "$(nproc)" --timeout 600
done
