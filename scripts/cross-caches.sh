#!/usr/bin/env bash
# Fills the machine's cache of cross-built dependencies (scripts/cross-deps.sh)
# for the platforms that lack one, as far as a deadline allows: the one-off
# work that lets a later run build and smoke-test every platform.
#
#   scripts/cross-caches.sh --until EPOCH_SECONDS
#
# A platform is built only when its estimated time (measured: about 10
# minutes on two cores when cold) still ends before the deadline; the
# others are named on stdout as "cross-caches: NOT BUILT: <platform>: <why>"
# and, under the test command, in $TEST_NOT_RUN. A build that fails fails
# the script: the cache recipes are part of what the run checks.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

if [ $# -ne 2 ] || [ "$1" != --until ] || ! [[ "$2" =~ ^[0-9]+$ ]]; then
  echo "usage: $0 --until EPOCH_SECONDS" >&2
  exit 2
fi
deadline=$2

missing=()
for p in windows_amd64 darwin_arm64 darwin_amd64; do
  ./scripts/cross-deps.sh --check "$p" >/dev/null 2>&1 || missing+=("$p")
done
[ "${#missing[@]}" -gt 0 ] || { echo "cross-caches: every platform's cache is warm"; exit 0; }

cores=$(nproc)
# gRPC's build scales with cores only so far: a floor keeps the estimate
# honest on a large machine.
estimate=$((1200 / cores + 120))
installed=0
for p in "${missing[@]}"; do
  now=$(date +%s)
  if [ $((now + estimate)) -gt "$deadline" ]; then
    why="its cache (about $((estimate / 60)) min on $cores cores) would not end before the run's time limit"
    echo "cross-caches: NOT BUILT: $p: $why"
    [ -z "${TEST_NOT_RUN:-}" ] || printf '%s\t%s\n' "$p dependency cache" "$why" >>"$TEST_NOT_RUN"
    continue
  fi
  if [ "$installed" = 0 ]; then ./scripts/install-deps.sh --cross && installed=1; fi
  ./scripts/cross-deps.sh "$p" >/dev/null
done
