#!/usr/bin/env bash
# Installs what is missing, builds the release game and starts it with the given arguments.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --parallel "$(nproc)" --target village
exec build/release/bin/village "$@"
