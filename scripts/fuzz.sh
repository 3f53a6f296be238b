#!/usr/bin/env bash
# Builds the libFuzzer targets (the `fuzz` preset: clang with AddressSanitizer and UBSan) and runs each for
# SECONDS (default 60): the scene and template loader, the input-script loader, the recording reader and the
# settings store. Each starts from its seed corpus (assets/, tests/fixtures/, fuzz/corpus/) and keeps what it
# learns in build/fuzz/corpus/; every crash, leak or timeout is kept as a file in build/fuzz/findings/ (turn
# each into a test case). Exits non-zero when any target found something. Not part of scripts/test.sh.
# Usage: scripts/fuzz.sh [seconds] [target...]
set -uo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(scene script recording settings)

scripts/install-deps.sh fuzz || exit 1
cmake --preset fuzz >/dev/null || exit 1
cmake --build --preset fuzz --parallel 4 --target $(printf '%s_fuzzer ' "${targets[@]}") || exit 1

seeds() {
  case "$1" in
    scene) echo assets/scenes assets/templates tests/fixtures/scenes tests/fixtures/templates ;;
    script) echo assets/scripts ;;
    recording) echo tests/fixtures/recordings fuzz/corpus/recordings ;;
    settings) echo fuzz/corpus/settings ;;
  esac
}

findings=build/fuzz/findings
mkdir -p "$findings"
failed=0
for target in "${targets[@]}"; do
  corpus="build/fuzz/corpus/$target"
  mkdir -p "$corpus"
  dirs=()
  for dir in $(seeds "$target"); do [ -d "$dir" ] && dirs+=("$dir"); done
  echo "== $target: ${seconds} s"
  # Memory is bounded (2 GiB resident), each input must finish within 10 s, and leaks are findings too.
  # The seed folders are read, never written: new inputs go to the working corpus.
  build/fuzz/bin/${target}_fuzzer "$corpus" "${dirs[@]}" -max_total_time="$seconds" -rss_limit_mb=2048 \
    -timeout=10 -max_len=1048576 -print_final_stats=1 -artifact_prefix="$findings/$target-" \
    >"build/fuzz/$target.log" 2>&1
  status=$?
  grep -E "^stat::(number_of_executed_units|peak_rss_mb)|^Done|ERROR|SUMMARY" "build/fuzz/$target.log" | head -8
  if [ $status -ne 0 ]; then
    echo "!! $target found a problem (exit $status): see build/fuzz/$target.log and $findings/"
    failed=1
  fi
done
exit $failed
