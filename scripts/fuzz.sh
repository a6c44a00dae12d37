#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (preset fuzz), replays every seed
# corpus, then fuzzes each target for SECONDS (default 60). FUZZ_SEED fixes
# libFuzzer's random seed, so a run can be repeated input for input (0, the
# default, lets libFuzzer pick one). Inputs the fuzzer finds stay in the
# build directory; fuzz/corpus changes only by hand.
# A crash fails the run and leaves its input in $FUZZ_BUILD_DIR/artifacts:
# add it to fuzz/corpus/<target>/ with the fix, and a unit test beside the
# code.
#
#   scripts/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
dir=${FUZZ_BUILD_DIR:-build-fuzz}
seed=${FUZZ_SEED:-0}

cmake --preset fuzz -B "$dir" > /dev/null
cmake --build "$dir" --target fuzzers -j"$(nproc)"
ctest --test-dir "$dir" -L fuzz --output-on-failure

mkdir -p "$dir/artifacts"
for seeds in fuzz/corpus/*/; do
  target=$(basename "$seeds")
  mkdir -p "$dir/corpus/$target"
  echo "== fuzz_$target for ${seconds}s"
  "$dir/fuzz/fuzz_$target" -max_total_time="$seconds" -seed="$seed" -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$dir/artifacts/$target-" "$dir/corpus/$target" "$seeds"
done
