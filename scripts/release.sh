#!/usr/bin/env bash
# Builds a release of the provider for the Terraform Registry:
#
#   scripts/release.sh VERSION               e.g. v1.2.3: build, package, sign, verify
#   scripts/release.sh --unsigned VERSION    the same without a signature (not for publishing)
#   scripts/release.sh --verify [--unsigned] verify every release already in dist/
#
# The binaries are built and smoke-tested by scripts/platforms.sh: fully
# static (glibc included) for linux_amd64 and linux_arm64, so they run on any
# Linux and in containers without a C library.
#
# Output in dist/: terraform-provider-ruvo_<version>_<platform>.zip for each
# platform (holding terraform-provider-ruvo_v<version>, the provider's LICENSE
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

# Every platform released, and the machine readelf names for its binary.
platforms=(linux_amd64 linux_arm64)
declare -A machine=([linux_amd64]="Advanced Micro Devices X86-64" [linux_arm64]="AArch64")

die() { echo "release: $*" >&2; exit 1; }

signing="$root/scripts/release-signing.sh"
notices="$root/scripts/release-notices.py"
# What each archive holds beside the binary.
archive_extras=(LICENSE THIRD_PARTY_NOTICES.txt)
unsigned=0

# Checks one platform's binary: its architecture, that it is fully static,
# and its version line (run under qemu-user where the machine differs).
verify_binary() {  # $1: binary, $2: platform, $3: version without v
  local bin=$1 platform=$2 v=$3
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
  [[ "$line" =~ ^terraform-provider-ruvo\ version=v$v\ commit=[0-9a-f]{4,}\ built=[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}Z$ ]] ||
    die "unexpected version line of $platform: $line"
  echo "$platform: static ${machine[$platform]}; $line"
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
  local listed; listed=$(awk '{print $2}' "$sums" | sort | tr '\n' ' ')
  local expected; expected=$(for p in "${platforms[@]}"; do echo "${name}_$p.zip"; echo "${name}_$p.cdx.json"; done
                             echo "${name}_manifest.json")
  [ "$listed" = "$(echo "$expected" | sort | tr '\n' ' ')" ] || die "SHA256SUMS of $version lists $listed"
  cmp -s "$dist/${name}_manifest.json" terraform-registry-manifest.json || die "manifest of $version differs"
  if [ -f "$sums.sig" ] || [ "$unsigned" = 0 ]; then
    "$signing" verify "$sums" || die "the signature of $version does not hold"
  fi
  for platform in "${platforms[@]}"; do
    local zip="$dist/${name}_$platform.zip"
    [ "$(unzip -Z1 "$zip" | sort | tr '\n' ' ')" = "$(printf '%s\n' "terraform-provider-ruvo_v$v" "${archive_extras[@]}" | sort | tr '\n' ' ')" ] ||
      die "$zip must hold exactly terraform-provider-ruvo_v$v ${archive_extras[*]}"
    unzip -q "$zip" -d "$tmp/$platform"
    cmp -s "$tmp/$platform/LICENSE" LICENSE || die "the LICENSE in $zip is not the provider's"
    verify_binary "$tmp/$platform/terraform-provider-ruvo_v$v" "$platform" "$v"
    "$notices" verify --platform "$platform" --binary "$tmp/$platform/terraform-provider-ruvo_v$v" --version "$v" \
      --notices "$tmp/$platform/THIRD_PARTY_NOTICES.txt" --sbom "$dist/${name}_$platform.cdx.json" ||
      die "the notices or the SBOM of $platform do not hold"
  done
  echo "verified $version"
}

args=()
for arg in "$@"; do
  if [ "$arg" = "--unsigned" ]; then unsigned=1; else args+=("$arg"); fi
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

[ $# -eq 1 ] || die "usage: $0 [--unsigned] VERSION (e.g. v1.2.3) | --verify [--unsigned]"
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
./scripts/platforms.sh "$version"
build_dir=$(cd "${RELEASE_BUILD_DIR:-build-release}" && pwd)

name="terraform-provider-ruvo_$v"
stage="$build_dir/stage"
mkdir -p "$dist"
rm -f "$dist/${name}"_*
for platform in "${platforms[@]}"; do
  rm -rf "$stage" && mkdir -p "$stage"
  cp "$build_dir/$platform/terraform-provider-ruvo" "$stage/terraform-provider-ruvo_v$v"
  # The notices and the SBOM from the link's facts (scripts/platforms.sh); a
  # library without its notice fails here.
  cp LICENSE "$stage/LICENSE"
  "$notices" generate --facts "$build_dir/$platform/link-facts" --platform "$platform" \
    --binary "$stage/terraform-provider-ruvo_v$v" --version "$v" \
    --notices "$stage/THIRD_PARTY_NOTICES.txt" --sbom "$dist/${name}_$platform.cdx.json"
  (cd "$stage" && zip -q -X "$dist/${name}_$platform.zip" "terraform-provider-ruvo_v$v" "${archive_extras[@]}")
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
