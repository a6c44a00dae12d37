#!/usr/bin/env bash
# Lists the functions the plugin runs from exec to its handshake line, as
# valgrind's callgrind sees them, into cmake/startup_order.txt. The release
# link places them first (cmake/StaticLink.cmake): the kernel maps 64 KB of
# the executable around each page a start touches, so code run at start that
# lies scattered over the binary makes most of its 11 MB resident, and
# packed it makes a third of that.
#
#   scripts/startup-order.sh BINARY
#
# BINARY is an unstripped -DRUVO_STATIC=ON build (RELEASE_BUILD_DIR's
# linux_amd64/provider/terraform-provider-ruvo after scripts/platforms.sh).
# Rerun it when the start-up path changes; a name the list holds that the
# binary lacks is skipped, and a function run at start that the list lacks
# only lies elsewhere.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
binary=$(realpath "$1")
for tool in valgrind callgrind_control openssl; do
  command -v "$tool" >/dev/null || { echo "startup-order: $tool is missing" >&2; exit 1; }
done

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# Terraform's environment for a plugin, a client certificate included, so
# that the mutual-TLS start is the one measured.
openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-521 -nodes -days 1 -subj /CN=localhost \
  -keyout "$scratch/key.pem" -out "$scratch/cert.pem" 2>/dev/null
cookie=$(sed -n 's/^ *"\([0-9a-f]\{64\}\)";$/\1/p' "$root/framework/plugin/handshake.h")

# The profile is dumped once the handshake line is out and the plugin waits
# for its first call.
env -i PATH="$PATH" TF_PLUGIN_MAGIC_COOKIE="$cookie" PLUGIN_PROTOCOL_VERSIONS=5,6 \
  PLUGIN_CLIENT_CERT="$(cat "$scratch/cert.pem")" \
  valgrind --tool=callgrind --callgrind-out-file="$scratch/profile" --dump-instr=no --demangle=no \
  "$binary" >"$scratch/handshake" 2>"$scratch/valgrind.log" &
plugin=$!
for _ in $(seq 600); do
  grep -qs '|grpc|' "$scratch/handshake" && break
  kill -0 "$plugin" 2>/dev/null || { cat "$scratch/valgrind.log" >&2; exit 1; }
  sleep 0.1
done
sleep 0.5
callgrind_control --dump "$plugin" >/dev/null 2>&1
for _ in $(seq 100); do [[ -s $scratch/profile.1 ]] && break; sleep 0.1; done
kill "$plugin"
wait "$plugin" || true

# Function names of the first dump, without callgrind's recursion marks
# ("name'2") and its names for code outside any function.
grep -ho '^c\?fn=([0-9]*) .*' "$scratch/profile".1 | sed "s/^c\?fn=([0-9]*) //; s/'[0-9]*\$//" |
  grep -v -e '^0x' -e ' ' | LC_ALL=C sort -u >"$root/cmake/startup_order.txt"
echo "startup-order: $(wc -l <"$root/cmake/startup_order.txt") functions in cmake/startup_order.txt"
