#!/usr/bin/env bash
# The tree's format and lint checks, offline and fast enough for every test
# run:
#   - clang-format (.clang-format): every tracked C++ file must be formatted;
#   - clang-tidy (.clang-tidy) over the build's compile_commands.json: the
#     C++ files changed since the merge base with main (and uncommitted
#     ones), or every file with --all.
# Usage: scripts/lint.sh [--all] [--format-report]
#   --format-report  lists every file that differs from .clang-format, and
#                    checks nothing else.
# BUILD_DIR (default build) must hold a configured build.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build_dir=${BUILD_DIR:-build}

all=0
report=0
for arg in "$@"; do
  case "$arg" in
    --all) all=1 ;;
    --format-report) report=1 ;;
    *) echo "lint.sh: unknown argument $arg" >&2; exit 2 ;;
  esac
done

cxx_files() { git ls-files -- '*.cpp' '*.h' "$@"; }
differs() { ! clang-format --dry-run --Werror "$1" >/dev/null 2>&1; }

if [ "$report" = 1 ]; then
  cxx_files | while read -r file; do differs "$file" && echo "$file"; done
  exit 0
fi

failed=0
while read -r file; do
  if differs "$file"; then
    echo "lint: $file differs from .clang-format (clang-format -i $file)"
    failed=1
  fi
done < <(cxx_files)

if [ ! -f "$build_dir/compile_commands.json" ]; then
  echo "lint: no $build_dir/compile_commands.json; run scripts/build.sh first" >&2
  exit 1
fi
# Only what the build compiles: a header is checked through the files that
# include it (the header filter), and generated code not at all.
if [ "$all" = 1 ]; then
  mapfile -t tidy < <(cxx_files '*.cpp')
else
  base=$(git merge-base HEAD main 2>/dev/null || git rev-parse HEAD)
  mapfile -t tidy < <({ git diff --name-only "$base" -- '*.cpp'; git ls-files --others --exclude-standard -- '*.cpp'; } | sort -u)
fi
existing=()
for file in "${tidy[@]}"; do [ -f "$file" ] && existing+=("$root/$file"); done
if [ "${#existing[@]}" -gt 0 ]; then
  jobs=$(nproc)
  [ "$jobs" -gt 6 ] && jobs=6
  # clang-tidy cannot read g++'s precompiled headers: it gets the build's
  # compile commands without them (every file includes what it uses).
  tidy_db=$(mktemp -d)
  trap 'rm -rf "$tidy_db"' EXIT
  sed -E 's# -Winvalid-pch##g; s# -include [^ "]*/cmake_pch\.hxx##g' \
    "$build_dir/compile_commands.json" >"$tidy_db/compile_commands.json"
  run-clang-tidy -p "$tidy_db" -j"$jobs" -quiet \
    -header-filter="^$root/(framework|internal|tests|tools|bench|fuzz)/" \
    "${existing[@]}" >"$build_dir/clang-tidy.log" 2>&1 || {
    grep -E '(warning|error):' "$build_dir/clang-tidy.log" | sed 's/\x1b\[[0-9;]*m//g' | sort -u
    echo "lint: clang-tidy found the above (full output: $build_dir/clang-tidy.log)"
    failed=1
  }
fi
exit "$failed"
