#!/usr/bin/env bash
# Builds the release preset and runs the benchmarks; results go to build/bench/<program>.json.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release
cmake --build --preset release --parallel "$(nproc)" --target physics_bench ai_bench app_bench village_bench effects_bench
mkdir -p build/bench
build/release/bin/physics_bench --benchmark_out=build/bench/physics.json --benchmark_out_format=json "$@"
build/release/bin/ai_bench --benchmark_out=build/bench/ai.json --benchmark_out_format=json "$@"
build/release/bin/app_bench --benchmark_out=build/bench/app.json --benchmark_out_format=json "$@"
build/release/bin/village_bench --benchmark_out=build/bench/village.json --benchmark_out_format=json "$@"
build/release/bin/effects_bench --benchmark_out=build/bench/effects.json --benchmark_out_format=json "$@"
