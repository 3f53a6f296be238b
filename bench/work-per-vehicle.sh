#!/usr/bin/env bash
# What one vehicle costs per frame in work and in memory traffic, measured by callgrind's cache simulation, so the
# figures are the same on a busy host and a quiet one (wall-clock benchmarks of large fleets vary by half here).
#   instructions  per vehicle and frame: the work itself; flat in N when nothing grows with the fleet
#   lines         64-byte lines per vehicle and frame that miss a simulated 1 MiB last-level cache: in a fleet too big
#                 for any cache every line a vehicle touches in a frame is one of these, so this is its working set
# Usage: bench/work-per-vehicle.sh [build dir]   (default build/release; needs valgrind)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
bench=$build/bin/physics_bench
command -v valgrind >/dev/null || { echo "work-per-vehicle: valgrind is not installed" >&2; exit 2; }
[ -x "$bench" ] || { echo "work-per-vehicle: $bench is not built (cmake --build --preset release)" >&2; exit 2; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
printf '%-16s %6s %14s %8s\n' benchmark N instructions lines
for name in BM_TractorStep BM_CarStep BM_TruckStep; do
    for n in 10 1000; do
        # Many frames of the small fleet, so that work done every few frames (smoke puffs, the AI's turns) is
        # averaged rather than caught once or missed; one frame of the large fleet already holds 1000 vehicles.
        seconds=$([ "$n" -eq 10 ] && echo 0.5 || echo 0.02)
        valgrind --tool=callgrind --cache-sim=yes --D1=32768,8,64 --LL=1048576,16,64 --collect-atstart=no --compress-strings=no \
            --toggle-collect='*TimedFrame*' --callgrind-out-file="$out/cg" \
            "$bench" --benchmark_filter="^$name/$n\$" --benchmark_min_time="$seconds" \
            >"$out/out" 2>"$out/log" || { cat "$out/log" >&2; exit 1; }
        # Google Benchmark runs the fleet several times while it finds an iteration count: every timed frame of
        # every run is counted, by the calls callgrind saw.
        frames=$(awk '/^cfn=.*TimedFrame/ { take = 1; next } take && /^calls=/ { split($1, c, "="); n += c[2] }
                      { take = 0 } END { print n + 0 }' "$out/cg")
        # totals: Ir Dr Dw I1mr D1mr D1mw ILmr DLmr DLmw
        read -r ir dlmr dlmw < <(awk '/^totals:/ {print $2, $9, $10}' "$out/cg")
        awk -v name="$name" -v n="$n" -v f="$frames" -v ir="$ir" -v r="$dlmr" -v w="$dlmw" \
            'BEGIN { printf "%-16s %6d %14.0f %8.0f\n", name, n, ir / (n * f), (r + w) / (n * f) }'
    done
done
