# Static linking of the provider's dependencies for release builds.
#
# Debian's CMake packages (gRPC, abseil, c-ares, ...) import their shared
# libraries; every one of them also ships the archive beside it. A release
# binary must run where none of those packages is installed, and where no C
# library is (containers on Alpine's musl, distroless images), so the
# imported shared libraries are swapped for their archives and the
# executable is linked fully static, glibc, libstdc++ and libgcc included.
# Nothing in it may need glibc's NSS modules, which a static program cannot
# load: its libcurl resolves names with c-ares, and gRPC only binds to
# numeric loopback addresses.

# Archives first for every find_library() that follows (FindOpenSSL, FindZLIB,
# pkg-config modules, FindProtobuf).
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
set(OPENSSL_USE_STATIC_LIBS ON)
set(ZLIB_USE_STATIC_LIBS ON)

# glibc's libraries, left to the linker as -l flags (it takes their
# archives, since the link is static).
set(RUVO_SYSTEM_LIBRARIES m rt dl pthread c atomic)

# Points every imported library target defined so far in this directory at
# the archive that sits next to its shared library, and turns the -l flags in
# their link interfaces (gRPC names RE2 as -lre2) into archives. Fails when
# an imported shared library has no archive, so a release can never silently
# link one.
function(ruvo_use_static_imports)
  get_property(targets DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} PROPERTY IMPORTED_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
    if(interface)
      set(rewritten "")
      foreach(item IN LISTS interface)
        if(item MATCHES "^-l(.+)$" AND NOT CMAKE_MATCH_1 IN_LIST RUVO_SYSTEM_LIBRARIES)
          set(name ${CMAKE_MATCH_1})
          find_library(RUVO_STATIC_${name} NAMES lib${name}.a)
          if(NOT RUVO_STATIC_${name})
            message(FATAL_ERROR "RUVO_STATIC: ${target} links ${item}, which has no static archive")
          endif()
          set(item ${RUVO_STATIC_${name}})
        endif()
        list(APPEND rewritten "${item}")
      endforeach()
      set_target_properties(${target} PROPERTIES INTERFACE_LINK_LIBRARIES "${rewritten}")
    endif()
    get_target_property(type ${target} TYPE)
    if(NOT type STREQUAL "SHARED_LIBRARY" AND NOT type STREQUAL "UNKNOWN_LIBRARY")
      continue()
    endif()
    get_target_property(configs ${target} IMPORTED_CONFIGURATIONS)
    set(suffixes "")
    if(configs)
      foreach(config IN LISTS configs)
        string(TOUPPER "_${config}" suffix)
        list(APPEND suffixes ${suffix})
      endforeach()
    endif()
    foreach(suffix "" ${suffixes})
      get_target_property(location ${target} IMPORTED_LOCATION${suffix})
      if(NOT location OR NOT location MATCHES "\\.so(\\.[0-9]+)*$")
        continue()
      endif()
      string(REGEX REPLACE "\\.so(\\.[0-9]+)*$" ".a" archive "${location}")
      if(NOT EXISTS "${archive}")
        message(FATAL_ERROR "RUVO_STATIC: ${target} has no static archive (${archive})")
      endif()
      set_target_properties(${target} PROPERTIES IMPORTED_LOCATION${suffix} "${archive}")
    endforeach()
  endforeach()
endfunction()

# Link options of the released executable: fully static, and not position
# independent, as Go links Terraform plugins: a PIE of this size spends 2 to 3 ms of every start
# (Terraform starts a plugin several times a command) and 1 MB of memory in
# its 40,000 load-time relocations. Sections nothing refers to are dropped:
# the archives' code that the provider never calls still sat in the pages
# the kernel maps around every page a start touches (0.9 MB of peak memory).
# For the same reason lld places the code a start runs first, packed
# (cmake/startup_order.txt, made by scripts/startup-order.sh): scattered over
# the archives it made 8.2 MB of the 11 MB of code resident at the handshake,
# packed 4.7 MB. The prefixes keep GNU ld's grouping of hot, unlikely and
# start-up code. GCC looks for ld.lld on its own program path, which a cross
# compiler's lacks: it gets a directory holding nothing else.
# The link map (<target>.map) records every archive member and object the
# binary holds: the release's third-party notices and SBOM are made from it
# (scripts/release-notices.py). curl_version is kept, though the provider
# never calls it, so that the binary carries libcurl's version string for
# release.sh --verify to compare with the SBOM, as it does OpenSSL's.
#
# Windows and macOS builds (cross-compiled against scripts/cross-deps.sh's
# archives) take another linker: on Windows everything but the system's
# DLLs is linked in, libstdc++, libgcc and winpthreads included, and GNU
# ld's map lists the files it read; macOS has no static C library, so
# libSystem stays the one dynamic library (and CoreFoundation, for Abseil's
# time zone). Zig's linker writes no map: the line it prints of itself, kept
# in <target>.link by a link launcher, names what it read. There zlib's
# inflate_copyright is kept too, which the dead stripping drops otherwise,
# so that the binary carries zlib's version as the others do.
function(ruvo_link_statically target)
  if(WIN32)
    target_link_options(${target} PRIVATE -static -Wl,--gc-sections
      -Wl,-Map=${CMAKE_CURRENT_BINARY_DIR}/${target}.map -Wl,--undefined=curl_version)
    return()
  elseif(APPLE)
    target_link_options(${target} PRIVATE -Wl,-dead_strip -Wl,-u,_curl_version -Wl,-u,_inflate_copyright)
    set_target_properties(${target} PROPERTIES CXX_LINKER_LAUNCHER
      "${PROJECT_SOURCE_DIR}/scripts/lib/zig-link-line.sh;${CMAKE_CURRENT_BINARY_DIR}/${target}.link")
    return()
  endif()
  find_program(RUVO_LLD NAMES ld.lld REQUIRED)
  set(lld_dir ${CMAKE_BINARY_DIR}/lld)
  file(MAKE_DIRECTORY ${lld_dir})
  file(CREATE_LINK ${RUVO_LLD} ${lld_dir}/ld.lld SYMBOLIC)
  target_link_options(${target} PRIVATE -static -no-pie -Wl,--gc-sections -fuse-ld=lld -B${lld_dir}/
    -Wl,--symbol-ordering-file=${PROJECT_SOURCE_DIR}/cmake/startup_order.txt
    -Wl,--no-warn-symbol-ordering -Wl,-z,keep-text-section-prefix
    -Wl,-Map=${CMAKE_CURRENT_BINARY_DIR}/${target}.map -Wl,--undefined=curl_version)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS
    ${PROJECT_SOURCE_DIR}/cmake/startup_order.txt)
endfunction()
