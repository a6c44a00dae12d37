#!/usr/bin/env bash
# scripts/release.sh --verify on releases made of small stand-in binaries
# (tests/release/stand_in_release.sh): a complete release passes, and a
# dynamic binary, a binary of the wrong architecture or a missing archive
# fails with a message that says so.
# Needs gcc; aarch64-linux-gnu-gcc where there is one (scripts/install-deps.sh --release).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d /tmp/ruvo-verify.XXXXXX)
trap 'rm -rf "$work"' EXIT
v=9.9.9

failures=0
check() {  # NAME PATTERN|"" : --verify --unsigned passes (""), or fails saying PATTERN
  local label=$1 pattern=$2 rc=0
  DIST_DIR="$work/dist" "$root/scripts/release.sh" --verify --unsigned >"$work/out" 2>&1 || rc=$?
  if [ -z "$pattern" ] && [ "$rc" = 0 ]; then echo "ok   $label"
  elif [ -n "$pattern" ] && [ "$rc" != 0 ] && grep -q -- "$pattern" "$work/out"; then echo "ok   $label"
  else echo "FAIL $label (exit $rc): $(cat "$work/out")" >&2; failures=$((failures + 1)); fi
}

# shellcheck source=tests/release/stand_in_release.sh
. "$root/tests/release/stand_in_release.sh"
stand_ins "$work" "$v"

release "$work" "$v" "$work/amd64-static" "$work/arm64-static"
check "a complete release of static binaries" ""
release "$work" "$v" "$work/amd64-dynamic" "$work/arm64-static"
check "a dynamically linked binary" "is not fully static"
release "$work" "$v" "$work/amd64-static" "$work/amd64-static"
check "an x86-64 binary in the arm64 archive" "is built for Advanced Micro Devices X86-64, not linux_arm64"
release "$work" "$v" "$work/amd64-static" ""
check "no arm64 archive" "SHA256SUMS of v$v lists"
[ "$failures" = 0 ]
