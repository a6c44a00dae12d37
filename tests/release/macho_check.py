#!/usr/bin/python3
"""Checks a macOS executable as far as a machine without macOS can.

    macho_check.py BINARY ARCH --min-os 11.0 --stub FILE [--stub FILE ...]
    macho_check.py --signature-only BINARY

ARCH is arm64 or x86_64. Checked: a 64-bit Mach-O executable (PIE) of that
architecture; a minimum macOS no later than --min-os; every dylib it loads
is one of the OS's (/usr/lib/libSystem.B.dylib, /System/Library/Frameworks)
and has a stub among the --stub files (text-based .tbd stubs, as Apple's
SDK and Zig ship them); every symbol it imports is bound to such a dylib
(no flat lookups) and exported by that dylib's stub for ARCH; and its code
signature, when it has one (arm64 must), verifies: the CodeDirectory's hash
of every page up to the signature and of each special slot. Prints what it
found; exits 1 naming every fault.
"""
import argparse
import hashlib
import struct
import sys

import yaml

CPU = {"x86_64": 0x01000007, "arm64": 0x0100000C}
MH_MAGIC_64, MH_EXECUTE, MH_PIE = 0xFEEDFACF, 2, 0x200000
LC_SYMTAB, LC_DYSYMTAB, LC_CODE_SIGNATURE, LC_BUILD_VERSION = 0x2, 0xB, 0x1D, 0x32
LC_VERSION_MIN_MACOSX = 0x24
DYLIB_COMMANDS = {0xC, 0x80000018, 0x8000001F, 0x20, 0x80000023}  # load, weak, reexport, lazy, upward
PLATFORM_MACOS = 1
CSMAGIC_EMBEDDED_SIGNATURE, CSMAGIC_CODEDIRECTORY = 0xFADE0CC0, 0xFADE0C02
CS_ADHOC = 0x2
HASHES = {1: hashlib.sha1, 2: hashlib.sha256}
ALLOWED_PREFIXES = ("/usr/lib/libSystem.B.dylib", "/System/Library/Frameworks/")


class Faults(list):
    def add(self, text):
        self.append(text)


def version_text(v):
    return f"{v >> 16}.{(v >> 8) & 0xFF}.{v & 0xFF}"


def parse_version(text):
    parts = [int(p) for p in text.split(".")] + [0, 0]
    return parts[0] << 16 | parts[1] << 8 | parts[2]


def load_commands(data):
    magic, cputype, _, filetype, ncmds, _, flags, _ = struct.unpack_from("<IiiIIIII", data, 0)
    if magic != MH_MAGIC_64:
        raise ValueError("not a 64-bit little-endian Mach-O file (no fat binaries)")
    commands, offset = [], 32
    for _ in range(ncmds):
        cmd, size = struct.unpack_from("<II", data, offset)
        commands.append((cmd, offset, size))
        offset += size
    return cputype, filetype, flags, commands


def dylibs_of(data, commands):
    names = []
    for cmd, offset, size in commands:
        if cmd in DYLIB_COMMANDS:
            name_offset = struct.unpack_from("<I", data, offset + 8)[0]
            raw = data[offset + name_offset:offset + size]
            names.append(raw.split(b"\0", 1)[0].decode())
    return names


def imported_symbols(data, commands):
    """(name, library ordinal) of every undefined external symbol."""
    symtab = next((o for c, o, _ in commands if c == LC_SYMTAB), None)
    dysymtab = next((o for c, o, _ in commands if c == LC_DYSYMTAB), None)
    if symtab is None or dysymtab is None:
        raise ValueError("no symbol table")
    symoff, _, stroff, _ = struct.unpack_from("<IIII", data, symtab + 8)
    iundef, nundef = struct.unpack_from("<II", data, dysymtab + 8 + 16)
    symbols = []
    for i in range(iundef, iundef + nundef):
        strx, _, _, desc, _ = struct.unpack_from("<IBBHQ", data, symoff + 16 * i)
        name = data[stroff + strx:data.index(b"\0", stroff + strx)].decode()
        symbols.append((name, (desc >> 8) & 0xFF))
    return symbols


def ignore_tags(loader, _suffix, node):
    return loader.construct_mapping(node, deep=True)


def stub_exports(paths, arch):
    """install name -> symbols its stub exports for arch (re-exported libraries' included)."""
    loader = yaml.SafeLoader
    loader.add_multi_constructor("!", ignore_tags)
    exports = {}
    target = f"{arch}-macos"
    for path in paths:
        with open(path, encoding="utf-8") as f:
            documents = [d for d in yaml.load_all(f, Loader=loader) if d]
        symbols = set()
        for document in documents:
            for section in ("exports", "reexports"):
                for entry in document.get(section, []):
                    if target not in entry.get("targets", []):
                        continue
                    for kind in ("symbols", "weak-symbols", "thread-local-symbols"):
                        symbols.update(entry.get(kind, []))
                    for kind, prefix in (("objc-classes", "_OBJC_CLASS_$_"), ("objc-eh-types", "_OBJC_EHTYPE_$_")):
                        symbols.update(prefix + c for c in entry.get(kind, []))
        exports[documents[0]["install-name"]] = symbols
    return exports


def check_signature(data, commands, faults):
    """Verifies the embedded code signature; returns a description, or None without one."""
    sig = next((o for c, o, _ in commands if c == LC_CODE_SIGNATURE), None)
    if sig is None:
        return None
    dataoff, datasize = struct.unpack_from("<II", data, sig + 8)
    blob = data[dataoff:dataoff + datasize]
    magic, _, count = struct.unpack_from(">III", blob, 0)
    if magic != CSMAGIC_EMBEDDED_SIGNATURE:
        faults.add("the code signature is no embedded signature")
        return "invalid"
    slots = dict(struct.unpack_from(">II", blob, 12 + 8 * i) for i in range(count))
    if 0 not in slots:
        faults.add("the code signature has no CodeDirectory")
        return "invalid"
    cd = slots[0]
    (cd_magic, cd_length, version, flags, hash_offset, ident_offset, n_special, n_code, code_limit,
     hash_size, hash_type, _, page_shift) = struct.unpack_from(">IIIIIIIIIBBBB", blob, cd)
    if cd_magic != CSMAGIC_CODEDIRECTORY or hash_type not in HASHES:
        faults.add("the CodeDirectory is malformed or uses an unknown hash")
        return "invalid"
    digest = HASHES[hash_type]
    if digest().digest_size != hash_size:
        faults.add("the CodeDirectory's hash size does not match its hash type")
        return "invalid"
    if code_limit != dataoff:
        faults.add(f"the signature covers {code_limit} bytes, not all {dataoff} before it")
    page = 1 << page_shift if page_shift else code_limit
    if n_code != (code_limit + page - 1) // page:
        faults.add(f"the CodeDirectory has {n_code} page hashes for {code_limit} bytes")
    bad_pages = []
    for i in range(n_code):
        start = cd + hash_offset + i * hash_size
        if digest(data[i * page:min((i + 1) * page, code_limit)]).digest() != blob[start:start + hash_size]:
            bad_pages.append(i)
    if bad_pages:
        faults.add(f"{len(bad_pages)} of {n_code} page hashes do not match (first: page {bad_pages[0]})")
    for special in range(1, n_special + 1):
        start = cd + hash_offset - special * hash_size
        stored = blob[start:start + hash_size]
        if special in slots:
            other = slots[special]
            length = struct.unpack_from(">I", blob, other + 4)[0]
            expected = digest(blob[other:other + length]).digest()
        else:
            expected = bytes(hash_size)
        if stored != expected:
            faults.add(f"the hash of special slot {special} does not match")
    identifier = blob[cd + ident_offset:blob.index(b"\0", cd + ident_offset)].decode()
    kind = "ad hoc" if flags & CS_ADHOC else "with a certificate"
    return (f"signed {kind} as {identifier!r}: {n_code} page hashes ({digest().name}, "
            f"{page} bytes a page) and {n_special} special slots verified"
            if not faults else "does not verify")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary")
    parser.add_argument("arch", nargs="?", choices=sorted(CPU))
    parser.add_argument("--min-os")
    parser.add_argument("--stub", action="append", default=[])
    parser.add_argument("--signature-only", action="store_true")
    args = parser.parse_args()
    with open(args.binary, "rb") as f:
        data = f.read()
    faults = Faults()
    try:
        cputype, filetype, flags, commands = load_commands(data)
    except (ValueError, struct.error) as e:
        print(f"macho: FAIL: {args.binary}: {e}", file=sys.stderr)
        return 1
    signature = check_signature(data, commands, faults)
    if args.signature_only:
        if signature is None:
            faults.add("no code signature")
        else:
            print(f"macho: signature {signature}")
        return report(faults)
    if not args.arch or not args.min_os:
        parser.error("ARCH and --min-os are needed")

    if cputype != CPU[args.arch]:
        faults.add(f"CPU type {cputype:#x}, not {args.arch}")
    if filetype != MH_EXECUTE or not flags & MH_PIE:
        faults.add("not a position-independent executable")
    builds = [struct.unpack_from("<II", data, o + 8) for c, o, _ in commands if c == LC_BUILD_VERSION]
    builds += [(PLATFORM_MACOS, struct.unpack_from("<I", data, o + 8)[0])
               for c, o, _ in commands if c == LC_VERSION_MIN_MACOSX]
    if len(builds) != 1 or builds[0][0] != PLATFORM_MACOS:
        faults.add(f"no single macOS build version: {builds}")
        minos = None
    else:
        minos = builds[0][1]
        if minos > parse_version(args.min_os):
            faults.add(f"needs macOS {version_text(minos)}, later than {args.min_os}")

    dylibs = dylibs_of(data, commands)
    stubs = stub_exports(args.stub, args.arch)
    for name in dylibs:
        if not name.startswith(ALLOWED_PREFIXES):
            faults.add(f"loads {name}, which is not part of macOS")
        elif name not in stubs:
            faults.add(f"loads {name}, of which no stub was given")

    symbols = imported_symbols(data, commands)
    missing = []
    for name, ordinal in symbols:
        if ordinal == 0 or ordinal > len(dylibs):
            faults.add(f"{name} is not bound to one of its dylibs (ordinal {ordinal})")
        elif name not in stubs.get(dylibs[ordinal - 1], set()):
            missing.append(f"{name} ({dylibs[ordinal - 1]})")
    if missing:
        faults.add(f"{len(missing)} imported symbols are missing from the stubs: {', '.join(missing[:20])}")
    if args.arch == "arm64" and signature is None:
        faults.add("no code signature: macOS on arm64 runs only signed code")

    print(f"macho: {args.arch} executable, minimum macOS {version_text(minos) if minos else '?'}")
    print(f"macho: loads {', '.join(dylibs)}")
    print(f"macho: {len(symbols)} imported symbols, each found in its dylib's stub"
          if not missing else f"macho: {len(missing)} of {len(symbols)} imported symbols not in the stubs")
    print(f"macho: signature {signature}" if signature else "macho: no code signature")
    return report(faults)


def report(faults):
    for fault in faults:
        print(f"macho: FAIL: {fault}", file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
