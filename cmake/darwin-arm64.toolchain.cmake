# Cross-compiles for darwin_arm64 (macOS 11 or later) with Zig
# (cmake/cross/ZigDarwin.cmake), against the dependencies
# scripts/cross-deps.sh builds into RUVO_CROSS_PREFIX.
set(CMAKE_SYSTEM_PROCESSOR arm64)
set(RUVO_DARWIN_PLATFORM darwin_arm64)
include(${CMAKE_CURRENT_LIST_DIR}/cross/ZigDarwin.cmake)
