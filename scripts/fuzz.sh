#!/usr/bin/env bash
# Builds the libFuzzer targets in the clang ASan/UBSan tree (preset
# asan-ubsan, the tree scripts/sanitizers.sh asan builds and tests), replays
# every seed corpus, then fuzzes each target for SECONDS (default 60), as
# many targets at a time as there are cores. FUZZ_SEED fixes libFuzzer's
# random seed, so a run can be repeated input for input (0, the default,
# lets libFuzzer pick one). Inputs the fuzzer finds stay in the build
# directory; fuzz/corpus changes only by hand.
# A crash fails the run and leaves its input in $FUZZ_BUILD_DIR/artifacts:
# add it to fuzz/corpus/<target>/ with the fix, and a unit test beside the
# code.
#
#   scripts/fuzz.sh [SECONDS]
#
# Build directory: $FUZZ_BUILD_DIR, else $ASAN_BUILD_DIR (build-asan).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
dir=${FUZZ_BUILD_DIR:-${ASAN_BUILD_DIR:-build-asan}}
seed=${FUZZ_SEED:-0}
jobs=$(nproc)

cmake --preset asan-ubsan -B "$dir" > /dev/null
cmake --build "$dir" --target fuzzers -j"$jobs"
ctest --test-dir "$dir" -L fuzz --output-on-failure

# One fuzzer per core; each writes its own log, shown when all have ended.
logs=$dir/fuzz-logs
rm -rf "$logs"
mkdir -p "$dir/artifacts" "$logs"
fuzz_one() {  # $1: target, $2: its seed corpus
  mkdir -p "$dir/corpus/$1"
  local rc=0
  "$dir/fuzz/fuzz_$1" -max_total_time="$seconds" -seed="$seed" -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$dir/artifacts/$1-" "$dir/corpus/$1" "$2" >"$logs/$1.log" 2>&1 || rc=$?
  echo "$rc" >"$logs/$1.rc"
}
targets=()
for seeds in fuzz/corpus/*/; do
  target=$(basename "$seeds")
  targets+=("$target")
  echo "== fuzz_$target for ${seconds}s"
  fuzz_one "$target" "$seeds" &
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
done
wait

failed=()
for target in "${targets[@]}"; do
  if [ "$(cat "$logs/$target.rc")" = 0 ]; then
    echo "== fuzz_$target: $(grep -m1 '^Done ' "$logs/$target.log" || echo 'done')"
    grep '^stat::' "$logs/$target.log" || true
  else
    failed+=("$target")
    echo "== fuzz_$target FAILED:"
    cat "$logs/$target.log"
  fi
done
[ ${#failed[@]} -eq 0 ] || { echo "fuzz: failed: ${failed[*]} (inputs in $dir/artifacts)" >&2; exit 1; }
