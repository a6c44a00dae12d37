#!/usr/bin/env bash
# scripts/release.sh --verify on releases made of small stand-in binaries
# (a static program printing a version line, built for each platform): a
# complete release passes, and a dynamic binary, a binary of the wrong
# architecture or a missing archive fails with a message that says so.
# Needs gcc and aarch64-linux-gnu-gcc (scripts/install-deps.sh --release).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d /tmp/ruvo-verify.XXXXXX)
trap 'rm -rf "$work"' EXIT
v=9.9.9
name=terraform-provider-ruvo_$v

failures=0
check() {  # NAME PATTERN|"" : --verify --unsigned passes (""), or fails saying PATTERN
  local label=$1 pattern=$2 rc=0
  DIST_DIR="$work/dist" "$root/scripts/release.sh" --verify --unsigned >"$work/out" 2>&1 || rc=$?
  if [ -z "$pattern" ] && [ "$rc" = 0 ]; then echo "ok   $label"
  elif [ -n "$pattern" ] && [ "$rc" != 0 ] && grep -q -- "$pattern" "$work/out"; then echo "ok   $label"
  else echo "FAIL $label (exit $rc): $(cat "$work/out")" >&2; failures=$((failures + 1)); fi
}

cat >"$work/version.c" <<EOC
#include <stdio.h>
int main(void) {
  puts("terraform-provider-ruvo version=v$v commit=abc1234 built=2026-01-02T03:04:05Z");
  return 0;
}
EOC
gcc -static -o "$work/amd64-static" "$work/version.c"
gcc -o "$work/amd64-dynamic" "$work/version.c"
aarch64-linux-gnu-gcc -static -o "$work/arm64-static" "$work/version.c"

# A release in $work/dist from one binary per platform.
release() {  # AMD64_BINARY ARM64_BINARY (empty: no archive)
  rm -rf "$work/dist" "$work/stage" && mkdir -p "$work/dist"
  local platform binary
  for platform in linux_amd64 linux_arm64; do
    binary=$1; shift
    [ -n "$binary" ] || continue
    mkdir -p "$work/stage/$platform"
    cp "$binary" "$work/stage/$platform/terraform-provider-ruvo_v$v"
    (cd "$work/stage/$platform" && zip -q -X "$work/dist/${name}_$platform.zip" "terraform-provider-ruvo_v$v")
  done
  cp "$root/terraform-registry-manifest.json" "$work/dist/${name}_manifest.json"
  (cd "$work/dist" && sha256sum "${name}"_*.zip "${name}_manifest.json" >"${name}_SHA256SUMS")
}

release "$work/amd64-static" "$work/arm64-static"
check "a complete release of static binaries" ""
release "$work/amd64-dynamic" "$work/arm64-static"
check "a dynamically linked binary" "is not fully static"
release "$work/amd64-static" "$work/amd64-static"
check "an x86-64 binary in the arm64 archive" "is built for Advanced Micro Devices X86-64, not linux_arm64"
release "$work/amd64-static" ""
check "no arm64 archive" "SHA256SUMS of v$v lists"
[ "$failures" = 0 ]
