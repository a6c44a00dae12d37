#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the tools need.
#   --bench  also what bench/run.sh's plot needs (not part of the test run)
set -euo pipefail

packages=(
  build-essential cmake pkg-config ninja-build
  libgrpc++-dev libprotobuf-dev protobuf-compiler protobuf-compiler-grpc
  libcurl4-openssl-dev libssl-dev libre2-dev nlohmann-json3-dev libmsgpack-cxx-dev libutfcpp-dev
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev
  curl unzip zip openssl gnupg
  clang libclang-rt-dev
)
if [ "${1:-}" = "--bench" ]; then packages+=(gnuplot-nox); fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
