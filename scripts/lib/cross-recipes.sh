# How scripts/cross-deps.sh builds each dependency; sourced by it, with
# platform, prefix, work (holding src/<source package>), jobs, toolchain_file
# and root set. Its hash is part of the cache key: a change here rebuilds.
# shellcheck shell=bash

# Runs a build step, its output in $work/<name>.log, shown when it fails.
logged() {  # $1: name, then the command
  local name=$1; shift
  if ! "$@" >>"$work/$name.log" 2>&1; then
    tail -n 40 "$work/$name.log" >&2
    die "$name failed for $platform (log: $work/$name.log)"
  fi
}

# The compilers of the platform, for builds that do not use CMake.
case "$platform" in
  windows_amd64)
    cross_cc=x86_64-w64-mingw32-gcc-posix cross_ar=x86_64-w64-mingw32-ar
    cross_ranlib=x86_64-w64-mingw32-ranlib ;;
  darwin_*)
    zig_bin=$("$root/scripts/zig.sh" --wrappers "$platform")
    cross_cc=$zig_bin/cc cross_ar=$zig_bin/ar cross_ranlib=$zig_bin/ranlib ;;
esac

cross_cmake() {  # $1: name, $2: source dir, then CMake options
  local name=$1 src=$2; shift 2
  logged "$name" cmake -S "$src" -B "$work/build-$name" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain_file" \
    -DRUVO_CROSS_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_INSTALL_LIBDIR=lib -DBUILD_SHARED_LIBS=OFF -DBUILD_TESTING=OFF -DCMAKE_CXX_STANDARD=17 "$@"
}
cross_cmake_build() {  # $1: name, then targets (default: all)
  local name=$1; shift
  local targets=(); [ $# -eq 0 ] || targets=(--target "$@")
  logged "$name" cmake --build "$work/build-$name" -j"$jobs" "${targets[@]}"
  logged "$name" cmake --install "$work/build-$name"
}
# Builds one source package's libraries, recording the seconds it took
# (.build-times) and which source package each file it installed came from
# (source-built: "FILE<TAB>TREE", TREE holding that package's debian/
# changelog and copyright), which the release's notices are made from.
timed() {  # $1: source package, then the command
  local name=$1 t=$SECONDS; shift
  installed_files >"$work/before"
  "$@"
  installed_files | comm -13 "$work/before" - |
    sed "s|\$|\t$prefix/share/debian-sources/$name|" >>"$prefix/source-built"
  echo "$name $((SECONDS - t)) s" >>"$prefix/.build-times"
}
installed_files() {
  find "$prefix" -type f ! -name source-built ! -name .build-times | sort
}

# zlib, from its sources directly: the +dfsg tarball lacks files its own
# builds name (win32's resource file).
build_zlib() {
  local src=$work/src/zlib out=$work/build-zlib
  mkdir -p "$out" "$prefix/include" "$prefix/lib"
  local c flags=(-O2 -fPIC)
  [ "$platform" = windows_amd64 ] || flags+=(-DHAVE_UNISTD_H -DHAVE_STDARG_H)
  for c in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate \
           inftrees trees uncompr zutil; do
    logged zlib "$cross_cc" "${flags[@]}" -c "$src/$c.c" -o "$out/$c.o"
  done
  logged zlib "$cross_ar" rcs "$prefix/lib/libz.a" "$out"/*.o
  cp "$src/zlib.h" "$src/zconf.h" "$prefix/include/"
}

build_openssl() {
  local src=$work/src/openssl target flags=()
  case "$platform" in
    windows_amd64) target=mingw64 ;;
    darwin_arm64) target=darwin64-arm64-cc ;;
    darwin_amd64) target=darwin64-x86_64-cc ;;
  esac
  # libcurl has OpenSSL read its configuration file from OPENSSLDIR, so that
  # must be a folder only administrators write (OpenSSL's own Windows
  # default; macOS's /etc/ssl), never the build's prefix.
  # Zig's macOS headers have no CommonCrypto: randomness comes from the
  # kernel's getentropy() instead.
  case "$platform" in
    windows_amd64) flags+=("--openssldir=C:/Program Files/Common Files/SSL") ;;
    darwin_*) flags+=(--openssldir=/etc/ssl -DOPENSSL_NO_APPLE_CRYPTO_RANDOM) ;;
  esac
  (cd "$src" && logged openssl env CC="$cross_cc" AR="$cross_ar" RANLIB="$cross_ranlib" \
    RC=x86_64-w64-mingw32-windres ./Configure "$target" no-shared no-tests no-dso no-engine \
    --prefix="$prefix" --libdir=lib "${flags[@]}")
  (cd "$src" && logged openssl make -j"$jobs" build_libs && logged openssl make install_dev)
}

build_cares() {
  # Debian's security patch uses glibc's name for the size of an IPv4
  # address, which neither MinGW's nor Zig's macOS headers define.
  cross_cmake c-ares "$work/src/c-ares" -DCARES_STATIC=ON -DCARES_SHARED=OFF -DCARES_STATIC_PIC=ON \
    -DCARES_BUILD_TOOLS=OFF -DCARES_BUILD_TESTS=OFF -DCMAKE_C_FLAGS=-DINADDRSZ=4
  cross_cmake_build c-ares
}

build_abseil() {
  local src=$work/src/abseil flags=()
  if [[ "$platform" == darwin_* ]]; then
    # The default time zone's name comes from CoreFoundation.
    flags+=("-DCoreFoundation=$prefix/Frameworks/CoreFoundation.framework"
            "-DCMAKE_CXX_FLAGS=-I$root/cmake/cross/darwin")
    # Debian's patch links every consumer with GNU ld's --push-state, which
    # Apple's linkers refuse; Mach-O needs no libatomic. The per-architecture
    # flags Abseil adds for Apple's universal builds are for one target here.
    sed -i '/--push-state,--as-needed/d' "$src/absl/copts/AbseilConfigureCopts.cmake"
    sed -i 's/^if(APPLE AND CMAKE_CXX_COMPILER_ID MATCHES \[\[Clang\]\])/if(FALSE)/' \
      "$src/absl/copts/AbseilConfigureCopts.cmake"
  fi
  cross_cmake abseil "$src" -DABSL_PROPAGATE_CXX_STD=ON -DABSL_BUILD_TESTING=OFF -DABSL_ENABLE_INSTALL=ON \
    "${flags[@]}"
  cross_cmake_build abseil
}

# Zig has no headers or link stubs of macOS's frameworks: the few calls the
# libraries make into CoreFoundation and SystemConfiguration are declared in
# cmake/cross/darwin, whose stubs go into the prefix's Frameworks folder
# (the darwin toolchain files link with -F there).
install_darwin_frameworks() {
  local name
  for name in CoreFoundation SystemConfiguration; do
    mkdir -p "$prefix/Frameworks/$name.framework"
    cp "$root/cmake/cross/darwin/$name.tbd" "$prefix/Frameworks/$name.framework/"
  done
}

# RE2's generated Unicode tables are not in the +dfsg tarball: made as
# Debian's rules make them, from Debian's unicode-data.
build_re2() {
  local src=$work/src/re2
  (cd "$src/re2" && logged re2 sh -c 'perl make_perl_groups.pl >perl_groups.cc &&
    /usr/bin/python3 make_unicode_casefold.py >unicode_casefold.cc &&
    /usr/bin/python3 make_unicode_groups.py >unicode_groups.cc')
  cross_cmake re2 "$src" -DRE2_BUILD_TESTING=OFF
  cross_cmake_build re2
  mkdir -p "$prefix/lib/pkgconfig"
  cat >"$prefix/lib/pkgconfig/re2.pc" <<PC
prefix=$prefix
includedir=\${prefix}/include
libdir=\${prefix}/lib

Name: re2
Description: RE2 is a fast, safe, thread-friendly regular expression engine.
Version: ${versions[re2]%%+*}
Cflags: -I\${includedir}
Libs: -L\${libdir} -lre2
PC
}

build_protobuf() {
  cross_cmake protobuf "$work/src/protobuf" -Dprotobuf_BUILD_TESTS=OFF -Dprotobuf_BUILD_PROTOC_BINARIES=OFF \
    -Dprotobuf_BUILD_LIBPROTOC=OFF -Dprotobuf_WITH_ZLIB=OFF -Dprotobuf_BUILD_SHARED_LIBS=OFF -Dprotobuf_INSTALL=ON
  cross_cmake_build protobuf
}

# gRPC's C++ library and the libraries it pulls in; its other libraries
# (the unsecure twins, reflection, channelz, ALTS) are neither built nor
# installed (cmake/cross/grpc-install-only.cmake).
build_grpc() {
  local src=$work/src/grpc
  local providers=()
  local p
  for p in ABSL CARES PROTOBUF RE2 SSL ZLIB; do providers+=("-DgRPC_${p}_PROVIDER=package"); done
  if [[ "$platform" == darwin_* ]]; then
    # Zig's macOS headers lack arpa/nameser.h; c-ares carries the same definitions.
    mkdir -p "$work/nameser/arpa"
    printf '#include <ares_nameser.h>\n' >"$work/nameser/arpa/nameser.h"
    cp "$work/src/c-ares/include/ares_nameser.h" "$work/nameser/"
    providers+=("-DCMAKE_CXX_FLAGS=-I$work/nameser" "-DCMAKE_C_FLAGS=-I$work/nameser")
  fi
  cross_cmake grpc "$src" "${providers[@]}" -DgRPC_PROTOBUF_PACKAGE_TYPE=CONFIG -DgRPC_BENCHMARK_PROVIDER=none \
    -DgRPC_INSTALL=ON \
    -DgRPC_BUILD_TESTS=OFF -DgRPC_BUILD_CODEGEN=OFF -DgRPC_BUILD_CSHARP_EXT=OFF \
    -DgRPC_BACKWARDS_COMPATIBILITY_MODE=OFF \
    -DCMAKE_PROJECT_INCLUDE="$root/cmake/cross/grpc-install-only.cmake" -DRUVO_GRPC_INSTALL="grpc++;grpc;gpr;address_sorting;upb"
  cross_cmake_build grpc grpc++
}

# libcurl: HTTP and HTTPS only, over OpenSSL, names resolved by the system
# (a thread around getaddrinfo), no CA path built in: the provider finds
# the trust store itself.
build_curl() {
  local flags=()
  if [[ "$platform" == darwin_* ]]; then
    flags+=("-DCMAKE_C_FLAGS=-I$root/cmake/cross/darwin"
            "-DCOREFOUNDATION_FRAMEWORK=$prefix/Frameworks/CoreFoundation.framework"
            "-DSYSTEMCONFIGURATION_FRAMEWORK=$prefix/Frameworks/SystemConfiguration.framework")
  fi
  cross_cmake curl "$work/src/curl" "${flags[@]}" -DCMAKE_POSITION_INDEPENDENT_CODE=ON \
    -DOPENSSL_USE_STATIC_LIBS=ON -DZLIB_USE_STATIC_LIBS=ON -DBUILD_CURL_EXE=OFF -DENABLE_MANUAL=OFF \
    -DHTTP_ONLY=ON -DCURL_USE_OPENSSL=ON -DCURL_USE_SCHANNEL=OFF -DCURL_USE_SECTRANSP=OFF \
    -DCURL_WINDOWS_SSPI=OFF -DENABLE_ARES=OFF -DENABLE_THREADED_RESOLVER=ON -DENABLE_UNIX_SOCKETS=OFF \
    -DCURL_USE_LIBSSH2=OFF -DCURL_USE_LIBSSH=OFF -DUSE_NGHTTP2=OFF -DCURL_ZSTD=OFF -DCURL_BROTLI=OFF \
    -DUSE_LIBIDN2=OFF -DUSE_WIN32_IDN=OFF -DCURL_USE_LIBPSL=OFF -DCURL_USE_GSSAPI=OFF -DUSE_LIBRTMP=OFF \
    -DCURL_DISABLE_LDAP=ON -DCURL_DISABLE_LDAPS=ON -DCURL_CA_BUNDLE=none -DCURL_CA_PATH=none \
    -DCURL_CA_FALLBACK=OFF -DCURL_DISABLE_OPENSSL_AUTO_LOAD_CONFIG=ON
  cross_cmake_build curl
}

# Debian's header-only libraries. nlohmann_json's CMake package is used as
# it is; msgpack's and utf8cpp's are written anew, since Debian's sit one
# folder deeper (lib/<triplet>/cmake) and msgpack's pulls in Boost, which
# the provider does without.
install_header_only() {
  local p f
  for p in "${header_packages[@]}"; do
    # The machine's own instance where multiarch installed another beside it.
    { dpkg-query -L "$p:$(dpkg --print-architecture)" 2>/dev/null || dpkg-query -L "$p"; } |
      grep '^/usr/include/.' | while read -r f; do
      [ -f "$f" ] || continue
      mkdir -p "$prefix/include/$(dirname "${f#/usr/include/}")"
      cp "$f" "$prefix/include/${f#/usr/include/}"
    done
  done
  mkdir -p "$prefix/share/cmake" "$prefix/lib/cmake/msgpackc-cxx" "$prefix/lib/cmake/utf8cpp"
  cp -r /usr/share/cmake/nlohmann_json "$prefix/share/cmake/"
  header_package msgpack-config.cmake msgpackc-cxx include \
    "MSGPACK_DEFAULT_API_VERSION=3;MSGPACK_NO_BOOST" >"$prefix/lib/cmake/msgpackc-cxx/msgpack-config.cmake"
  header_package utf8cppConfig.cmake utf8cpp include/utf8cpp "" >"$prefix/lib/cmake/utf8cpp/utf8cppConfig.cmake"
}
header_package() {  # $1: file, $2: target, $3: include folder, $4: compile definitions
  cat <<CM
# $1 of the cross-built prefix (scripts/lib/cross-recipes.sh): $2, headers only.
get_filename_component(_prefix "\${CMAKE_CURRENT_LIST_DIR}/../../.." ABSOLUTE)
if(NOT TARGET $2)
  add_library($2 INTERFACE IMPORTED)
  set_target_properties($2 PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "\${_prefix}/$3"
    INTERFACE_COMPILE_DEFINITIONS "$4")
endif()
CM
}

cross_build_all() {
  [[ "$platform" != darwin_* ]] || install_darwin_frameworks
  timed zlib build_zlib
  timed openssl build_openssl
  timed c-ares build_cares
  timed abseil build_abseil
  timed re2 build_re2
  timed protobuf build_protobuf
  timed grpc build_grpc
  timed curl build_curl
  install_header_only
}
