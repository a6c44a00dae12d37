#!/usr/bin/env bash
# Builds the release binary of every platform and smoke-tests each one where
# Terraform users run it (tests/release/smoke_test.sh), then checks what
# release.sh --verify demands of each platform (tests/release/verify_test.sh):
#
#   scripts/platforms.sh [--no-smoke] [VERSION]
#
# Platforms: linux_amd64 (native) and linux_arm64 (cross-compiled with
# Debian's aarch64 toolchain against Debian's arm64 packages, installed
# beside the native ones). Each binary is fully static, glibc included, so it
# runs on any Linux and in containers without a C library (Alpine's musl,
# distroless): the libcurl it links resolves names with c-ares (/etc/hosts
# and /etc/resolv.conf) instead of glibc's NSS modules, which a static
# program cannot load. Debian's libcurl.a needs Kerberos and p11-kit, which
# Debian ships only as shared libraries, so each platform gets its own
# HTTP(S)-only libcurl, built from Debian's curl source package (with
# Debian's security patches) against OpenSSL, zlib and c-ares, with no CA
# path built in: the provider finds the CA store itself.
#
# VERSION (default dev) is stamped in with the commit and the build time.
# The stripped binaries land in $RELEASE_BUILD_DIR/<platform>/terraform-provider-ruvo
# (default build-release); the smoke tests' fake service comes from the
# ordinary build in $BUILD_DIR (default build), built here when missing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

die() { echo "platforms: $*" >&2; exit 1; }

smoke=1
if [ "${1:-}" = "--no-smoke" ]; then smoke=0; shift; fi
[ $# -le 1 ] || die "usage: $0 [--no-smoke] [VERSION]"
version=${1:-dev}
[ "$(uname -s)_$(uname -m)" = "Linux_x86_64" ] || die "releases are built on linux_amd64"

./scripts/install-deps.sh --release
build_dir=$(mkdir -p "${RELEASE_BUILD_DIR:-build-release}" && cd "${RELEASE_BUILD_DIR:-build-release}" && pwd)
platforms=(linux_amd64 linux_arm64)
# One stamp for every platform of the build.
commit=$(git rev-parse --short HEAD)
built=$(date -u +%Y-%m-%dT%H:%M:%SZ)

toolchain_args() {  # $1: platform
  [ "$1" = linux_arm64 ] && echo "-DCMAKE_TOOLCHAIN_FILE=$root/cmake/linux-arm64.toolchain.cmake"
  return 0
}

# Debian's curl source, once for every platform.
curl_version=$(dpkg-query -W -f='${Version}' libcurl4-openssl-dev)
curl_source() {
  local src="$build_dir/curl-source"
  [ "$(cat "$src/.debian-version" 2>/dev/null)" = "$curl_version" ] && return
  rm -rf "$src" && mkdir -p "$src"
  local dl; dl=$(scripts/debian-source.sh "$build_dir/debian-sources" "curl=$curl_version")
  dpkg-source --no-check -x "$dl"/curl_*.dsc "$src/tree" >/dev/null
  echo "$curl_version" >"$src/.debian-version"
}

# A static libcurl for one platform: HTTP and HTTPS only, names resolved by
# c-ares, no CA bundle or path compiled in.
build_curl() {  # $1: platform
  local prefix="$build_dir/$1/curl" stamp="$curl_version static c-ares"
  local libdir=/usr/lib/x86_64-linux-gnu
  [ "$1" = linux_arm64 ] && libdir=/usr/lib/aarch64-linux-gnu
  [ "$(cat "$prefix/.debian-version" 2>/dev/null)" = "$stamp" ] && return
  curl_source
  rm -rf "$build_dir/$1/curl-build" "$prefix"
  # shellcheck disable=SC2046
  cmake -S "$build_dir/curl-source/tree" -B "$build_dir/$1/curl-build" -G Ninja $(toolchain_args "$1") \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_POSITION_INDEPENDENT_CODE=ON \
    -DOPENSSL_USE_STATIC_LIBS=ON -DZLIB_USE_STATIC_LIBS=ON -DCARES_LIBRARY="$libdir/libcares.a" \
    -DBUILD_SHARED_LIBS=OFF -DBUILD_CURL_EXE=OFF -DBUILD_TESTING=OFF -DENABLE_MANUAL=OFF \
    -DHTTP_ONLY=ON -DCURL_USE_OPENSSL=ON -DENABLE_ARES=ON -DCURL_USE_LIBSSH2=OFF -DCURL_USE_LIBSSH=OFF \
    -DUSE_NGHTTP2=OFF -DCURL_ZSTD=OFF -DCURL_BROTLI=OFF -DUSE_LIBIDN2=OFF -DCURL_USE_LIBPSL=OFF \
    -DCURL_USE_GSSAPI=OFF -DUSE_LIBRTMP=OFF -DCURL_DISABLE_LDAP=ON -DCURL_DISABLE_LDAPS=ON \
    -DCURL_CA_BUNDLE=none -DCURL_CA_PATH=none -DCURL_CA_FALLBACK=OFF >/dev/null
  cmake --build "$build_dir/$1/curl-build" -j"$(nproc)"
  cmake --install "$build_dir/$1/curl-build" >/dev/null
  echo "$stamp" >"$prefix/.debian-version"
}

build_provider() {  # $1: platform
  local out="$build_dir/$1/provider" strip=strip
  [ "$1" = linux_arm64 ] && strip=aarch64-linux-gnu-strip
  # shellcheck disable=SC2046
  cmake -S . -B "$out" -G Ninja $(toolchain_args "$1") -DCMAKE_BUILD_TYPE=Release \
    -DRUVO_STATIC=ON -DBUILD_TESTING=OFF -DCMAKE_PREFIX_PATH="$build_dir/$1/curl" \
    -DRUVO_VERSION="$version" -DRUVO_COMMIT="$commit" -DRUVO_DATE="$built" >/dev/null
  cmake --build "$out" -j"$(nproc)" --target terraform-provider-ruvo
  "$strip" -o "$build_dir/$1/terraform-provider-ruvo" "$out/terraform-provider-ruvo"
  link_facts "$1" "$out"
}

# What the release's notices and SBOM are made from (scripts/release-notices.py
# says the format), in $RELEASE_BUILD_DIR/<platform>/link-facts: the files the
# link put into the binary (lld's map), the headers compiled in (ninja's
# record of them), the provider's own build, the libcurl built here, and the
# Debian source packages of the Apache-2.0 libraries, whose NOTICE files go
# with the binary.
link_facts() {  # $1: platform, $2: the provider's build directory
  local facts="$build_dir/$1/link-facts"
  rm -rf "$facts" && mkdir -p "$facts"
  scripts/release-notices.py link-inputs "$2/terraform-provider-ruvo.map" "$2" >"$facts/link-inputs"
  ninja -C "$2" -t deps | sed -n 's/^    //p' >"$facts/headers"
  printf 'base %s\nown %s\nown %s\n' "$2" "$2" "$root" >"$facts/own"
  printf '%s\t%s\n' "$build_dir/$1/curl" "$build_dir/curl-source/tree" >"$facts/source-built"
  local wanted dir
  for wanted in $(scripts/release-notices.py notice-sources --facts "$facts" --platform "$1"); do
    dir=$(scripts/debian-source.sh "$build_dir/debian-sources" "$wanted")
    printf '%s\t%s\n' "${wanted%%=*}" "$dir" >>"$facts/debian-sources"
  done
}

for platform in "${platforms[@]}"; do
  build_curl "$platform"
  build_provider "$platform"
done

[ "$smoke" = 1 ] || exit 0
# The smoke tests' HTTPS fake service, from the ordinary build.
ordinary_build=${BUILD_DIR:-build}
[ -f "$ordinary_build/build.ninja" ] || cmake -S . -B "$ordinary_build" -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build "$ordinary_build" -j"$(nproc)" --target fake-ruvo
for platform in "${platforms[@]}"; do
  echo "platforms: smoke tests of $platform"
  tests/release/smoke_test.sh "$build_dir/$platform/terraform-provider-ruvo" "$ordinary_build/tests/fake_ruvo/fake-ruvo"
done
# What release.sh --verify checks of each platform's binary.
tests/release/verify_test.sh
