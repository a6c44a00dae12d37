# shellcheck shell=bash
# What Zig (scripts/zig.sh) puts into a darwin binary besides the link's own
# inputs, for the release's link facts (scripts/release-notices.py says the
# format). Zig builds three runtime libraries into its cache and links them
# into every C++ program: LLVM's libc++ and libc++abi (their headers are
# compiled in as well) and its own compiler_rt, whose math functions (exp2,
# log2, ceil, trunc among those the provider takes) are ported from musl,
# under musl's copyright (MIT) as well as Zig's. macOS's libSystem supplies
# the unwinder (the binary imports _Unwind_* from it): Zig links no libunwind
# for macOS.

# The toolchain file's lines: Zig's C++ library headers, and each of its
# runtime archives among the link's inputs. An archive of Zig's cache that
# is none of these gets no line, and then fails the making of the notices
# as any file of unknown origin does.
zig_toolchain_facts() {  # stdin: the link's input files, one a line
  local zig home lib version origin llvm input
  zig=$(scripts/zig.sh --path)
  home=$(dirname "$zig") lib=$(dirname "$zig")/lib
  version=$("$zig" version)
  origin="Zig $version, npm $(jq -r '.name + "@" + .version' "$home/package.json")"
  # libc++abi comes from the same LLVM release: Zig takes the two together.
  llvm=$(sed -n 's/^# *define _LIBCPP_VERSION \([0-9]*\)$/\1/p' "$lib/libcxx/include/__config")
  [ -n "$llvm" ] || { echo "zig-runtime: no _LIBCPP_VERSION in $lib/libcxx/include/__config" >&2; return 1; }
  llvm=$((llvm / 10000)).$((llvm / 100 % 100)).$((llvm % 100))
  local -A line=(
    [libc++.a]="libc++	$llvm	Apache-2.0 WITH LLVM-exception	$home	lib/libcxx/LICENSE.TXT	$origin"
    [libc++abi.a]="libc++abi	$llvm	Apache-2.0 WITH LLVM-exception	$home	lib/libcxxabi/LICENSE.TXT	$origin"
    [libcompiler_rt.a]="compiler_rt	$version	MIT	$home	LICENSE,lib/libc/musl/COPYRIGHT	$origin")
  printf '%s\t%s\n' "$lib/libcxx" "${line[libc++.a]}" "$lib/libcxxabi" "${line[libc++abi.a]}"
  while read -r input; do
    [[ "$input" == */zig-cache/o/*/* && -n "${line[${input##*/}]:-}" ]] || continue
    printf '%s\t%s\n' "$input" "${line[${input##*/}]}"
  done
}

# The own file's system lines: the macOS C library's headers, for the
# libSystem the binary loads from the OS, and clang's freestanding headers
# (stddef.h, stdint.h, ...), which Zig ships.
zig_system_dirs() {
  local lib; lib=$(dirname "$(scripts/zig.sh --path)")/lib
  printf 'system %s\n' "$lib/libc/include" "$lib/include"
}
