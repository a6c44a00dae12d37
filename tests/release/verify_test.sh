#!/usr/bin/env bash
# scripts/release.sh --verify on releases made of small stand-in binaries
# (tests/release/stand_in_release.sh): a complete release passes, and a
# dynamic binary, a binary of the wrong architecture, a Windows binary
# importing DLLs that are not Windows' own, a missing archive or
# SBOM, an archive without its notices, notices or an SBOM that leave out a
# library the binary holds, and an SBOM that breaks its schema or describes
# another binary each fail with a message that says so. A library linked in
# that no Debian package owns fails the making of the notices.
# Needs gcc and zlib1g-dev; aarch64-linux-gnu-gcc and MinGW-w64 where there are
# (scripts/install-deps.sh --release).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d /tmp/ruvo-verify.XXXXXX)
trap 'rm -rf "$work"' EXIT
v=9.9.9
name=terraform-provider-ruvo_$v

failures=0
report() {  # NAME PATTERN|"" RC OUTPUT_FILE
  local label=$1 pattern=$2 rc=$3 out=$4
  if [ -z "$pattern" ] && [ "$rc" = 0 ]; then echo "ok   $label"
  elif [ -n "$pattern" ] && [ "$rc" != 0 ] && grep -q -- "$pattern" "$out"; then echo "ok   $label"
  else echo "FAIL $label (exit $rc): $(cat "$out")" >&2; failures=$((failures + 1)); fi
}
check() {  # NAME PATTERN|"" : --verify --unsigned passes (""), or fails saying PATTERN
  local rc=0
  DIST_DIR="$work/dist" "$root/scripts/release.sh" --verify --unsigned >"$work/out" 2>&1 || rc=$?
  report "$1" "$2" "$rc" "$work/out"
}

# Rewrites one archive of the release: $2 runs in its unpacked files.
edit_archive() {  # $1: platform, $2...: command
  local platform=$1 dir=$work/edit
  shift
  rm -rf "$dir" && mkdir -p "$dir"
  unzip -q "$work/dist/${name}_$platform.zip" -d "$dir"
  (cd "$dir" && "$@")
  rm "$work/dist/${name}_$platform.zip"
  (cd "$dir" && zip -q -X "$work/dist/${name}_$platform.zip" ./*)
  resum "$work" "$v"
}

# shellcheck source=tests/release/stand_in_release.sh
. "$root/tests/release/stand_in_release.sh"
stand_ins "$work" "$v"

release "$work" "$v" "$work/amd64-static" "$work/arm64-static"
check "a complete release of static binaries, with notices and SBOMs" ""
unzip -p "$work/dist/${name}_linux_amd64.zip" THIRD_PARTY_NOTICES.txt >"$work/notices"
if ! grep -q '^zlib1g-dev .* (Debian source package zlib ' "$work/notices"; then
  echo "FAIL the amd64 notices do not name the zlib the stand-in links" >&2; failures=$((failures + 1))
fi
release "$work" "$v" "$work/amd64-dynamic" "$work/arm64-static"
check "a dynamically linked binary" "is not fully static"
release "$work" "$v" "$work/amd64-static" "$work/amd64-static"
check "an x86-64 binary in the arm64 archive" "is built for Advanced Micro Devices X86-64, not linux_arm64"
release "$work" "$v" "$work/amd64-static" ""
check "no arm64 archive" "SHA256SUMS of v$v lists"
if [ -f "$work/windows-static.exe" ]; then
  release "$work" "$v" "$work/amd64-static" "$work/arm64-static" "$work/windows-static.exe"
  check "a release with a static Windows binary" ""
  release "$work" "$v" "$work/amd64-static" "$work/arm64-static" "$work/windows-dynamic.exe"
  check "a Windows binary importing MinGW's DLLs" "imports libstdc++-6.dll, which is not part of Windows"
  release "$work" "$v" "$work/amd64-static" "$work/arm64-static" "$work/amd64-static"
  check "a Linux binary in the Windows archive" "is no x86-64 Windows executable"
else
  echo "not run: the Windows cases (no MinGW-w64: scripts/install-deps.sh --cross)"
fi

release "$work" "$v" "$work/amd64-static" "$work/arm64-static"
rm "$work/dist/${name}_linux_arm64.cdx.json"
resum "$work" "$v"
check "no arm64 SBOM" "SHA256SUMS of v$v lists"

release "$work" "$v" "$work/amd64-static" "$work/arm64-static"
edit_archive linux_amd64 rm THIRD_PARTY_NOTICES.txt
check "an archive without its notices" "must hold exactly terraform-provider-ruvo_v$v LICENSE THIRD_PARTY_NOTICES.txt"

release "$work" "$v" "$work/amd64-static" "$work/arm64-static"
edit_archive linux_amd64 sed -i '/^libc6-dev .*(Debian source package glibc /d' THIRD_PARTY_NOTICES.txt
check "notices without the C library's section" "the notices have no section for libc6-dev"

release "$work" "$v" "$work/amd64-static" "$work/arm64-static"
jq '.components[0].licenses = [{"license": {"id": "No-Such-Licence"}}]' "$work/dist/${name}_linux_amd64.cdx.json" >"$work/bad.json"
mv "$work/bad.json" "$work/dist/${name}_linux_amd64.cdx.json"
resum "$work" "$v"
check "an SBOM that breaks the CycloneDX schema" "does not validate against CycloneDX 1.5"

release "$work" "$v" "$work/amd64-static" "$work/arm64-static"
cp "$work/dist/${name}_linux_amd64.cdx.json" "$work/dist/${name}_linux_arm64.cdx.json"
resum "$work" "$v"
check "the SBOM of another binary" "SBOM's SHA-256 of the binary is not the binary's"

# A library in the binary that its link facts leave out: the notices and the
# SBOM are made without it, and the binary's own version string shows it.
cp "$work/amd64-static" "$work/amd64-unlisted"
mkdir -p "$work/amd64-unlisted.facts"
cp "$work/amd64-static.facts/own" "$work/amd64-unlisted.facts/"
grep -v '/libz\.a$' "$work/amd64-static.facts/link-inputs" >"$work/amd64-unlisted.facts/link-inputs"
release "$work" "$v" "$work/amd64-unlisted" "$work/arm64-static"
check "zlib linked in, but not in the notices and SBOM" "the binary reports zlib [0-9.]*, the SBOM lists no zlib"

# A library that no Debian package owns has no notice: no release is made.
cp "$work/amd64-static.o" "$work/unowned.o"
mkdir -p "$work/vendor" && ar rcs "$work/vendor/libunowned.a" "$work/unowned.o"
cp -r "$work/amd64-static.facts" "$work/unowned.facts"
echo "$work/vendor/libunowned.a" >>"$work/unowned.facts/link-inputs"
printf 'base %s\nown %s\n' "$work" "$work/amd64-static.o" >"$work/unowned.facts/own"
rc=0
"$root/scripts/release-notices.py" generate --facts "$work/unowned.facts" --platform linux_amd64 \
  --binary "$work/amd64-static" --version "$v" --notices "$work/n.txt" --sbom "$work/s.json" >"$work/out" 2>&1 || rc=$?
report "a linked archive that no Debian package owns" "libunowned.a was linked into the binary, but no Debian package owns it" "$rc" "$work/out"
[ ! -e "$work/n.txt" ] && [ ! -e "$work/s.json" ] || { echo "FAIL notices written for it" >&2; failures=$((failures + 1)); }
[ "$failures" = 0 ]
