#!/usr/bin/env bash
# Checks a darwin release binary as far as Linux can (no machine here runs
# macOS):
#
#   tests/release/darwin_check.sh BINARY PLATFORM VERSION
#
# PLATFORM is darwin_arm64 or darwin_amd64, VERSION the release's (v1.2.3 or
# dev). tests/release/macho_check.py checks the architecture, minimum macOS
# 11, that it loads only libSystem and system frameworks, that each imported
# symbol is in the macOS 11 stubs (Zig's libSystem.11.tbd; CoreFoundation's
# and SystemConfiguration's from cmake/cross/darwin) and, for arm64, that its ad-hoc code signature
# verifies; a copy with one changed byte must then fail that check. The
# version line's format and the stamped version are in the binary.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)

[ $# -eq 3 ] || { echo "usage: $0 BINARY darwin_arm64|darwin_amd64 VERSION" >&2; exit 2; }
binary=$1 platform=$2 version=$3
fail() { echo "darwin-check: FAIL: $*" >&2; exit 1; }
case "$platform" in
  darwin_arm64) arch=arm64 ;;
  darwin_amd64) arch=x86_64 ;;
  *) fail "unknown platform $platform" ;;
esac

zig=$("$root/scripts/zig.sh" --path)
libsystem=$(dirname "$zig")/lib/libc/darwin/libSystem.11.tbd
[ -f "$libsystem" ] || fail "Zig has no macOS 11 libSystem stub at $libsystem"
/usr/bin/python3 "$root/tests/release/macho_check.py" "$binary" "$arch" --min-os 11.0 \
  --stub "$libsystem" --stub "$root/cmake/cross/darwin/CoreFoundation.tbd" \
  --stub "$root/cmake/cross/darwin/SystemConfiguration.tbd" ||
  fail "$binary does not pass the Mach-O checks"

if [ "$arch" = arm64 ]; then
  # The signature check must notice a single changed byte in the code.
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  cp "$binary" "$work/changed"
  size=$(stat -c %s "$binary")
  offset=$((size / 3))
  byte=$(od -An -tu1 -j "$offset" -N1 "$binary" | tr -d ' ')
  printf "$(printf '\\%03o' $(((byte + 1) % 256)))" |
    dd of="$work/changed" bs=1 seek="$offset" conv=notrunc status=none
  if /usr/bin/python3 "$root/tests/release/macho_check.py" --signature-only "$work/changed" >/dev/null 2>&1; then
    fail "the signature check passed a copy with byte $offset changed"
  fi
  echo "darwin-check: a copy with byte $offset changed fails the signature check: ok"
fi

grep -qaF "terraform-provider-ruvo version=%s commit=%s built=%s" "$binary" ||
  fail "$binary lacks the version line's format"
grep -qaF "$version" "$binary" || fail "$binary lacks its version $version"
echo "darwin-check: $platform: $binary passes (version $version stamped)"
