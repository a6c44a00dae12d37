# Cross-compiles for windows_amd64 with Debian's MinGW-w64 toolchain (the
# POSIX-threads variant, whose libstdc++ has std::thread), against the
# dependencies scripts/cross-deps.sh builds into RUVO_CROSS_PREFIX. The
# executable links everything statically (libstdc++, libgcc, winpthreads
# included): it imports only Windows' own DLLs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_AR x86_64-w64-mingw32-ar CACHE FILEPATH "")
set(CMAKE_RANLIB x86_64-w64-mingw32-ranlib CACHE FILEPATH "")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(RUVO_CROSS_SYSROOT /usr/x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/cross/CrossCommon.cmake)
