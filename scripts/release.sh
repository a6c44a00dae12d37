#!/usr/bin/env bash
# Builds a release of the provider for the Terraform Registry:
#
#   scripts/release.sh VERSION               e.g. v1.2.3: build, package, sign, verify
#   scripts/release.sh --unsigned VERSION    the same without a signature (not for publishing)
#   scripts/release.sh --verify [--unsigned] verify every release already in dist/
#
# The executable links every dependency statically except glibc (RUVO_STATIC),
# so it runs on machines without gRPC, protobuf, abseil, RE2, libcurl or
# OpenSSL. Debian's libcurl.a needs Kerberos and p11-kit, which Debian ships
# only as shared libraries, so the release links its own HTTP(S)-only libcurl,
# built from Debian's curl source package (with Debian's security patches)
# against OpenSSL and zlib.
#
# Output in dist/: terraform-provider-ruvo_<version>_linux_amd64.zip (holding
# terraform-provider-ruvo_v<version>), terraform-provider-ruvo_<version>_SHA256SUMS,
# its detached binary signature terraform-provider-ruvo_<version>_SHA256SUMS.sig
# and terraform-provider-ruvo_<version>_manifest.json. BUILD_DIR (default
# build-release) holds the build.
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
dist="$root/dist"

# Shared libraries a release binary may need: glibc's own.
allowed_libs='^(linux-vdso\.so\.1|libc\.so\.6|libm\.so\.6|libpthread\.so\.0|libdl\.so\.2|librt\.so\.1|/lib64/ld-linux-x86-64\.so\.2)$'

die() { echo "release: $*" >&2; exit 1; }

signing="$root/scripts/release-signing.sh"
unsigned=0

# Checks one release: checksums, archive contents, linked libraries and the
# version line. Prints what it checked.
verify_release() {
  local version=$1 v=${1#v} name="terraform-provider-ruvo_${1#v}"
  local sums="$dist/${name}_SHA256SUMS" zip="$dist/${name}_linux_amd64.zip"
  local tmp; tmp=$(mktemp -d)
  trap 'rm -rf "$tmp"' RETURN
  [ -f "$zip" ] && [ -f "$sums" ] && [ -f "$dist/${name}_manifest.json" ] || die "release $version is incomplete in dist/"
  (cd "$dist" && sha256sum --quiet -c "$sums") || die "checksums of $version do not match"
  cmp -s "$dist/${name}_manifest.json" terraform-registry-manifest.json || die "manifest of $version differs"
  if [ -f "$sums.sig" ] || [ "$unsigned" = 0 ]; then
    "$signing" verify "$sums" || die "the signature of $version does not hold"
  fi
  [ "$(unzip -Z1 "$zip")" = "terraform-provider-ruvo_v$v" ] || die "$zip must hold exactly terraform-provider-ruvo_v$v"
  unzip -q "$zip" -d "$tmp"
  local bin="$tmp/terraform-provider-ruvo_v$v"
  local libs; libs=$(ldd "$bin" | awk '{print $1}')
  local extra; extra=$(printf '%s\n' "$libs" | grep -Ev "$allowed_libs" || true)
  [ -z "$extra" ] || die "$bin links shared libraries beyond glibc: $(echo $extra)"
  local line; line=$("$bin" --version)
  [[ "$line" =~ ^terraform-provider-ruvo\ version=v$v\ commit=[0-9a-f]{4,}\ built=[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}Z$ ]] ||
    die "unexpected version line: $line"
  echo "verified $version: $line; links only $(echo $libs)"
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

./scripts/install-deps.sh
[ "$unsigned" = 1 ] || "$signing" check-key
build_dir=$(mkdir -p "${BUILD_DIR:-build-release}" && cd "${BUILD_DIR:-build-release}" && pwd)

# A static libcurl with HTTP and HTTPS only, from Debian's curl source.
curl_prefix="$build_dir/curl"
curl_version=$(dpkg-query -W -f='${Version}' libcurl4-openssl-dev)
if [ "$(cat "$curl_prefix/.debian-version" 2>/dev/null)" != "$curl_version" ]; then
  src="$build_dir/curl-source"
  rm -rf "$src" "$curl_prefix"
  mkdir -p "$src/apt/lists/partial" "$src/apt/cache/archives/partial" "$src/apt/sources"
  # The machine's own Debian sources, for source packages; no system change.
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && sed 's/^Types: deb$/Types: deb-src/' "$f" >"$src/apt/sources/${f##*/}"
  done
  if [ -f /etc/apt/sources.list ]; then
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list >"$src/apt/sources/main.list"
  fi
  apt_opts=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$src/apt/sources"
            -o "Dir::State::Lists=$src/apt/lists" -o "Dir::Cache=$src/apt/cache"
            -o APT::Sandbox::User=root)
  apt-get "${apt_opts[@]}" update -qq
  (cd "$src" && apt-get "${apt_opts[@]}" source --download-only "curl=$curl_version")
  (cd "$src" && dpkg-source --no-check -x curl_*.dsc tree >/dev/null)
  cmake -S "$src/tree" -B "$src/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$curl_prefix" -DCMAKE_POSITION_INDEPENDENT_CODE=ON \
    -DBUILD_SHARED_LIBS=OFF -DBUILD_CURL_EXE=OFF -DBUILD_TESTING=OFF -DENABLE_MANUAL=OFF \
    -DHTTP_ONLY=ON -DCURL_USE_OPENSSL=ON -DCURL_USE_LIBSSH2=OFF -DCURL_USE_LIBSSH=OFF \
    -DUSE_NGHTTP2=OFF -DCURL_ZSTD=OFF -DCURL_BROTLI=OFF -DUSE_LIBIDN2=OFF \
    -DCURL_USE_GSSAPI=OFF -DUSE_LIBRTMP=OFF -DCURL_DISABLE_LDAP=ON -DCURL_DISABLE_LDAPS=ON \
    -DCURL_CA_BUNDLE=/etc/ssl/certs/ca-certificates.crt -DCURL_CA_PATH=/etc/ssl/certs >/dev/null
  cmake --build "$src/build" -j"$(nproc)"
  cmake --install "$src/build" >/dev/null
  echo "$curl_version" >"$curl_prefix/.debian-version"
fi

commit=$(git rev-parse --short HEAD)
date=$(date -u +%Y-%m-%dT%H:%M:%SZ)
cmake -S . -B "$build_dir/provider" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DRUVO_STATIC=ON -DBUILD_TESTING=OFF -DCMAKE_PREFIX_PATH="$curl_prefix" \
  -DRUVO_VERSION="$version" -DRUVO_COMMIT="$commit" -DRUVO_DATE="$date"
cmake --build "$build_dir/provider" -j"$(nproc)" --target terraform-provider-ruvo

name="terraform-provider-ruvo_$v"
stage="$build_dir/stage"
rm -rf "$stage" && mkdir -p "$stage" "$dist"
strip -o "$stage/terraform-provider-ruvo_v$v" "$build_dir/provider/terraform-provider-ruvo"
rm -f "$dist/${name}"_*
(cd "$stage" && zip -q -X "$dist/${name}_linux_amd64.zip" "terraform-provider-ruvo_v$v")
cp terraform-registry-manifest.json "$dist/${name}_manifest.json"
(cd "$dist" && sha256sum "${name}_linux_amd64.zip" "${name}_manifest.json" >"${name}_SHA256SUMS")
if [ "$unsigned" = 0 ]; then
  "$signing" sign "$dist/${name}_SHA256SUMS"
else
  echo "release: $version is unsigned; the Terraform Registry will not take it" >&2
fi

verify_release "$version"
ls -l "$dist/${name}"_*
