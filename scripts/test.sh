#!/usr/bin/env bash
# Installs the dependencies, builds everything and runs every test: unit
# tests and end-to-end tests with the real terraform binary; then the whole
# suite again under AddressSanitizer and UndefinedBehaviorSanitizer, the
# concurrency tests under ThreadSanitizer, and a bounded run of each fuzzer.
#
# SANITIZERS=0 skips the sanitizer runs; FUZZ_SECONDS (default 20) is each
# fuzzer's time, 0 skips fuzzing.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh "$@"
ctest --test-dir "${BUILD_DIR:-build}" --output-on-failure -j"$(nproc)"
if [ "${SANITIZERS:-1}" != 0 ]; then
  ./scripts/sanitizers.sh
fi
if [ "${FUZZ_SECONDS:-20}" != 0 ]; then
  ./scripts/fuzz.sh "${FUZZ_SECONDS:-20}"
fi
