#!/usr/bin/env bash
# Builds the release binary of every platform and tests each one as far as
# this machine can, then checks what release.sh --verify demands of each
# platform (tests/release/verify_test.sh):
#
#   scripts/platforms.sh [--no-smoke] [--platforms LIST] [VERSION]
#
# Platforms:
#   linux_amd64    native; linux_arm64 cross-compiled with Debian's aarch64
#                  toolchain against Debian's arm64 packages, installed beside
#                  the native ones. Each binary is fully static, glibc
#                  included, so it runs on any Linux and in containers without
#                  a C library (Alpine's musl, distroless): the libcurl it
#                  links resolves names with c-ares (/etc/hosts and
#                  /etc/resolv.conf) instead of glibc's NSS modules, which a
#                  static program cannot load. Debian's libcurl.a needs
#                  Kerberos and p11-kit, which Debian ships only as shared
#                  libraries, so each gets its own HTTP(S)-only libcurl, built
#                  from Debian's curl source package (with Debian's security
#                  patches) against OpenSSL, zlib and c-ares, with no CA path
#                  built in: the provider finds the CA store itself.
#                  Smoke-tested with the real terraform
#                  (tests/release/smoke_test.sh; arm64 under qemu-user).
#   windows_amd64  cross-compiled with Debian's MinGW-w64 toolchain; static,
#                  importing only Windows' DLLs. Smoke-tested with the real
#                  Linux terraform starting it under wine64
#                  (tests/release/smoke_test.sh).
#   darwin_arm64, darwin_amd64
#                  cross-compiled with Zig (scripts/zig.sh); checked, not run
#                  (tests/release/darwin_check.sh): no machine here runs macOS.
# The last three link dependencies cross-built from Debian's source packages
# by scripts/cross-deps.sh into a cache (about 10 minutes a platform on two
# cores when cold, nothing when warm).
#
# LIST is a comma-separated list of platforms, "all", or "cached" (the
# default): the Linux platforms, and each of the others whose cross-built
# dependencies are already cached; those left out are named, with the
# reason and the command that builds them, so none is skipped silently.
# The platforms built are listed in $RELEASE_BUILD_DIR/platforms.
#
# VERSION (default dev) is stamped in with the commit and the build time.
# The stripped binaries land in $RELEASE_BUILD_DIR/<platform>/terraform-provider-ruvo
# (.exe for Windows; default build-release); the smoke tests' fake service
# comes from the ordinary build in $BUILD_DIR (default build), built here
# when missing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

die() { echo "platforms: $*" >&2; exit 1; }
# shellcheck source=lib/zig-runtime.sh
. scripts/lib/zig-runtime.sh

all_platforms=(linux_amd64 linux_arm64 windows_amd64 darwin_arm64 darwin_amd64)
cross_platforms=(windows_amd64 darwin_arm64 darwin_amd64)
smoke=1 requested=
while [ $# -gt 0 ]; do
  case "$1" in
    --no-smoke) smoke=0; shift ;;
    --platforms) [ $# -ge 2 ] || die "--platforms needs a list"; requested=$2; shift 2 ;;
    --platforms=*) requested=${1#--platforms=}; shift ;;
    -*) die "unknown option $1" ;;
    *) break ;;
  esac
done
[ $# -le 1 ] || die "usage: $0 [--no-smoke] [--platforms LIST|all] [VERSION]"
version=${1:-dev}
[ "$(uname -s)_$(uname -m)" = "Linux_x86_64" ] || die "releases are built on linux_amd64"

is_cross() { [[ " ${cross_platforms[*]} " == *" $1 "* ]]; }
platforms=()
if [ "$requested" = all ]; then
  platforms=("${all_platforms[@]}")
elif [ -n "$requested" ] && [ "$requested" != cached ]; then
  IFS=, read -ra platforms <<<"$requested"
  for p in "${platforms[@]}"; do
    [[ " ${all_platforms[*]} " == *" $p "* ]] || die "unknown platform $p (known: ${all_platforms[*]})"
  done
else
  platforms=(linux_amd64 linux_arm64)
  for p in "${cross_platforms[@]}"; do
    if ./scripts/cross-deps.sh --check "$p" >/dev/null 2>&1; then
      platforms+=("$p")
    else
      echo "platforms: NOT BUILT: $p: its cross-built dependencies are not cached, and building" \
        "them takes about 10 minutes on two cores; scripts/platforms.sh --platforms $p builds them once"
    fi
  done
fi

install_groups=()
for p in "${platforms[@]}"; do
  case "$p" in
    linux_*) install_groups+=(--release) ;;
    *) install_groups+=(--cross) ;;
  esac
done
# shellcheck disable=SC2046
./scripts/install-deps.sh $(printf '%s\n' "${install_groups[@]}" | sort -u)
build_dir=$(mkdir -p "${RELEASE_BUILD_DIR:-build-release}" && cd "${RELEASE_BUILD_DIR:-build-release}" && pwd)
rm -f "$build_dir/platforms"
# One stamp for every platform of the build.
commit=$(git rev-parse --short HEAD)
built=$(date -u +%Y-%m-%dT%H:%M:%SZ)

toolchain_args() {  # $1: platform
  [ "$1" = linux_amd64 ] || echo "-DCMAKE_TOOLCHAIN_FILE=$root/cmake/${1//_/-}.toolchain.cmake"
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

# The released binary's name on each platform.
binary_of() {  # $1: platform
  if [ "$1" = windows_amd64 ]; then echo "$build_dir/$1/terraform-provider-ruvo.exe"
  else echo "$build_dir/$1/terraform-provider-ruvo"; fi
}

build_provider() {  # $1: platform, $2: the prefix of its dependencies
  local out="$build_dir/$1/provider" strip=strip exe=terraform-provider-ruvo deps=(-DCMAKE_PREFIX_PATH="$2")
  case "$1" in
    linux_arm64) strip=aarch64-linux-gnu-strip ;;
    windows_amd64) strip=x86_64-w64-mingw32-strip exe=terraform-provider-ruvo.exe ;;
    # llvm-strip keeps the arm64 code signature valid: it signs its output again.
    darwin_*) strip=llvm-strip ;;
  esac
  is_cross "$1" && deps+=(-DRUVO_CROSS_PREFIX="$2")
  # Zig's clang driver cannot build a precompiled header ("language 'h' is
  # unsupported"); the darwin builds compile without them.
  [[ "$1" != darwin_* ]] || deps+=(-DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON)
  # shellcheck disable=SC2046
  cmake -S . -B "$out" -G Ninja $(toolchain_args "$1") -DCMAKE_BUILD_TYPE=Release \
    -DRUVO_STATIC=ON -DBUILD_TESTING=OFF "${deps[@]}" \
    -DRUVO_VERSION="$version" -DRUVO_COMMIT="$commit" -DRUVO_DATE="$built" >/dev/null
  cmake --build "$out" -j"$(nproc)" --target terraform-provider-ruvo
  "$strip" -o "$(binary_of "$1")" "$out/$exe"
  link_facts "$1" "$out" "$2"
}

# What the release's notices and SBOM are made from (scripts/release-notices.py
# says the format), in $RELEASE_BUILD_DIR/<platform>/link-facts: the files the
# link put into the binary (lld's map; GNU ld's for Windows; for darwin the
# line Zig's linker prints of itself, which names the runtime libraries Zig
# adds, scripts/lib/zig-runtime.sh), the headers compiled in (ninja's
# record of them), the provider's own build, what was
# built here from Debian's source packages (the Linux platforms' libcurl;
# the cross-built prefix, with its record of the files each source package
# put there), and the Debian source packages of the Apache-2.0 libraries,
# whose NOTICE files go with the binary.
link_facts() {  # $1: platform, $2: the provider's build directory, $3: dependency prefix
  local facts="$build_dir/$1/link-facts"
  rm -rf "$facts" && mkdir -p "$facts"
  printf 'base %s\nown %s\nown %s\n' "$2" "$2" "$root" >"$facts/own"
  case "$1" in
    windows_amd64)
      sed -n 's/^LOAD //p' "$2/terraform-provider-ruvo.map" | grep -v '^linker stubs$' >"$facts/link-inputs" ;;
    darwin_*)
      scripts/release-notices.py zig-link-inputs "$2/terraform-provider-ruvo.link" "$2" >"$facts/link-inputs"
      zig_toolchain_facts <"$facts/link-inputs" >"$facts/toolchain"
      zig_system_dirs >>"$facts/own" ;;
    *) scripts/release-notices.py link-inputs "$2/terraform-provider-ruvo.map" "$2" >"$facts/link-inputs" ;;
  esac
  ninja -C "$2" -t deps | sed -n 's/^    //p' >"$facts/headers"
  if is_cross "$1"; then
    cp "$3/source-built" "$facts/source-built"
    # The header-only libraries' headers, copied into the prefix from Debian's
    # packages, are those packages' files.
    local header rel file tree
    local -A built=()
    while IFS=$'\t' read -r file tree; do built[$file]=$tree; done <"$facts/source-built"
    while read -r header; do
      rel=${header#"$3"/include/}
      if [ "$rel" != "$header" ] && [ -z "${built[$header]:-}" ] && cmp -s "$header" "/usr/include/$rel"; then
        echo "/usr/include/$rel"
      else
        echo "$header"
      fi
    done <"$facts/headers" >"$facts/headers.debian"
    mv "$facts/headers.debian" "$facts/headers"
  else
    printf '%s\t%s\n' "$3" "$build_dir/curl-source/tree" >"$facts/source-built"
  fi
  local wanted dir
  for wanted in $(scripts/release-notices.py notice-sources --facts "$facts" --platform "$1"); do
    dir=$(scripts/debian-source.sh "$build_dir/debian-sources" "$wanted")
    printf '%s\t%s\n' "${wanted%%=*}" "$dir" >>"$facts/debian-sources"
  done
}

for platform in "${platforms[@]}"; do
  started=$SECONDS
  if is_cross "$platform"; then
    prefix=$(./scripts/cross-deps.sh "$platform")
  else
    build_curl "$platform"
    prefix=$build_dir/$platform/curl
  fi
  build_provider "$platform" "$prefix"
  echo "platforms: $platform built in $((SECONDS - started)) s: $(binary_of "$platform")"
done
printf '%s\n' "${platforms[@]}" >"$build_dir/platforms"

[ "$smoke" = 1 ] || exit 0
# The smoke tests' HTTPS fake service, from the ordinary build.
ordinary_build=${BUILD_DIR:-build}
[ -f "$ordinary_build/build.ninja" ] || cmake -S . -B "$ordinary_build" -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build "$ordinary_build" -j"$(nproc)" --target fake-ruvo
fake=$ordinary_build/tests/fake_ruvo/fake-ruvo
for platform in "${platforms[@]}"; do
  echo "platforms: tests of $platform"
  case "$platform" in
    linux_* | windows_amd64) tests/release/smoke_test.sh "$(binary_of "$platform")" "$fake" ;;
    darwin_*)
      tests/release/darwin_check.sh "$(binary_of "$platform")" "$platform" "$version"
      echo "platforms: $platform checked, not run: no machine here runs macOS" ;;
  esac
done
# What release.sh --verify checks of each platform's binary.
tests/release/verify_test.sh
