#!/usr/bin/env bash
# The provider's dependencies for a platform Debian has no packages of,
# cross-built from Debian's source packages (with Debian's patches) into a
# cache shared by scripts/platforms.sh, scripts/release.sh and CI:
#
#   scripts/cross-deps.sh PLATFORM           build when missing; prints the prefix
#   scripts/cross-deps.sh --check PLATFORM   prints the prefix of a complete cache,
#                                            exits 1 without one; builds nothing
#
# PLATFORM: windows_amd64 (Debian's MinGW-w64 toolchain), darwin_arm64 or
# darwin_amd64 (Zig, scripts/zig.sh). The prefix holds static archives of
# OpenSSL, c-ares, Abseil, RE2, protobuf, gRPC (the C++ library and what it
# needs: code generators stay the machine's own protoc and grpc_cpp_plugin,
# whose versions the sources must match), zlib and an HTTP(S)-only libcurl,
# plus the header-only libraries, with their CMake and pkg-config files and
# a record of which Debian source package each file came from; the
# toolchain file cmake/<platform>.toolchain.cmake finds them there through
# RUVO_CROSS_PREFIX.
#
# The cache lives at ${RUVO_CROSS_CACHE:-~/.cache/terraform-provider-ruvo/cross}/<platform>-<key>,
# where the key hashes the source package versions, the toolchain's identity
# and the recipes (scripts/lib/cross-recipes.sh and the toolchain files). A
# prefix counts only once its .complete mark is written, after every library
# is in; one without it is rebuilt from scratch, and a lock keeps two builds
# of one key from running at once. Source packages come through a private apt
# state under the cache (no change to the machine's apt sources).
# RUVO_CROSS_JOBS (default: every core) sets the build's parallelism.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

die() { echo "cross-deps: $*" >&2; exit 1; }

check_only=0
if [ "${1:-}" = "--check" ]; then check_only=1; shift; fi
[ $# -eq 1 ] || die "usage: $0 [--check] windows_amd64|darwin_arm64|darwin_amd64"
platform=$1
case "$platform" in
  windows_amd64 | darwin_arm64 | darwin_amd64) ;;
  *) die "unknown platform $platform" ;;
esac
cache=${RUVO_CROSS_CACHE:-$HOME/.cache/terraform-provider-ruvo/cross}
jobs=${RUVO_CROSS_JOBS:-$(nproc)}
toolchain_file=$root/cmake/${platform//_/-}.toolchain.cmake
recipes=$root/scripts/lib/cross-recipes.sh
# shellcheck source=lib/deb-src-entries.sh
. "$root/scripts/lib/deb-src-entries.sh"

# Debian source packages, by source name.
sources=(openssl c-ares abseil re2 protobuf grpc curl zlib)
# Debian's header-only libraries the provider uses, copied in as they are.
header_packages=(nlohmann-json3-dev libmsgpack-cxx-dev libutfcpp-dev)

apt_dir=$cache/apt
apt_opts=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$apt_dir/sources"
          -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
          -o "Dir::State::status=/dev/null" -o APT::Sandbox::User=root)

# The machine's own Debian sources, as source-package entries.
update_source_lists() {
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
  write_deb_src_entries "$apt_dir/sources"
  apt-get "${apt_opts[@]}" update -qq || [ -n "$(ls "$apt_dir/lists" 2>/dev/null | grep -v partial)" ] ||
    die "cannot read Debian's source package lists"
}

# The version apt fetches of a source package (the newest the lists hold).
source_version() {  # $1: source package
  apt-cache "${apt_opts[@]}" showsrc "$1" 2>/dev/null | sed -n 's/^Version: //p' |
    while read -r v; do echo "$v"; done | sort -u | {
      local best=
      while read -r v; do
        if [ -z "$best" ] || dpkg --compare-versions "$v" gt "$best"; then best=$v; fi
      done
      echo "$best"
    }
}

toolchain_identity() {
  case "$platform" in
    windows_amd64)
      dpkg-query -W -f='${Package} ${Version}\n' g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix \
        mingw-w64-x86-64-dev binutils-mingw-w64-x86-64 ;;
    darwin_*) "$root/scripts/zig.sh" --identity ;;
  esac
}

# Everything a built prefix depends on, one line each; its hash names the cache.
key_material() {
  echo "platform $platform"
  local s v
  for s in "${sources[@]}"; do
    v=${versions[$s]}
    [ -n "$v" ] || die "Debian's source lists have no $s"
    echo "source $s $v"
  done
  dpkg-query -W -f='${Package} ${Version}\n' "${header_packages[@]}" unicode-data protobuf-compiler \
    protobuf-compiler-grpc
  toolchain_identity
  # By paths relative to the checkout: any clone of the same sources shares the cache.
  (cd "$root" && sha256sum "${recipes#"$root"/}" "${toolchain_file#"$root"/}" $(find cmake/cross -type f | sort))
}

declare -A versions
[ -d "$apt_dir/lists" ] || { [ "$check_only" = 0 ] || exit 1; update_source_lists; }
[ "$check_only" = 1 ] || update_source_lists
for s in "${sources[@]}"; do versions[$s]=$(source_version "$s"); done
if [ "$check_only" = 1 ]; then
  material=$(key_material 2>/dev/null) || exit 1
else
  material=$(key_material)
fi
key=$(sha256sum <<<"$material" | cut -c1-16)
prefix=$cache/$platform-$key

if [ -f "$prefix/.complete" ]; then echo "$prefix"; exit 0; fi
[ "$check_only" = 0 ] || exit 1

mkdir -p "$cache"
exec 9>"$prefix.lock"
flock 9
if [ -f "$prefix/.complete" ]; then echo "$prefix"; exit 0; fi

work=$cache/build/$platform-$key
# A prefix without its .complete mark is a build that died: start it anew;
# one that fails here is removed (its logs stay in $work).
rm -rf "$work" "$prefix"
mkdir -p "$work/src" "$prefix"
trap '[ -f "$prefix/.complete" ] || rm -rf "$prefix"' EXIT
echo "cross-deps: building $platform dependencies into $prefix" >&2

fetch_source() {  # $1: source package; leaves the tree in $work/src/$1
  local s=$1 v=${versions[$1]}
  local dl=$cache/sources/$s-${v//:/_}
  if [ ! -f "$dl/.complete" ]; then
    rm -rf "$dl" && mkdir -p "$dl"
    (cd "$dl" && apt-get "${apt_opts[@]}" source --download-only -qq "$s=$v" >/dev/null)
    touch "$dl/.complete"
  fi
  (cd "$work/src" && dpkg-source --no-check -x "$dl"/*.dsc "$s" >/dev/null)
  # What the release's notices take of the package: its version, its
  # copyright and the upstream NOTICE files the Apache License asks for.
  mkdir -p "$prefix/share/debian-sources/$s/debian"
  cp "$work/src/$s/debian/changelog" "$work/src/$s/debian/copyright" "$prefix/share/debian-sources/$s/debian/"
  find "$work/src/$s" -maxdepth 1 -type f -iregex '.*/NOTICE\(\.txt\|\.md\)?' \
    -exec cp {} "$prefix/share/debian-sources/$s/" \;
}

# shellcheck source=lib/cross-recipes.sh
. "$recipes"
started=$SECONDS
for s in "${sources[@]}"; do fetch_source "$s"; done
cross_build_all
printf '%s\n' "$material" >"$prefix/.key"
echo "$((SECONDS - started)) s on $jobs jobs" >"$prefix/.build-time"
touch "$prefix/.complete"
rm -rf "$work"
echo "cross-deps: $platform dependencies built in $((SECONDS - started)) s on $jobs jobs" >&2
echo "$prefix"
