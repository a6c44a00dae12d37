#!/usr/bin/env bash
# The test command. Installs the dependencies, builds, checks format and
# lint, and runs the ordinary suite: unit tests and end-to-end tests with the
# real terraform binary.
#
# The full run adds the passes that rebuild the tree with other flags or
# compiler, in build directories of their own:
#   - the whole suite again under AddressSanitizer and
#     UndefinedBehaviorSanitizer, and the concurrency tests (200 records in
#     one apply among them) under ThreadSanitizer (scripts/sanitizers.sh);
#   - each fuzzer, replaying its seed corpus and then fuzzing for
#     FUZZ_SECONDS (default 20) seconds from the fixed seed FUZZ_SEED
#     (default 1), so that the outcome depends on the code and not on luck
#     (scripts/fuzz.sh; open-ended fuzzing picks a new seed there);
#   - a whole unsigned release (tests/release/release_test.sh): the binary of
#     every platform built and smoke-tested with the real terraform
#     (scripts/platforms.sh), packaged with its notices and SBOM by
#     scripts/release.sh, and installed by terraform init from a mirror.
# It runs when CI is set (as .ci/run sets it) or FULL=1; FULL=0 keeps to the
# ordinary suite even under CI.
set -euo pipefail
cd "$(dirname "$0")/.."

case "${FULL:-}" in
  "") case "${CI:-}" in "" | 0 | false) full=0 ;; *) full=1 ;; esac ;;
  0 | false) full=0 ;;
  *) full=1 ;;
esac

./scripts/build.sh "$@"
# Format and lint (scripts/lint.sh): what changed since main, or the whole
# tree in the full run.
if [ "$full" = 1 ]; then ./scripts/lint.sh --all; else ./scripts/lint.sh; fi
ctest --test-dir "${BUILD_DIR:-build}" --output-on-failure -j"$(nproc)"
[ "$full" = 1 ] || exit 0
./scripts/sanitizers.sh
FUZZ_SEED=${FUZZ_SEED:-1} ./scripts/fuzz.sh "${FUZZ_SECONDS:-20}"
tests/release/release_test.sh
