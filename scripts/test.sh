#!/usr/bin/env bash
# Installs the dependencies, builds everything and runs every test: unit
# tests and end-to-end tests with the real terraform binary.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh "$@"
ctest --test-dir "${BUILD_DIR:-build}" --output-on-failure -j"$(nproc)"
