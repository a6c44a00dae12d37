#!/usr/bin/env bash
# Installs the dependencies, builds everything and runs every test: unit
# tests and end-to-end tests with the real terraform binary.
#
# On request it also runs the whole suite under AddressSanitizer and
# UndefinedBehaviorSanitizer plus the concurrency test under
# ThreadSanitizer (SANITIZERS=1), and each fuzzer for N seconds
# (FUZZ_SECONDS=N); both rebuild the tree with other compilers or flags.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh "$@"
ctest --test-dir "${BUILD_DIR:-build}" --output-on-failure -j"$(nproc)"
if [ "${SANITIZERS:-0}" != 0 ]; then
  ./scripts/sanitizers.sh
fi
if [ "${FUZZ_SECONDS:-0}" != 0 ]; then
  ./scripts/fuzz.sh "${FUZZ_SECONDS}"
fi
