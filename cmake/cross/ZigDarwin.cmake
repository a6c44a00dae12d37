# The darwin toolchain files' shared part: Zig's clang and libc++ for
# RUVO_DARWIN_PLATFORM (scripts/zig.sh makes the compiler wrappers, after
# checking the zig binary's hash), linking against the macOS 11 libSystem
# stubs Zig ships.
set(CMAKE_SYSTEM_NAME Darwin)
set(CMAKE_SYSTEM_VERSION 20)
execute_process(COMMAND ${CMAKE_CURRENT_LIST_DIR}/../../scripts/zig.sh --wrappers ${RUVO_DARWIN_PLATFORM}
  OUTPUT_VARIABLE zig_bin OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
set(CMAKE_C_COMPILER ${zig_bin}/cc)
set(CMAKE_CXX_COMPILER ${zig_bin}/c++)
set(CMAKE_AR ${zig_bin}/ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${zig_bin}/ranlib CACHE FILEPATH "")
# No Apple SDK here: CMake must not look for one or add -arch and -isysroot.
set(CMAKE_OSX_SYSROOT "" CACHE PATH "")
set(CMAKE_OSX_ARCHITECTURES "" CACHE STRING "")
set(CMAKE_OSX_DEPLOYMENT_TARGET "" CACHE STRING "")
set(RUVO_CROSS_SYSROOT "")
include(${CMAKE_CURRENT_LIST_DIR}/CrossCommon.cmake)
# The link stubs of the frameworks the libraries call (scripts/lib/cross-recipes.sh).
set(CMAKE_EXE_LINKER_FLAGS_INIT "-F${RUVO_CROSS_PREFIX}/Frameworks")
