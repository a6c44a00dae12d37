#!/usr/bin/env bash
# The test command. Installs the dependencies, builds, checks format and
# lint, and runs the ordinary suite: unit tests and end-to-end tests with the
# real terraform binary.
#
# The full run adds the passes that rebuild the tree with other flags or
# compiler, in build directories of their own:
#   - the whole suite again under clang's AddressSanitizer and
#     UndefinedBehaviorSanitizer (scripts/sanitizers.sh asan);
#   - each fuzzer, built in that same tree, replaying its seed corpus and
#     then fuzzing for FUZZ_SECONDS (default 20) seconds from the fixed seed
#     FUZZ_SEED (default 1), so that the outcome depends on the code and not
#     on luck (scripts/fuzz.sh; open-ended fuzzing picks a new seed there);
#   - the concurrency tests (200 records in one apply among them) under
#     ThreadSanitizer (scripts/sanitizers.sh tsan);
#   - the cross-built dependencies of windows_amd64 and darwin, once per
#     machine (scripts/cross-caches.sh): built when their cache is cold and
#     the run's time limit, TEST_TIME_LIMIT_MINUTES (default 90, CI's),
#     still leaves room for them and for the release after them;
#   - a whole unsigned release (tests/release/release_test.sh): the binary of
#     every platform built and smoke-tested with the real terraform
#     (scripts/platforms.sh), packaged with its notices and SBOM by
#     scripts/release.sh, and installed by terraform init from a mirror.
# It runs when CI is set (as .ci/run sets it) or FULL=1; FULL=0 keeps to the
# ordinary suite even under CI.
#
# At the end it prints each pass's time and result, and what was not run
# and why. A pass that leaves part of its work out says so by appending a
# line "WHAT<TAB>WHY" to the file named by $TEST_NOT_RUN; nothing is left
# out silently.
set -euo pipefail
cd "$(dirname "$0")/.."

case "${FULL:-}" in
  "") case "${CI:-}" in "" | 0 | false) full=0 ;; *) full=1 ;; esac ;;
  0 | false) full=0 ;;
  *) full=1 ;;
esac

started_at=$(date +%s)
summary=()
TEST_NOT_RUN=$(mktemp)
export TEST_NOT_RUN

print_summary() {
  local rc=$?
  echo
  echo "== test.sh: passes"
  local line
  for line in "${summary[@]+"${summary[@]}"}"; do echo "  $line"; done
  printf '  %-12s %3dm%02ds\n' total $((SECONDS / 60)) $((SECONDS % 60))
  if [ -s "$TEST_NOT_RUN" ]; then
    echo "== test.sh: not run"
    while IFS=$'\t' read -r what why; do printf '  %-40s %s\n' "$what" "$why"; done <"$TEST_NOT_RUN"
  fi
  rm -f "$TEST_NOT_RUN"
  return "$rc"
}
trap print_summary EXIT

# Runs one pass and records its time; a failing pass ends the run.
pass() {  # NAME COMMAND...
  local name=$1 start=$SECONDS rc=0
  shift
  echo "== test.sh: $name"
  "$@" || rc=$?
  local took=$((SECONDS - start)) result=ok
  [ "$rc" = 0 ] || result="FAILED (exit $rc)"
  summary+=("$(printf '%-12s %3dm%02ds  %s' "$name" $((took / 60)) $((took % 60)) "$result")")
  if [ "$rc" != 0 ]; then
    printf '%s\t%s\n' "the passes after $name" "$name failed" >>"$TEST_NOT_RUN"
    exit "$rc"
  fi
}

build_dir=${BUILD_DIR:-build}
if [ "$full" = 0 ]; then
  printf '%s\t%s\n' "asan-ubsan, fuzz, tsan, release" "not a full run (CI or FULL=1 runs them)" >>"$TEST_NOT_RUN"
fi

pass build ./scripts/build.sh "$@"
# Format and lint (scripts/lint.sh): what changed since main, or the whole
# tree in the full run.
if [ "$full" = 1 ]; then pass lint ./scripts/lint.sh --all; else pass lint ./scripts/lint.sh; fi
pass tests ctest --test-dir "$build_dir" --output-on-failure -j"$(nproc)"
[ "$full" = 1 ] || exit 0
pass asan-ubsan ./scripts/sanitizers.sh asan
pass fuzz env FUZZ_SEED="${FUZZ_SEED:-1}" ./scripts/fuzz.sh "${FUZZ_SECONDS:-20}"
pass tsan ./scripts/sanitizers.sh tsan
# The release pass takes under 10 minutes on two cores with warm caches:
# 20 are kept for it.
pass cross-caches ./scripts/cross-caches.sh --until $((started_at + ${TEST_TIME_LIMIT_MINUTES:-90} * 60 - 20 * 60))
pass release tests/release/release_test.sh
