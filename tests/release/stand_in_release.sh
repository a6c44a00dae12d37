# Sourced by the tests of scripts/release.sh --verify: releases made of small
# stand-in binaries (a static program printing a version line) instead of
# the provider, which takes long to build for every platform.
#
#   stand_ins WORK VERSION       builds WORK/amd64-static (linking zlib, whose
#                                version string it carries),
#                                WORK/amd64-dynamic and WORK/arm64-static, each
#                                with its link facts in WORK/<binary>.facts
#                                and with MinGW-w64 WORK/windows-static.exe and
#                                WORK/windows-dynamic.exe (importing MinGW's
#                                libstdc++ DLL)
#   release WORK VERSION AMD64 ARM64 [WINDOWS]   an unsigned release of the
#                                binaries in WORK/dist (ARM64 empty: no arm64
#                                archive; no WINDOWS: no windows_amd64 one), with
#                                the notices and SBOM scripts/release-notices.py
#                                makes of each binary's link facts
#   resum WORK VERSION           SHA256SUMS anew, after a test changed the release
#
# Without aarch64-linux-gnu-gcc the arm64 stand-in is a bare AArch64 ELF
# header: static to readelf, linking nothing, and run only where
# qemu-aarch64-static is (with the cross toolchain, which
# scripts/install-deps.sh --release installs too).

# Links a stand-in, its link facts from the linker's list of the files it read.
link_stand_in() {  # $1: work, $2: compiler (and options), $3: output, then link arguments
  local work=$1 cc=$2 out=$3
  shift 3
  # shellcheck disable=SC2086 # $cc: the compiler and its options
  $cc -c -o "$out.o" "$work/version.c"
  mkdir -p "$out.facts"
  # shellcheck disable=SC2086
  $cc -o "$out" "$out.o" "$@" -Wl,--trace >"$out.facts/link-inputs" 2>"$out.link.log"
  printf 'base %s\nown %s\n' "$work" "$work" >"$out.facts/own"
}

stand_ins() {
  local work=$1 v=$2
  cat >"$work/version.c" <<EOC
#include <stdio.h>
#ifdef WITH_ZLIB
#include <zlib.h>
#endif
int main(void) {
  puts("terraform-provider-ruvo version=v$v commit=abc1234 built=2026-01-02T03:04:05Z");
#ifdef WITH_ZLIB
  /* inflate() brings zlib's version string into the binary, as the provider's. */
  z_stream stream = {0};
  if (inflateInit(&stream) == Z_OK) {
    inflate(&stream, Z_NO_FLUSH);
    inflateEnd(&stream);
  }
#endif
  return 0;
}
EOC
  link_stand_in "$work" "gcc -DWITH_ZLIB" "$work/amd64-static" -static -lz
  link_stand_in "$work" gcc "$work/amd64-dynamic"
  if command -v aarch64-linux-gnu-gcc >/dev/null; then
    link_stand_in "$work" aarch64-linux-gnu-gcc "$work/arm64-static" -static
  else
    # ELF64, little-endian, executable, machine 183 (AArch64), no segments.
    printf '\177ELF\002\001\001%9s\002 \267 \001   %28s\100 %10s' '' '' '' |
      tr ' ' '\000' >"$work/arm64-static"
    mkdir -p "$work/arm64-static.facts"
    : >"$work/arm64-static.facts/link-inputs"
    printf 'base %s\nown %s\n' "$work" "$work" >"$work/arm64-static.facts/own"
  fi
  if command -v x86_64-w64-mingw32-gcc-posix >/dev/null; then
    link_stand_in "$work" x86_64-w64-mingw32-gcc-posix "$work/windows-static.exe" -static
    # A C++ stand-in linked the MinGW default way: libstdc++ and libgcc as DLLs.
    sed 's/puts(\(.*\));/std::cout << \1 << std::endl;/; s/#include <stdio.h>/#include <iostream>/' \
      "$work/version.c" >"$work/version.cpp"
    x86_64-w64-mingw32-g++-posix -o "$work/windows-dynamic.exe" "$work/version.cpp"
    cp -r "$work/windows-static.exe.facts" "$work/windows-dynamic.exe.facts"
  fi
}

# The platform whose packages a stand-in's facts name: its own machine's.
facts_platform() {  # $1: binary
  [ "$(head -c2 "$1")" != MZ ] || { echo windows_amd64; return; }
  case "$(od -An -j18 -N2 -tu2 "$1" | tr -d ' ')" in
    183) echo linux_arm64 ;;
    *) echo linux_amd64 ;;
  esac
}

release() {
  local work=$1 v=$2 name="terraform-provider-ruvo_$2"
  shift 2
  rm -rf "$work/dist" "$work/stage" && mkdir -p "$work/dist"
  local platform binary stage exe
  for platform in linux_amd64 linux_arm64 windows_amd64; do
    binary=${1:-}; shift || true
    [ -n "$binary" ] || continue
    exe=terraform-provider-ruvo_v$v
    [ "$platform" = windows_amd64 ] && exe+=.exe
    stage=$work/stage/$platform
    mkdir -p "$stage"
    cp "$binary" "$stage/$exe"
    cp "$root/LICENSE" "$stage/LICENSE"
    "$root/scripts/release-notices.py" generate --facts "$binary.facts" --platform "$(facts_platform "$binary")" \
      --binary "$stage/$exe" --version "$v" \
      --notices "$stage/THIRD_PARTY_NOTICES.txt" --sbom "$work/dist/${name}_$platform.cdx.json" >/dev/null
    (cd "$stage" && zip -q -X "$work/dist/${name}_$platform.zip" "$exe" LICENSE THIRD_PARTY_NOTICES.txt)
  done
  cp "$root/terraform-registry-manifest.json" "$work/dist/${name}_manifest.json"
  resum "$work" "$v"
}

resum() {
  local name="terraform-provider-ruvo_$2"
  (cd "$1/dist" && sha256sum "${name}"_*.zip "${name}"_*.cdx.json "${name}_manifest.json" >"${name}_SHA256SUMS")
}
