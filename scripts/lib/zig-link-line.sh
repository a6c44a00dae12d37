#!/bin/sh
# The darwin builds' link launcher (cmake/StaticLink.cmake):
#
#   zig-link-line.sh RECORD LINK-COMMAND...
#
# runs the link verbosely and keeps the line Zig's Mach-O linker prints of
# itself ("zig ld ...") in RECORD. That linker writes no map; its line names
# every object and archive it reads, Zig's own runtime libraries included,
# which is what the release's notices are made from
# (scripts/release-notices.py zig-link-inputs). The rest of the link's
# output passes through.
set -eu
record=$1
shift
rc=0
"$@" -v 2>"$record.log" || rc=$?
grep -v '^zig ld ' "$record.log" >&2 || true
[ "$rc" = 0 ] || exit "$rc"
grep '^zig ld ' "$record.log" >"$record" || { echo "zig-link-line: the link printed no 'zig ld' line" >&2; exit 1; }
rm -f "$record.log"
