# The part every cross toolchain file shares: libraries, headers, CMake and
# pkg-config packages come only from the cross-built prefix
# (RUVO_CROSS_PREFIX, made by scripts/cross-deps.sh) and the toolchain's own
# sysroot, never from this machine's /usr; programs (protoc,
# grpc_cpp_plugin) only from this machine.
if(NOT RUVO_CROSS_PREFIX AND DEFINED ENV{RUVO_CROSS_PREFIX})
  set(RUVO_CROSS_PREFIX $ENV{RUVO_CROSS_PREFIX})
endif()
if(NOT RUVO_CROSS_PREFIX)
  message(FATAL_ERROR "RUVO_CROSS_PREFIX must name the prefix scripts/cross-deps.sh built")
endif()
# try_compile() projects read this file again: hand them the prefix.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES RUVO_CROSS_PREFIX)
set(ENV{RUVO_CROSS_PREFIX} ${RUVO_CROSS_PREFIX})

set(CMAKE_FIND_ROOT_PATH ${RUVO_CROSS_PREFIX} ${RUVO_CROSS_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
set(OPENSSL_ROOT_DIR ${RUVO_CROSS_PREFIX})
set(OPENSSL_USE_STATIC_LIBS ON)

set(ENV{PKG_CONFIG_LIBDIR} ${RUVO_CROSS_PREFIX}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
