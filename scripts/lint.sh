#!/usr/bin/env bash
# The checks of our C++ that need no test run: every C++ file clang-formatted (.clang-format), and clang-tidy's
# bug-prone and performance checks (.clang-tidy) on the C++ files changed since the base. The base is TIDY_BASE
# when set; otherwise where this branch left main (main or origin/main); on main itself, the first parent of
# the last commit, so the last landed change is checked. Without git history every source is checked.
# Exits non-zero on any finding. scripts/test.sh runs it for the step name "lint". LINT_JOBS caps the clang-tidy
# processes run at once (all cores by default).
set -euo pipefail
cd "$(dirname "$0")/.."

cxxPattern='\.(h|hpp|cpp|cc)$'
inGit=false
git rev-parse --is-inside-work-tree >/dev/null 2>&1 && inGit=true

if $inGit; then
  mapfile -t sources < <(git ls-files | grep -E "$cxxPattern")
else
  mapfile -t sources < <(find src tests bench tools fuzz -type f 2>/dev/null | grep -E "$cxxPattern" | sort)
fi
echo "== lint: clang-format on ${#sources[@]} files"
clang-format --dry-run --Werror "${sources[@]}"

base="${TIDY_BASE:-}"
if [ -z "$base" ] && $inGit; then
  for mainline in main origin/main; do
    if git rev-parse -q --verify "$mainline^{commit}" >/dev/null; then
      fork=$(git merge-base HEAD "$mainline" || true)
      if [ -n "$fork" ] && [ "$fork" != "$(git rev-parse HEAD)" ]; then base=$fork; fi
      break
    fi
  done
  if [ -z "$base" ] && git rev-parse -q --verify 'HEAD^1^{commit}' >/dev/null; then base=$(git rev-parse 'HEAD^1'); fi
fi

if [ -n "$base" ]; then
  mapfile -t changed < <(git diff --name-only --diff-filter=ACMR "$base" HEAD | grep -E "$cxxPattern" || true)
  echo "== lint: clang-tidy on the C++ files changed since ${base:0:12} (${#changed[@]} files)"
else
  changed=("${sources[@]}")
  echo "== lint: no history to compare with: clang-tidy on every C++ file"
fi

# A header is checked through the source beside it (or, without one, not at all: HeaderFilterRegex reports its
# findings from any source that includes it).
units=()
for file in "${changed[@]}"; do
  case "$file" in
    *.h | *.hpp) candidate="${file%.*}.cpp" ;;
    *) candidate="$file" ;;
  esac
  [ -f "$candidate" ] && units+=("$candidate")
done
if [ ${#units[@]} -eq 0 ]; then
  echo "== lint: nothing for clang-tidy"
  exit 0
fi
mapfile -t units < <(printf '%s\n' "${units[@]}" | sort -u)

# The compile commands of the release build tell clang-tidy how each file is built.
cmake --preset release >/dev/null
database=build/release/compile_commands.json
mapfile -t units < <(for unit in "${units[@]}"; do
  grep -q "\"file\": \"$PWD/$unit\"" "$database" && echo "$unit"
done)
echo "== lint: clang-tidy on ${#units[@]} sources"
[ ${#units[@]} -eq 0 ] && exit 0
printf '%s\n' "${units[@]}" |
  xargs -P "${LINT_JOBS:-$(nproc)}" -n 4 clang-tidy -p build/release --quiet --extra-arg=-Wno-unknown-warning-option
