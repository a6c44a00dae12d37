#!/usr/bin/env bash
# A release left unsigned in dist/ by `scripts/release.sh --unsigned` does
# not fail the ordinary test run: its release_artifacts test checks
# everything but the signature.
#   tests/release/unsigned_release_test.sh BUILD_DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$1
work=$(mktemp -d /tmp/ruvo-unsigned.XXXXXX)
trap 'rm -rf "$work"' EXIT
v=9.9.9

# shellcheck source=tests/release/stand_in_release.sh
. "$root/tests/release/stand_in_release.sh"
stand_ins "$work" "$v"
release "$work" "$v" "$work/amd64-static" "$work/arm64-static"

rc=0
DIST_DIR="$work/dist" ctest --test-dir "$build" -R '^release_artifacts$' --verbose \
  >"$work/out" 2>&1 || rc=$?
if [ "$rc" != 0 ] || ! grep -q "verified v$v" "$work/out" || grep -q "Skipped" "$work/out"; then
  echo "FAIL release_artifacts on an unsigned release (exit $rc):" >&2
  cat "$work/out" >&2
  exit 1
fi
echo "ok   release_artifacts verifies an unsigned release without its signature"
