#!/usr/bin/env bash
# Installs the dependencies, builds everything and runs every test:
#   1. unit tests and end-to-end tests with the real terraform binary;
#   2. the whole suite again under AddressSanitizer and
#      UndefinedBehaviorSanitizer, and the concurrency tests (200 records in
#      one apply among them) under ThreadSanitizer;
#   3. each fuzzer, replaying its seed corpus and then fuzzing for
#      FUZZ_SECONDS (default 20) seconds from the fixed seed FUZZ_SEED
#      (default 1), so that the outcome depends on the code and not on luck;
#      open-ended fuzzing is ./scripts/fuzz.sh, which picks a new seed.
# Passes 2 and 3 rebuild the tree with other flags or compiler, in build
# directories of their own. QUICK=1 runs pass 1 only.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh "$@"
ctest --test-dir "${BUILD_DIR:-build}" --output-on-failure -j"$(nproc)"
if [ "${QUICK:-0}" != 0 ]; then
  exit 0
fi
./scripts/sanitizers.sh
FUZZ_SEED=${FUZZ_SEED:-1} ./scripts/fuzz.sh "${FUZZ_SECONDS:-20}"
