#!/usr/bin/env bash
# Sanitizer runs; any sanitizer report fails the run, also one written by a
# provider process that Terraform started.
#
#   asan      builds everything with clang's AddressSanitizer and
#             UndefinedBehaviorSanitizer (preset asan-ubsan) and runs the
#             whole test suite; the same tree builds the fuzzers, which
#             scripts/fuzz.sh runs.
#   tsan      builds with ThreadSanitizer (preset tsan) and runs the
#             concurrency tests: the stop facility's, many threads
#             sharing one Client, and the 200-record apply with
#             -parallelism=32 through Terraform against the ThreadSanitizer
#             provider. Debian's gRPC, protobuf and OpenSSL are
#             uninstrumented; tests/tsan.supp names their frames.
#
#   scripts/sanitizers.sh [asan] [tsan]   (default: both)
#
# Build directories: $ASAN_BUILD_DIR (build-asan), $TSAN_BUILD_DIR (build-tsan).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
steps=("$@")
[ ${#steps[@]} -gt 0 ] || steps=(asan tsan)

# Sanitizer reports go to files under $1 named report.<pid>; a fresh
# directory per run.
fresh_report_dir() {
  rm -rf "$1"
  mkdir -p "$1"
}

# The end-to-end workspaces start Terraform with an environment of their own,
# and Terraform hands its environment to the provider: a wrapper earlier on
# PATH puts the sanitizer options back. Prints the wrapper's directory.
terraform_wrapper() {
  local dir=$1 real
  real=$(command -v terraform) || { echo ""; return; }
  mkdir -p "$dir"
  {
    echo '#!/bin/sh'
    for name in ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS TSAN_OPTIONS; do
      [ -n "${!name:-}" ] && echo "export $name='${!name}'"
    done
    echo "exec '$real' \"\$@\""
  } > "$dir/terraform"
  chmod +x "$dir/terraform"
  echo "$dir"
}

fail_on_reports() {
  if compgen -G "$1/report.*" > /dev/null; then
    echo "sanitizer reports in $1:" >&2
    cat "$1"/report.* >&2
    return 1
  fi
  echo "no sanitizer reports"
}

run_asan() {
  local dir=${ASAN_BUILD_DIR:-build-asan}
  cmake --preset asan-ubsan -B "$dir"
  cmake --build "$dir" -j"$jobs"
  dir=$(cd "$dir" && pwd)
  local reports=$dir/sanitizer-reports
  fresh_report_dir "$reports"
  # Full unwinding at every allocation: Debian's OpenSSL and gRPC have no
  # frame pointers, and tests/lsan.supp matches frames beyond them.
  export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:strict_string_checks=1:fast_unwind_on_malloc=0:log_exe_name=1:log_path=$reports/report"
  export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:log_exe_name=1:log_path=$reports/report"
  local wrapper
  wrapper=$(terraform_wrapper "$dir/sanitizer-bin")
  PATH="${wrapper:+$wrapper:}$PATH" ctest --test-dir "$dir" --output-on-failure -j"$jobs"
  fail_on_reports "$reports"
  unset ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS
}

# Builds `targets` with the tsan preset and runs the ctest tests matching
# `pattern` there.
run_tsan() {
  local pattern=$1; shift
  local dir=${TSAN_BUILD_DIR:-build-tsan}
  cmake --preset tsan -B "$dir"
  cmake --build "$dir" -j"$jobs" --target "$@"
  dir=$(cd "$dir" && pwd)
  local reports=$dir/sanitizer-reports
  fresh_report_dir "$reports"
  export TSAN_OPTIONS="halt_on_error=1:exitcode=66:second_deadlock_stack=1:ignore_noninstrumented_modules=1:suppressions=$PWD/tests/tsan.supp:log_path=$reports/report"
  local wrapper
  wrapper=$(terraform_wrapper "$dir/sanitizer-bin")
  PATH="${wrapper:+$wrapper:}$PATH" ctest --test-dir "$dir" -R "$pattern" --output-on-failure
  fail_on_reports "$reports"
  unset TSAN_OPTIONS
}

for step in "${steps[@]}"; do
  case $step in
    asan) run_asan ;;
    tsan)
      run_tsan '^(Concurrency\.(ManyThreadsShareOneClient|TwoHundredRecords.*)|(StopToken|StopCallback|StopCondition|JoiningThread)\..*)$' \
        unit_stop unit_concurrency terraform-provider-ruvo fake-ruvo e2e_concurrency_tests ;;
    *) echo "unknown step: $step (expected asan or tsan)" >&2; exit 2 ;;
  esac
done
