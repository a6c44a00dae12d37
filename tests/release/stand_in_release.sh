# Sourced by the tests of scripts/release.sh --verify: releases made of small
# stand-in binaries (a static program printing a version line) instead of
# the provider, which takes long to build for every platform.
#
#   stand_ins WORK VERSION       builds WORK/amd64-static, WORK/amd64-dynamic and
#                                WORK/arm64-static
#   release WORK VERSION AMD64 ARM64   an unsigned release of the two binaries in
#                                WORK/dist (ARM64 empty: no arm64 archive)
#
# Without aarch64-linux-gnu-gcc the arm64 stand-in is a bare AArch64 ELF
# header: static to readelf, and run only where qemu-aarch64-static is (with
# the cross toolchain, which scripts/install-deps.sh --release installs too).

stand_ins() {
  local work=$1 v=$2
  cat >"$work/version.c" <<EOC
#include <stdio.h>
int main(void) {
  puts("terraform-provider-ruvo version=v$v commit=abc1234 built=2026-01-02T03:04:05Z");
  return 0;
}
EOC
  gcc -static -o "$work/amd64-static" "$work/version.c"
  gcc -o "$work/amd64-dynamic" "$work/version.c"
  if command -v aarch64-linux-gnu-gcc >/dev/null; then
    aarch64-linux-gnu-gcc -static -o "$work/arm64-static" "$work/version.c"
  else
    # ELF64, little-endian, executable, machine 183 (AArch64), no segments.
    printf '\177ELF\002\001\001%9s\002 \267 \001   %28s\100 %10s' '' '' '' |
      tr ' ' '\000' >"$work/arm64-static"
  fi
}

release() {
  local work=$1 v=$2 name="terraform-provider-ruvo_$2"
  shift 2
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
