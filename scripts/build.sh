#!/usr/bin/env bash
# Installs the dependencies and builds the provider and its test tools,
# unoptimised with debug information (BUILD_TYPE changes that).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-Debug}" "$@"
cmake --build "$BUILD_DIR" -j"$(nproc)"
