#!/usr/bin/env bash
# Builds a release of the provider for the Terraform Registry:
#
#   scripts/release.sh VERSION               e.g. v1.2.3: build, package, sign, verify
#   scripts/release.sh --unsigned VERSION    the same without a signature (not for publishing)
#   scripts/release.sh --verify [--unsigned] verify every release already in dist/
#   --platforms LIST                         (with VERSION) only these platforms,
#                                            comma-separated, or "cached": those
#                                            scripts/platforms.sh builds without
#                                            a cold cross-built dependency build;
#                                            linux_amd64 and linux_arm64 are
#                                            always in
#
# The binaries are built and tested by scripts/platforms.sh: fully static
# (glibc included) for linux_amd64 and linux_arm64, so they run on any Linux
# and in containers without a C library; static for windows_amd64 (only
# Windows' own DLLs imported), smoke-tested under wine; for darwin_arm64
# and darwin_amd64 (macOS 11 or later, cross-built with Zig) loading only
# macOS's libSystem and system frameworks, checked as far as Linux can
# (tests/release/darwin_check.sh), not run: no machine here runs macOS. A
# release holds every one of these unless --platforms leaves some out.
#
# Output in dist/: terraform-provider-ruvo_<version>_<platform>.zip for each
# platform (holding terraform-provider-ruvo_v<version>, .exe on Windows, the provider's LICENSE
# and THIRD_PARTY_NOTICES.txt, the notices and licences of every library
# linked in), the platform's SBOM terraform-provider-ruvo_<version>_<platform>.cdx.json
# (CycloneDX 1.5; both made by scripts/release-notices.py from the link),
# terraform-provider-ruvo_<version>_SHA256SUMS, its detached binary signature
# terraform-provider-ruvo_<version>_SHA256SUMS.sig and
# terraform-provider-ruvo_<version>_manifest.json. RELEASE_BUILD_DIR
# (default build-release) holds the build.
#
# Signing (scripts/release-signing.sh): GPG_FINGERPRINT names the key, which
# must be the one registered with the Terraform Registry; GPG_PASSPHRASE, if
# set, unlocks it. A release is never built unsigned unless --unsigned says
# so, and --verify fails on a release without a valid signature unless
# --unsigned is given there too. --verify checks the signature against
# GPG_PUBLIC_KEY (the registered public key's file) or else the public part
# of GPG_FINGERPRINT's key.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
dist="${DIST_DIR:-$root/dist}"  # DIST_DIR: for the tests of --verify

# Every platform a release may hold (the Linux ones it must), and the
# machine readelf names for each Linux binary.
all_platforms=(linux_amd64 linux_arm64 windows_amd64 darwin_arm64 darwin_amd64)
required_platforms=(linux_amd64 linux_arm64)
declare -A machine=([linux_amd64]="Advanced Micro Devices X86-64" [linux_arm64]="AArch64")
# The DLLs a Windows binary may import: Windows' own.
windows_dlls="advapi32 bcrypt crypt32 dbghelp iphlpapi kernel32 msvcrt ncrypt ntdll ole32 rpcrt4 secur32
  shell32 shlwapi user32 userenv wldap32 ws2_32 wsock32"

die() { echo "release: $*" >&2; exit 1; }

signing="$root/scripts/release-signing.sh"
notices="$root/scripts/release-notices.py"
# What each archive holds beside the binary.
archive_extras=(LICENSE THIRD_PARTY_NOTICES.txt)
unsigned=0

# The version line of a binary must name its version, commit and build time.
check_version_line() {  # $1: platform, $2: version without v, $3: the line
  [[ "$3" =~ ^terraform-provider-ruvo\ version=v$2\ commit=[0-9a-f]{4,}\ built=[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}Z$ ]] ||
    die "unexpected version line of $1: $3"
}

# A Windows binary: a PE32+ executable for x86-64 importing only Windows'
# DLLs; its version line run under wine where wine is.
verify_windows_binary() {  # $1: binary, $2: version without v
  local bin=$1 v=$2 format dll
  format=$(objdump -p "$bin" 2>/dev/null | sed -n 's/.*file format //p')
  [ "$format" = pei-x86-64 ] || die "$bin is no x86-64 Windows executable (${format:-unknown format})"
  local imports; imports=$(objdump -p "$bin" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u)
  for dll in $imports; do
    [[ " $(echo $windows_dlls) " == *" ${dll%.dll} "* ]] || die "$bin imports $dll, which is not part of Windows"
  done
  if ! command -v wine >/dev/null; then
    echo "windows_amd64: imports only $(echo $imports); version line not run (no wine)"
    return
  fi
  local prefix line; prefix=$(mktemp -d)
  line=$(WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" wine "$bin" --version 2>/dev/null | tr -d '\r')
  WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
  rm -rf "$prefix"
  check_version_line windows_amd64 "$v" "$line"
  echo "windows_amd64: imports only $(echo $imports); $line"
}

# Checks one platform's binary: its architecture, that it is fully static,
# and its version line (run under qemu-user where the machine differs).
# Windows and darwin binaries have their own checks.
verify_binary() {  # $1: binary, $2: platform, $3: version without v
  local bin=$1 platform=$2 v=$3
  case "$platform" in
    windows_amd64) verify_windows_binary "$bin" "$v"; return ;;
    darwin_*) "$root/tests/release/darwin_check.sh" "$bin" "$platform" "v$v" || die "$bin fails the darwin checks"; return ;;
  esac
  local found; found=$(readelf -h "$bin" | sed -n 's/^ *Machine: *//p')
  [ "$found" = "${machine[$platform]}" ] || die "$bin is built for $found, not $platform"
  ! readelf -lW "$bin" | grep -q 'INTERP' && readelf -d "$bin" | grep -q 'no dynamic section' ||
    die "$bin is not fully static"
  local run=("$bin")
  if [ "$platform" = linux_arm64 ]; then
    command -v qemu-aarch64-static >/dev/null || { echo "$platform: static ${machine[$platform]}; version line not run (no qemu-aarch64-static)"; return; }
    run=(qemu-aarch64-static "$bin")
  fi
  local line; line=$("${run[@]}" --version)
  check_version_line "$platform" "$v" "$line"
  echo "$platform: static ${machine[$platform]}; $line"
}

# The binary's name in a platform's archive.
released_name() {  # $1: platform, $2: version without v
  if [ "$1" = windows_amd64 ]; then echo "terraform-provider-ruvo_v$2.exe"; else echo "terraform-provider-ruvo_v$2"; fi
}

# Checks one release: checksums, the signature, every platform's archive
# and binary. Prints what it checked.
verify_release() {
  local version=$1 v=${1#v} name="terraform-provider-ruvo_${1#v}"
  local sums="$dist/${name}_SHA256SUMS"
  local tmp; tmp=$(mktemp -d)
  trap 'rm -rf "$tmp"' RETURN
  [ -f "$sums" ] && [ -f "$dist/${name}_manifest.json" ] || die "release $version is incomplete in dist/"
  (cd "$dist" && sha256sum --quiet -c "$sums") || die "checksums of $version do not match"
  # The platforms it holds: every Linux one, any of the others, nothing else.
  local listed; listed=$(awk '{print $2}' "$sums" | sort | tr '\n' ' ')
  local platforms=() p
  for p in "${all_platforms[@]}"; do
    [[ " $listed " == *" ${name}_$p.zip "* ]] && platforms+=("$p")
  done
  for p in "${required_platforms[@]}"; do
    [[ " ${platforms[*]} " == *" $p "* ]] || die "SHA256SUMS of $version lists $listed, without $p"
  done
  local expected; expected=$(for p in "${platforms[@]}"; do echo "${name}_$p.zip"; echo "${name}_$p.cdx.json"; done
                             echo "${name}_manifest.json")
  [ "$listed" = "$(echo "$expected" | sort | tr '\n' ' ')" ] || die "SHA256SUMS of $version lists $listed"
  cmp -s "$dist/${name}_manifest.json" terraform-registry-manifest.json || die "manifest of $version differs"
  if [ -f "$sums.sig" ] || [ "$unsigned" = 0 ]; then
    "$signing" verify "$sums" || die "the signature of $version does not hold"
  fi
  for platform in "${platforms[@]}"; do
    local zip="$dist/${name}_$platform.zip" exe
    exe=$(released_name "$platform" "$v")
    [ "$(unzip -Z1 "$zip" | sort | tr '\n' ' ')" = "$(printf '%s\n' "$exe" "${archive_extras[@]}" | sort | tr '\n' ' ')" ] ||
      die "$zip must hold exactly $exe ${archive_extras[*]}"
    unzip -q "$zip" -d "$tmp/$platform"
    cmp -s "$tmp/$platform/LICENSE" LICENSE || die "the LICENSE in $zip is not the provider's"
    verify_binary "$tmp/$platform/$exe" "$platform" "$v"
    "$notices" verify --platform "$platform" --binary "$tmp/$platform/$exe" --version "$v" \
      --notices "$tmp/$platform/THIRD_PARTY_NOTICES.txt" --sbom "$dist/${name}_$platform.cdx.json" ||
      die "the notices or the SBOM of $platform do not hold"
  done
  echo "verified $version"
}

args=()
platform_list=all
while [ $# -gt 0 ]; do
  case "$1" in
    --unsigned) unsigned=1; shift ;;
    --platforms) [ $# -ge 2 ] || die "--platforms needs a list"; platform_list=$2; shift 2 ;;
    --platforms=*) platform_list=${1#--platforms=}; shift ;;
    *) args+=("$1"); shift ;;
  esac
done
set -- "${args[@]+"${args[@]}"}"

if [ "${1:-}" = "--verify" ]; then
  [ $# -eq 1 ] || die "usage: $0 --verify [--unsigned]"
  shopt -s nullglob
  sums_files=("$dist"/terraform-provider-ruvo_*_SHA256SUMS)
  [ ${#sums_files[@]} -gt 0 ] || { echo "release: no release in dist/"; exit 77; }
  for sums in "${sums_files[@]}"; do
    v=${sums##*/terraform-provider-ruvo_}
    verify_release "v${v%_SHA256SUMS}"
  done
  exit 0
fi

[ $# -eq 1 ] || die "usage: $0 [--unsigned] [--platforms LIST] VERSION (e.g. v1.2.3) | --verify [--unsigned]"
if [ "$platform_list" = all ]; then
  platforms=("${all_platforms[@]}")
elif [ "$platform_list" = cached ]; then
  platforms=(cached)
else
  IFS=, read -ra platforms <<<"$platform_list"
  for p in "${platforms[@]}"; do
    [[ " ${all_platforms[*]} " == *" $p "* ]] || die "unknown platform $p (released: ${all_platforms[*]})"
  done
  for p in "${required_platforms[@]}"; do
    [[ " ${platforms[*]} " == *" $p "* ]] || platforms=("$p" "${platforms[@]}")
  done
fi
[[ "$1" =~ ^v?([0-9]+\.[0-9]+\.[0-9]+)$ ]] || die "VERSION must be vMAJOR.MINOR.PATCH, got $1"
v=${BASH_REMATCH[1]}
version="v$v"
[ "$(uname -s)_$(uname -m)" = "Linux_x86_64" ] || die "releases are built on linux_amd64"

# Before the long build: a release to publish needs its signing key.
if [ "$unsigned" = 0 ] && [ -z "${GPG_FINGERPRINT:-}" ]; then
  die "GPG_FINGERPRINT is not set: the Terraform Registry takes only signed releases" \
      "(see README, Releases); --unsigned builds one for local use"
fi

[ "$unsigned" = 1 ] || "$signing" check-key
# Builds every platform and smoke-tests each binary before anything is packaged.
./scripts/platforms.sh --platforms "$(IFS=,; echo "${platforms[*]}")" "$version"
build_dir=$(cd "${RELEASE_BUILD_DIR:-build-release}" && pwd)
mapfile -t platforms <"$build_dir/platforms"

name="terraform-provider-ruvo_$v"
stage="$build_dir/stage"
mkdir -p "$dist"
rm -f "$dist/${name}"_*
for platform in "${platforms[@]}"; do
  rm -rf "$stage" && mkdir -p "$stage"
  exe=$(released_name "$platform" "$v")
  if [ "$platform" = windows_amd64 ]; then
    cp "$build_dir/$platform/terraform-provider-ruvo.exe" "$stage/$exe"
  else
    cp "$build_dir/$platform/terraform-provider-ruvo" "$stage/$exe"
  fi
  # The notices and the SBOM from the link's facts (scripts/platforms.sh); a
  # library without its notice fails here.
  cp LICENSE "$stage/LICENSE"
  "$notices" generate --facts "$build_dir/$platform/link-facts" --platform "$platform" \
    --binary "$stage/$exe" --version "$v" \
    --notices "$stage/THIRD_PARTY_NOTICES.txt" --sbom "$dist/${name}_$platform.cdx.json"
  (cd "$stage" && zip -q -X "$dist/${name}_$platform.zip" "$exe" "${archive_extras[@]}")
done
cp terraform-registry-manifest.json "$dist/${name}_manifest.json"
(cd "$dist" && sha256sum "${name}"_*.zip "${name}"_*.cdx.json "${name}_manifest.json" >"${name}_SHA256SUMS")
if [ "$unsigned" = 0 ]; then
  "$signing" sign "$dist/${name}_SHA256SUMS"
else
  echo "release: $version is unsigned; the Terraform Registry will not take it" >&2
fi

verify_release "$version"
ls -l "$dist/${name}"_*
