#!/usr/bin/python3
"""The third-party notices and the SBOM of one platform's release binary.

  release-notices.py link-inputs MAP BASE
      prints the input files of an lld link map (-Wl,-Map), one a line,
      relative paths taken from BASE (the link's working directory)
  release-notices.py zig-link-inputs LINE BASE
      the same from the line Zig's Mach-O linker prints of itself ("zig ld
      ...", scripts/lib/zig-link-line.sh keeps it; that linker writes no
      map): every object and archive it names, Zig's own runtime libraries
      included; the libraries it names by -l and -framework must be the
      system's own
  release-notices.py generate --facts DIR --platform P --binary BIN --version V
                              --notices OUT --sbom OUT
      writes the notices file and the CycloneDX 1.5 SBOM of BIN
  release-notices.py verify --platform P --binary BIN --version V
                            --notices FILE --sbom FILE
      checks an SBOM against its schema, the notices against the SBOM, and
      both against the library versions BIN itself carries
  release-notices.py notice-sources --facts DIR --platform P
      prints SOURCE=VERSION of each Debian source package that generate
      needs in the facts' debian-sources: those of the Apache-2.0 packages

A platform's link facts (DIR) are what its build knows of the binary:
  link-inputs    every file the link read (archives, objects), one a line;
                 "archive(member)" and relative paths (to the link's
                 directory, given as "base DIR" in the file "own") are taken
  headers        optional: every header the compiler read, one a line;
                 header-only libraries enter the binary this way
  own            lines "base DIR" (where relative inputs are), "own DIR":
                 files under an own DIR are the provider's (MPL-2.0, LICENSE),
                 and "system DIR": headers of the target system itself (the
                 C library of an OS that the binary loads at run time, the
                 compiler's freestanding headers), which enter no component
  toolchain      optional: lines "PATH<TAB>NAME<TAB>VERSION<TAB>LICENCE<TAB>
                 HOME<TAB>LICENCE-FILES<TAB>ORIGIN": the files at or under
                 PATH are the toolchain runtime component NAME (a library
                 the compiler itself links in, such as its C++ library),
                 under the SPDX expression LICENCE, whose text and copyright
                 notices are in LICENCE-FILES (comma-separated, relative to
                 HOME, where the toolchain package is installed: its own,
                 then those of code it took from elsewhere), from the
                 toolchain package ORIGIN
  source-built   optional: lines "PREFIX<TAB>TREE": files under PREFIX were
                 built by the release from the unpacked Debian source
                 package at TREE (its debian/changelog and debian/copyright)
  debian-sources optional: lines "SOURCE<TAB>DIR": DIR holds Debian's source
                 package SOURCE as apt-get source --download-only leaves it
                 (scripts/debian-source.sh); the NOTICE files that the
                 Apache License (4(d)) requires to go with a binary are read
                 from its upstream tarballs, or from a source-built TREE
Every other file must belong to an installed Debian package of the
platform's architecture (or "all") with a copyright file; anything else, a
copyright file without notices, or a common licence it names that is not
on this machine, or an Apache-2.0 package whose source is not at hand, fails
the generation: no component enters a release without its notice.

Uses Debian's python3-jsonschema (scripts/install-deps.sh installs it) and
the schema vendored in scripts/sbom-schema.
"""

import argparse
import collections
import functools
import hashlib
import json
import os
import re
import subprocess
import sys
import tarfile
import textwrap
import uuid
from datetime import datetime, timezone

HERE = os.path.dirname(os.path.abspath(__file__))
SCHEMA_DIR = os.path.join(HERE, "sbom-schema")
COMMON_LICENSES = "/usr/share/common-licenses"
DEP5_FORMAT = re.compile(r"^Format:\s*https?://www\.debian\.org/doc/packaging-manuals/copyright-format/")
BANNER = "=" * 76

# Licences of the packages whose copyright file is not machine-readable
# (DEP-5), by Debian source package: the licence of what a static link
# takes from them.
FREE_FORM_LICENSES = {
    "glibc": "LGPL-2.1-or-later",
    "gcc-12": "GPL-3.0-or-later WITH GCC-exception-3.1",
    "gcc-12-cross": "GPL-3.0-or-later WITH GCC-exception-3.1",
    "gcc-mingw-w64": "GPL-3.0-or-later WITH GCC-exception-3.1",
    "cross-toolchain-base": "LGPL-2.1-or-later",
    "c-ares": "MIT",
}

# Debian source packages of the GNU C Library: Debian's own, and the cross
# toolchain's copy.
LIBC_SOURCES = {"glibc", "cross-toolchain-base"}

# Version strings a library compiles into the binary, by Debian source
# package: what verify compares with the SBOM.
VERSION_PROBES = {
    "openssl": re.compile(rb"OpenSSL (\d+\.\d+\.\d+[a-z]?) +\d{1,2} [A-Z][a-z]{2} \d{4}"),
    "curl": re.compile(rb"libcurl/(\d+\.\d+\.\d+)"),
    "zlib": re.compile(rb" (?:in|de)flate (\d+\.\d+\.\d+(?:\.\d+)?) Copyright"),
}

# Code that a toolchain runtime component leaves in any binary it is linked
# into, stripped or not, by component name: what verify checks the SBOM's
# toolchain components against.
PRESENCE_PROBES = {
    # The type names of classes libc++ defines out of line (under its
    # std::__1 namespace): locale::facet, ios_base::failure.
    "libc++": (re.compile(rb"NSt3__1(6locale5facet|8ios_base7failure)E\0"), "its type names under std::__1"),
    # The prefix of libc++abi's messages before it aborts.
    "libc++abi": (re.compile(rb"libc\+\+abi: \0"), 'its message prefix "libc++abi: "'),
}

# The LGPL's terms for a static link of the GNU C Library: how they are met.
GLIBC_TERMS = """\
This binary links the GNU C Library statically. The GNU C Library is
licensed under the GNU Lesser General Public License, version 2.1 or later
(its text is below). Section 6 of that licence is met as follows:

- The work that uses the Library, terraform-provider-ruvo, is free software
  (Mozilla Public License 2.0, in LICENSE beside this file). Its complete
  source code is published with this release: the GitHub release of this
  version links the source archive of the tagged commit, the commit that
  `terraform-provider-ruvo --version` prints.
- To relink it with a modified GNU C Library: on Debian 12, build and install
  the modified library as the package {libc_package}, then run
  `scripts/platforms.sh --no-smoke v{version}` from that source. It compiles
  the provider's object files and links them statically against the
  installed library; build-release/{platform}/terraform-provider-ruvo is the
  result.
- The source code of the GNU C Library linked here is in Debian's source
  packages, which Debian keeps available (`apt-get source`, and
  https://snapshot.debian.org/package/<source>/<version>/):
{libc_sources}
"""

GCC_TERMS = """\
libstdc++ and libgcc are licensed under the GNU General Public License 3 or
later with the GCC Runtime Library Exception 3.1; this binary was compiled
by GCC, an eligible compilation process under that exception, which allows
its distribution under terms of the distributor's choice.
"""


class Failure(Exception):
    pass


def debian_architecture(platform):
    """The Debian architecture whose packages a platform's link took."""
    arch = {"linux_amd64": "amd64", "linux_arm64": "arm64"}.get(platform)
    if arch:
        return arch
    # Other targets link archives of packages of the build machine's own
    # architecture (cross toolchains and what was built with them).
    return subprocess.run(["dpkg", "--print-architecture"], check=True,
                          capture_output=True, text=True).stdout.strip()


def upstream_version(debian_version):
    """The upstream part of a Debian version, without a repack suffix."""
    v = re.sub(r"^\d+:", "", debian_version)
    v = re.sub(r"-[^-]*$", "", v)
    return re.sub(r"([+~.](dfsg|ds|repack)\d*)+$", "", v)


def purl_escape(s):
    return s.replace("%", "%25").replace("+", "%2B").replace(":", "%3A")


# --- link facts -------------------------------------------------------------

def strip_member(path):
    """archive.a(member.o) -> archive.a"""
    return re.sub(r"\([^()]*\)$", "", path)


def map_inputs(map_file, base):
    """The input files of an lld map, in order of their first section."""
    # Input-section lines: four numbers, then the file:(section) indented by 8.
    line_re = re.compile(r"^\s*[0-9a-f]+\s+[0-9a-f]+\s+[0-9a-f]+\s+\d+ {9}(\S.*?):\(")
    seen = {}
    with open(map_file, errors="replace") as f:
        for line in f:
            m = line_re.match(line)
            if not m or m.group(1).startswith("<internal>"):
                continue
            path = os.path.normpath(os.path.join(base, strip_member(m.group(1))))
            seen.setdefault(path, None)
    return list(seen)


# The options of Zig's Mach-O linker line that take the next word; other
# words that are no option are its inputs.
ZIG_LD_VALUE_OPTIONS = {"-o", "-e", "-u", "-rpath", "-install_name", "-headerpad", "-stack_size",
                        "-pagezero_size", "-current_version", "-compatibility_version", "-syslibroot",
                        "-framework", "-weak_framework", "-needed_framework"}
# What a darwin link may name without its file: libSystem (of which libc,
# libm, libpthread and libdl are parts) and the system frameworks the
# dependencies call, all loaded from macOS at run time.
MACOS_LIBRARIES = {"System", "c", "m", "pthread", "dl"}
MACOS_FRAMEWORKS = {"CoreFoundation", "SystemConfiguration", "Security"}


def zig_line_inputs(line_file, base):
    """The objects and archives of the line Zig's Mach-O linker prints of
    itself, in their order; fails on anything it cannot place."""
    with open(line_file) as f:
        words = f.read().split()
    if words[:2] != ["zig", "ld"]:
        raise Failure(f"{line_file} holds no 'zig ld' line")
    inputs = {}
    i = 2
    while i < len(words):
        word = words[i]
        value = words[i + 1] if i + 1 < len(words) else None
        i += 1
        if word in ZIG_LD_VALUE_OPTIONS:
            if value is None:
                raise Failure(f"{line_file}: {word} without its value")
            i += 1
            if word.endswith("framework") and value not in MACOS_FRAMEWORKS:
                raise Failure(f"{line_file}: the link takes the framework {value}, "
                              "which is no system framework the notices may leave out")
            continue
        library = re.fullmatch(r"-(?:needed-|weak-|reexport-)?l(.+)", word)
        if library:
            if library.group(1) not in MACOS_LIBRARIES:
                raise Failure(f"{line_file}: the link takes {word}, which is no part of libSystem: "
                              "its file is unknown")
            continue
        if word.startswith("-"):
            continue
        if not re.search(r"\.(o|a)$", word):
            raise Failure(f"{line_file}: {word} is no object or archive")
        inputs.setdefault(os.path.normpath(os.path.join(base, word)), None)
    return list(inputs)


def read_lines(path, required=True):
    if not os.path.exists(path):
        if required:
            raise Failure(f"{path} is missing")
        return []
    with open(path) as f:
        return [line.rstrip("\n") for line in f if line.strip()]


def load_facts(facts_dir):
    base = None
    own, system = [], []
    for line in read_lines(os.path.join(facts_dir, "own")):
        kind, _, path = line.partition(" ")
        if kind == "base":
            base = path
        elif kind in ("own", "system"):
            (own if kind == "own" else system).append(os.path.normpath(path))
        else:
            raise Failure(f"{facts_dir}/own: unknown line {line!r}")
    if base is None:
        raise Failure(f"{facts_dir}/own names no base directory")

    def absolute(path):
        return os.path.normpath(os.path.join(base, strip_member(path)))

    inputs = list(dict.fromkeys(absolute(p) for p in read_lines(os.path.join(facts_dir, "link-inputs"))))
    headers = list(dict.fromkeys(absolute(p) for p in read_lines(os.path.join(facts_dir, "headers"), False)))
    built = [(os.path.normpath(prefix), tree) for prefix, tree in tab_pairs(facts_dir, "source-built")]
    toolchain = [(os.path.normpath(path), ToolchainRuntime(*fields))
                 for path, *fields in tab_fields(facts_dir, "toolchain", 7)]
    return inputs, headers, own, system, built, toolchain


def tab_fields(facts_dir, name, count):
    rows = []
    for line in read_lines(os.path.join(facts_dir, name), False):
        fields = line.split("\t")
        if len(fields) != count or not all(fields):
            raise Failure(f"{facts_dir}/{name}: expected {count} fields apart by tabs, got {line!r}")
        rows.append(fields)
    return rows


def tab_pairs(facts_dir, name):
    return [tuple(fields) for fields in tab_fields(facts_dir, name, 2)]


def relative_name(path, prefix):
    """A file's name below the prefix that covers it: the prefix itself or a
    directory of it."""
    return os.path.basename(path) if path == prefix else os.path.relpath(path, prefix)


def under(path, directory):
    return path == directory or path.startswith(directory.rstrip("/") + "/")


# --- Debian packages ----------------------------------------------------------

def owning_packages(paths):
    """{path: ["pkg:arch" or "pkg", ...]} from dpkg's database."""
    owners = {}
    if not paths:
        return owners
    # dpkg knows files of the merged /usr by the names they were packaged under.
    aliases = {}
    for p in paths:
        aliases[p] = p
        if p.startswith("/usr/lib/") or p.startswith("/usr/lib64/"):
            aliases[p[4:]] = p
    out = subprocess.run(["dpkg-query", "-S", *aliases], capture_output=True, text=True).stdout
    for line in out.splitlines():
        pkgs, sep, path = line.partition(": ")
        if sep and path in aliases:
            owners.setdefault(aliases[path], []).extend(p.strip() for p in pkgs.split(","))
    return owners


@functools.lru_cache(maxsize=None)
def package_fields(pkg):
    fmt = "${binary:Package}\t${Version}\t${Architecture}\t${source:Package}\t${source:Version}\t${Maintainer}\t${Homepage}\n"
    out = subprocess.run(["dpkg-query", "-W", "-f", fmt, pkg], capture_output=True, text=True)
    rows = [line.split("\t") for line in out.stdout.splitlines() if line]
    return rows[0] if out.returncode == 0 and len(rows) == 1 else None


def choose_package(path, candidates, arch):
    """The installed package of the platform's architecture that owns path."""
    found = []
    for candidate in dict.fromkeys(candidates):
        fields = package_fields(candidate)
        if fields and fields[2] in (arch, "all"):
            found.append(fields)
    names = {f[0] for f in found}
    if len(names) != 1:
        raise Failure(f"{path}: owned by {', '.join(candidates)}, none (or more than one) of them "
                      f"an installed {arch} or all package")
    return found[0]


def debian_copyright_file(package):
    name = package.split(":")[0]
    path = f"/usr/share/doc/{name}/copyright"
    if not os.path.isfile(path):
        raise Failure(f"{package} has no copyright file ({path}): its notice is unknown")
    return path


# --- licences ---------------------------------------------------------------

def spdx_ids():
    with open(os.path.join(SCHEMA_DIR, "spdx.schema.json")) as f:
        return {i.lower(): i for i in json.load(f)["enum"]}


def spdx_id(debian_name, ids):
    """The SPDX ID of a Debian licence short name, or None."""
    name = debian_name.strip()
    aliases = {"expat": "MIT", "zlib": "Zlib", "public-domain": None}
    if name.lower() in aliases:
        return aliases[name.lower()]
    later = name.endswith("+")
    base = name.rstrip("+")
    m = re.fullmatch(r"(A?L?GPL)-(\d)(?:\.(\d))?", base, re.IGNORECASE)
    if m:
        base = f"{m.group(1).upper()}-{m.group(2)}.{m.group(3) or 0}"
        return ids.get((base + ("-or-later" if later else "-only")).lower())
    if later:
        return ids.get((base + "-or-later").lower()) or ids.get(name.lower())
    return ids.get(name.lower())


def dep5_licenses(text):
    """The licences of a machine-readable copyright file's Files paragraphs,
    leaving out those of the Debian packaging alone (debian/*)."""
    names = []
    for paragraph in re.split(r"\n\s*\n", text):
        fields = {}
        current = None
        for line in paragraph.splitlines():
            if line[:1] in (" ", "\t"):
                if current:
                    fields[current] += "\n" + line.strip()
                continue
            key, sep, value = line.partition(":")
            if sep:
                current = key.strip().lower()
                fields[current] = value.strip()
        if "files" not in fields or "license" not in fields:
            continue
        patterns = fields["files"].split()
        if patterns and all(p.startswith("debian/") for p in patterns):
            continue
        name = fields["license"].split("\n")[0].strip()
        if name and name not in names:
            names.append(name)
    return names


def licence_choices(source, copyright_text, ids):
    """CycloneDX licence choices of a component and its licence names."""
    if DEP5_FORMAT.match(copyright_text):
        names = dep5_licenses(copyright_text)
        if not names:
            raise Failure(f"the copyright file of {source} names no licence")
        choices = []
        for name in names:
            i = spdx_id(name, ids)
            choice = {"license": {"id": i} if i else {"name": name}}
            if choice not in choices:
                choices.append(choice)
        return choices, names
    if source not in FREE_FORM_LICENSES:
        raise Failure(f"the copyright file of {source} is not machine-readable and "
                      f"scripts/release-notices.py knows no licence for it (FREE_FORM_LICENSES)")
    return [{"expression": FREE_FORM_LICENSES[source]}], [FREE_FORM_LICENSES[source]]


def is_apache(c):
    return any("apache-2.0" in name.lower() for name in c.licence_names)


NOTICE_NAME = re.compile(r"NOTICE(\.txt|\.md)?", re.IGNORECASE)


def upstream_notices(c, tree, source_dir):
    """[(file name, text)] of the NOTICE files at the top of a component's
    upstream source: its source-built tree, or the upstream tarballs of its
    downloaded Debian source package."""
    found = []
    if tree is not None:
        for entry in sorted(os.listdir(tree)):
            if NOTICE_NAME.fullmatch(entry) and os.path.isfile(os.path.join(tree, entry)):
                with open(os.path.join(tree, entry), errors="replace") as f:
                    found.append((entry, f.read()))
        return found
    if source_dir is None:
        raise Failure(f"{c.name} is under the Apache License, whose NOTICE files must go with the binary, "
                      f"but the link facts' debian-sources hold no source of {c.source}")
    return tarball_notices(c.source, source_dir)


@functools.lru_cache(maxsize=None)
def tarball_notices(source, source_dir):
    found = []
    tarballs = sorted(f for f in os.listdir(source_dir) if re.search(r"\.orig(-[^.]+)?\.tar\.[a-z0-9]+$", f))
    if not tarballs:
        raise Failure(f"{source_dir} holds no upstream tarball of {source}")
    for tarball in tarballs:
        with tarfile.open(os.path.join(source_dir, tarball)) as archive:
            for member in archive:
                parts = member.name.strip("./").split("/")
                if member.isfile() and len(parts) <= 2 and NOTICE_NAME.fullmatch(parts[-1]):
                    found.append((f"{tarball}: {member.name}", archive.extractfile(member).read().decode(errors="replace")))
    return found


def referenced_common_licenses(text):
    names = re.findall(r"/usr/share/common-licenses/([A-Za-z0-9.+_-]+[A-Za-z0-9+])", text)
    return list(dict.fromkeys(names))


# --- generate ---------------------------------------------------------------

# The origin of a component as the notices' title names it, and as verify
# expects it from the SBOM's fields.
def debian_origin(source, source_version):
    return f"Debian source package {source} {source_version}"


def toolchain_origin(package):
    return f"toolchain runtime of {package}"


class Component:
    """One Debian package in the binary, or one Debian source package the
    release built itself (arch "source"). linked: the files of it the link
    took (for a source build, relative to where it was installed); headers:
    those the compiler read."""

    def __init__(self, name, version, arch, source, source_version, copyright_path, maintainer, homepage,
                 copyright_label=None):
        self.name, self.version, self.arch = name, version, arch
        self.source, self.source_version = source, source_version
        self.copyright_path, self.maintainer, self.homepage = copyright_path, maintainer, homepage
        self.copyright_label = copyright_label or copyright_path
        self.linked, self.headers = [], []
        self.tree = None  # the unpacked source of a source build
        self.notices = []  # the upstream NOTICE files: [(name, text)]

    copyright_heading = "Copyright file"

    @property
    def purl(self):
        return (f"pkg:deb/debian/{purl_escape(self.name)}@{purl_escape(self.version)}"
                f"?arch={self.arch}&upstream={purl_escape(self.source)}&distro=debian-12")

    @property
    def origin(self):
        """Where it comes from, as the notices' title names it."""
        return debian_origin(self.source, self.source_version)

    def read_licence(self, ids):
        with open(self.copyright_path, errors="replace") as f:
            self.copyright_text = f.read()
        if not re.search(r"copyright|\(c\)|©", self.copyright_text, re.IGNORECASE):
            raise Failure(f"the copyright file of {self.name} ({self.copyright_path}) holds no copyright notice")
        self.licence_choices, self.licence_names = licence_choices(self.source, self.copyright_text, ids)

    def sbom_fields(self):
        """The SBOM's supplier and properties of its kind of component."""
        properties = [{"name": "debian:source", "value": self.source},
                      {"name": "debian:source_version", "value": self.source_version},
                      {"name": "debian:copyright", "value": self.copyright_label}]
        fields = {"supplier": {"name": "Debian", "url": ["https://www.debian.org"]}}
        if self.maintainer:
            fields["publisher"] = self.maintainer
        if self.homepage:
            fields["externalReferences"] = [{"type": "website", "url": self.homepage}]
        return fields, properties


# A library the toolchain itself links into the binary (such as its C++
# runtime), as the link facts' toolchain file names it.
ToolchainRuntime = collections.namedtuple("ToolchainRuntime", "name version licence home licence_files origin")


class ToolchainComponent(Component):
    """One toolchain runtime component: no Debian package, its licence and
    copyright notices in its licence files, its NOTICE files beside the
    first."""

    def __init__(self, runtime):
        self.licence_files = runtime.licence_files.split(",")
        path = os.path.join(runtime.home, self.licence_files[0])
        super().__init__(runtime.name, runtime.version, None, None, None, path, "", "",
                         f"{', '.join(self.licence_files)} of {runtime.origin}")
        self.runtime = runtime
        self.tree = os.path.dirname(path)

    @property
    def copyright_heading(self):
        return "Licence file" if len(self.licence_files) == 1 else "Licence files"

    @property
    def purl(self):
        return f"pkg:generic/{purl_escape(self.name)}@{purl_escape(self.version)}"

    @property
    def origin(self):
        return toolchain_origin(self.runtime.origin)

    def read_licence(self, ids):
        texts = []
        for name in self.licence_files:
            path = os.path.join(self.runtime.home, name)
            if not os.path.isfile(path):
                raise Failure(f"the licence file of {self.name} ({path}) is missing")
            with open(path, errors="replace") as f:
                text = f.read()
            if not re.search(r"copyright", text, re.IGNORECASE):
                raise Failure(f"the licence file of {self.name} ({path}) holds no copyright notice")
            texts.append(f"--- {name} ---\n\n{text.rstrip()}\n" if len(self.licence_files) > 1 else text)
        self.copyright_text = "\n".join(texts)
        licence = self.runtime.licence
        single = ids.get(licence.lower())
        self.licence_choices = [{"license": {"id": single}} if single else {"expression": licence}]
        self.licence_names = [licence]

    def sbom_fields(self):
        return {"supplier": {"name": self.runtime.origin}}, [
            {"name": "ruvo:toolchain_origin", "value": self.runtime.origin},
            {"name": "ruvo:licence_files", "value": self.copyright_label}]


def source_tree_component(tree):
    changelog = os.path.join(tree, "debian", "changelog")
    copyright_path = os.path.join(tree, "debian", "copyright")
    if not os.path.isfile(changelog) or not os.path.isfile(copyright_path):
        raise Failure(f"{tree} is no unpacked Debian source package (debian/changelog, debian/copyright)")
    with open(changelog) as f:
        m = re.match(r"^(\S+) \(([^)]+)\)", f.readline())
    if not m:
        raise Failure(f"{changelog} does not start with a version entry")
    name, version = m.group(1), m.group(2)
    c = Component(name, version, "source", name, version, copyright_path, "", "",
                  f"debian/copyright of the Debian source package {name} {version}, built by this release")
    c.tree = tree
    return c


def collect_components(facts_dir, platform):
    inputs, headers, own, system, built, toolchain = load_facts(facts_dir)
    arch = debian_architecture(platform)
    components = {}
    pending = []  # (path, how) owned by packages
    for how, paths in (("linked", inputs), ("headers", headers)):
        for path in paths:
            # Headers count as well as archives: inline and template code
            # compiles into the provider's own objects. What the release
            # built from source may sit inside an own directory (the
            # release's build directory).
            prefix, tree = next(((p, t) for p, t in built if under(path, p)), (None, None))
            runtime_path, runtime = next(((p, r) for p, r in toolchain if under(path, p)), (None, None))
            if tree is None and runtime is None and any(under(path, d) for d in own + system):
                continue
            if runtime is not None:
                c = components.setdefault(("toolchain", runtime.name), ToolchainComponent(runtime))
                getattr(c, how).append(relative_name(path, runtime_path))
            elif tree is not None:
                c = source_tree_component(tree)
                c = components.setdefault(("source", c.name), c)
                getattr(c, how).append(relative_name(path, prefix))
            else:
                pending.append((path, how))
    owners = owning_packages(sorted({p for p, _ in pending}))
    for path, how in pending:
        if path not in owners:
            raise Failure(f"{path} was {'linked' if how == 'linked' else 'compiled'} into the binary, "
                          f"but no Debian package owns it: its notice is unknown")
        name, version, pkg_arch, source, source_version, maintainer, homepage = choose_package(path, owners[path], arch)
        key = ("deb", name)
        if key not in components:
            components[key] = Component(name.split(":")[0], version, pkg_arch, source, source_version or version,
                                        debian_copyright_file(name), maintainer, homepage)
        getattr(components[key], how).append(path)
    return sorted(components.values(), key=lambda c: c.name)


def sha256(path):
    h = hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            h.update(block)
    return h.hexdigest()


def notices_title(c):
    return f"{c.name} {c.version} ({c.origin})"


def write_notices(path, components, platform, version, texts):
    out = []
    out.append(f"Third-party notices of terraform-provider-ruvo v{version} ({platform})\n")
    out.append("terraform-provider-ruvo is licensed under the Mozilla Public License 2.0 (LICENSE).")
    out.append("Its binary is statically linked: it holds code of the components below, each")
    out.append("from the Debian 12 package named, with its version. Their copyright notices")
    out.append("and licences follow, as each package's copyright file states them, then the")
    out.append("full text of every licence those files refer to.\n")
    origins = sorted({c.runtime.origin for c in components if isinstance(c, ToolchainComponent)})
    if origins:
        out.append(textwrap.fill(
            "It also holds the runtime libraries that its compiler links into the programs it builds, "
            f"from the toolchain package named ({', '.join(origins)}): their copyright notices and "
            "licences follow as their own licence files state them.", width=78, break_on_hyphens=False) + "\n")
    for c in components:
        out.append(f"  {notices_title(c)}: {', '.join(c.licence_names)}")
    out.append("")
    sources = {c.source for c in components}
    if sources & LIBC_SOURCES:
        libcs = [c for c in components if c.source in LIBC_SOURCES and c.linked]
        # The package of libc.a is the one to replace; a cross toolchain's
        # start files may come from another.
        libc = next((c for c in libcs if any(p.endswith("/libc.a") for p in c.linked)), libcs[0])
        libc_sources = "\n".join(f"    {c.source} {c.source_version}: "
                            + ", ".join(sorted({os.path.basename(p) for p in c.linked})) for c in libcs)
        out.append(BANNER)
        out.append("The GNU C Library: the terms of its static link")
        out.append(BANNER)
        out.append(GLIBC_TERMS.format(libc_package=f"{libc.name} ({libc.arch})", version=version,
                                      platform=platform, libc_sources=libc_sources))
    if sources & {"gcc-12", "gcc-12-cross"}:
        out.append(BANNER)
        out.append("The GCC runtime libraries")
        out.append(BANNER)
        out.append(GCC_TERMS)
    for c in components:
        out.append(BANNER)
        out.append(notices_title(c))
        out.append(BANNER)
        if c.linked:
            out.append("Linked: " + ", ".join(sorted({os.path.basename(p) for p in c.linked})))
        else:
            out.append("Compiled in from its headers.")
        out.append(f"{c.copyright_heading}: {c.copyright_label}\n")
        out.append(c.copyright_text.rstrip("\n") + "\n")
        for notice_name, text in c.notices:
            out.append(f"--- NOTICE file of the upstream source ({notice_name}) ---\n")
            out.append(text.rstrip("\n") + "\n")
        if is_apache(c) and not c.notices:
            out.append("(Its upstream source has no NOTICE file.)\n")
    if texts:
        out.append(BANNER)
        out.append("Licence texts referred to above")
        out.append(BANNER)
        for name, text in texts.items():
            out.append(f"--- {COMMON_LICENSES}/{name} ---\n")
            out.append(text.rstrip("\n") + "\n")
    with open(path, "w") as f:
        f.write("\n".join(out))


def sbom_document(components, platform, version, binary):
    digest = sha256(binary)
    epoch = os.environ.get("SOURCE_DATE_EPOCH")
    when = datetime.fromtimestamp(int(epoch), timezone.utc) if epoch else datetime.now(timezone.utc)
    provider_ref = f"pkg:generic/terraform-provider-ruvo@{version}?platform={platform}"
    bom_components = []
    for c in components:
        fields, properties = c.sbom_fields()
        properties += [{"name": "ruvo:linked", "value": p} for p in sorted(c.linked)]
        properties += [{"name": "ruvo:notice_file", "value": n} for n, _ in c.notices]
        if not c.linked:
            properties.append({"name": "ruvo:compiled_in", "value": "headers"})
        component = {
            "type": "library",
            "bom-ref": c.purl,
            "supplier": fields.pop("supplier"),
            "name": c.name,
            "version": c.version,
            "licenses": c.licence_choices,
            "purl": c.purl,
            "properties": properties,
        }
        bom_components.append({**component, **fields})
    return {
        "$schema": "http://cyclonedx.org/schema/bom-1.5.schema.json",
        "bomFormat": "CycloneDX",
        "specVersion": "1.5",
        "serialNumber": "urn:uuid:" + str(uuid.uuid5(uuid.NAMESPACE_URL, f"sha256:{digest}")),
        "version": 1,
        "metadata": {
            "timestamp": when.strftime("%Y-%m-%dT%H:%M:%SZ"),
            "tools": {"components": [{"type": "application", "name": "release-notices.py"}]},
            "component": {
                "type": "application",
                "bom-ref": provider_ref,
                "name": "terraform-provider-ruvo",
                "version": version,
                "licenses": [{"license": {"id": "MPL-2.0"}}],
                "hashes": [{"alg": "SHA-256", "content": digest}],
                "properties": [{"name": "ruvo:platform", "value": platform}],
            },
        },
        "components": bom_components,
        "dependencies": [{"ref": provider_ref, "dependsOn": [c.purl for c in components]}]
                        + [{"ref": c.purl} for c in components],
    }


def licensed_components(facts_dir, platform):
    """The components of the facts, each with its copyright text and licences."""
    components = collect_components(facts_dir, platform)
    ids = spdx_ids()
    for c in components:
        c.read_licence(ids)
    return components


def notice_sources(args):
    wanted = {f"{c.source}={c.source_version}" for c in licensed_components(args.facts, args.platform)
              if is_apache(c) and c.tree is None}
    print("\n".join(sorted(wanted)))


def generate(args):
    components = licensed_components(args.facts, args.platform)
    sources = dict(tab_pairs(args.facts, "debian-sources"))
    texts = {}
    for c in components:
        if is_apache(c):
            c.notices = upstream_notices(c, c.tree, sources.get(c.source))
        for name in referenced_common_licenses(c.copyright_text):
            path = os.path.join(COMMON_LICENSES, name)
            if not os.path.isfile(path):
                raise Failure(f"the copyright file of {c.name} refers to {path}, which is missing")
            with open(path) as f:
                texts.setdefault(name, f.read())
    if any(c.source in LIBC_SOURCES for c in components):
        for name in ("LGPL-2.1",):
            with open(os.path.join(COMMON_LICENSES, name)) as f:
                texts.setdefault(name, f.read())
    write_notices(args.notices, components, args.platform, args.version, dict(sorted(texts.items())))
    with open(args.sbom, "w") as f:
        json.dump(sbom_document(components, args.platform, args.version, args.binary), f, indent=2)
        f.write("\n")
    print(f"{args.platform}: {len(components)} third-party components: "
          + ", ".join(f"{c.name} {c.version}" for c in components))


# --- verify -----------------------------------------------------------------

def validate_schema(document):
    import jsonschema
    import jsonschema._validators

    # Debian 12's jsonschema (4.10) sorts an array's extra items for its
    # message, which fails on objects (a CycloneDX licence list of more than
    # one licence meets it in the expression branch): they stay unsorted.
    def extras_msg(extras):
        return ", ".join(repr(e) for e in extras), "was" if len(extras) == 1 else "were"
    jsonschema._validators.extras_msg = extras_msg
    store = {}
    for name in ("bom-1.5.schema.json", "spdx.schema.json", "jsf-0.82.schema.json"):
        with open(os.path.join(SCHEMA_DIR, name)) as f:
            schema = json.load(f)
        store[schema["$id"]] = schema
        store[name] = schema
    root = store["bom-1.5.schema.json"]
    resolver = jsonschema.RefResolver(base_uri=root["$id"], referrer=root, store=store)
    validator = jsonschema.Draft7Validator(root, resolver=resolver)
    errors = sorted(validator.iter_errors(document), key=lambda e: list(e.path))
    if errors:
        e = errors[0]
        where = "/".join(str(p) for p in e.path) or "(document)"
        raise Failure(f"the SBOM does not validate against CycloneDX 1.5: {where}: {e.message}")


def notice_titles(text):
    """{(name, version): (origin, section text)} of the notices' components."""
    lines = text.splitlines()
    titles = {}
    for i in range(1, len(lines) - 1):
        if lines[i - 1] == BANNER and lines[i + 1] == BANNER:
            m = re.fullmatch(r"(\S+) (\S+) \((.+)\)", lines[i])
            if m:
                end = next((j for j in range(i + 2, len(lines)) if lines[j] == BANNER), len(lines))
                titles[(m.group(1), m.group(2))] = (m.group(3), "\n".join(lines[i + 2:end]))
    return titles


def verify(args):
    with open(args.sbom) as f:
        try:
            bom = json.load(f)
        except json.JSONDecodeError as e:
            raise Failure(f"the SBOM is not JSON: {e}")
    validate_schema(bom)
    meta = bom.get("metadata", {}).get("component", {})
    digest = sha256(args.binary)
    if meta.get("name") != "terraform-provider-ruvo" or meta.get("version") != args.version:
        raise Failure(f"the SBOM describes {meta.get('name')} {meta.get('version')}, not terraform-provider-ruvo {args.version}")
    if {"alg": "SHA-256", "content": digest} not in meta.get("hashes", []):
        raise Failure("the SBOM's SHA-256 of the binary is not the binary's")
    platforms = [p["value"] for p in meta.get("properties", []) if p.get("name") == "ruvo:platform"]
    if platforms != [args.platform]:
        raise Failure(f"the SBOM is of platform {platforms}, not {args.platform}")

    listed = {}  # (name, version): the origin the notices' title must name
    debian = {}  # (name, version): Debian source package
    apache = set()
    for c in bom.get("components", []):
        props = {p["name"]: p["value"] for p in c.get("properties", [])}
        supplier = c.get("supplier", {}).get("name")
        key = (c.get("name"), c.get("version"))
        if "ruvo:toolchain_origin" in props and supplier == props["ruvo:toolchain_origin"] and c.get("licenses"):
            listed[key] = toolchain_origin(supplier)
        elif supplier == "Debian" and "debian:source" in props and c.get("licenses"):
            debian[key] = props["debian:source"]
            listed[key] = debian_origin(props["debian:source"], props.get("debian:source_version"))
        else:
            raise Failure(f"SBOM component {c.get('name')} lacks its supplier, its origin (a Debian source "
                          "package or a toolchain) or its licence")
        if "apache-2.0" in json.dumps(c["licenses"]).lower():
            apache.add((c["name"], c["version"]))

    with open(args.notices, errors="replace") as f:
        notices = f.read()
    sections = notice_titles(notices)
    for key, origin in listed.items():
        if key not in sections:
            raise Failure(f"the notices have no section for {key[0]} {key[1]}, which the SBOM lists")
        if sections[key][0] != origin or not re.search(r"copyright", sections[key][1], re.IGNORECASE):
            raise Failure(f"the notices' section for {key[0]} {key[1]} holds no copyright notice of {origin}")
        if key in apache and not re.search(r"^--- NOTICE file of the upstream source |^\(Its upstream source has no NOTICE file\.\)$",
                                           sections[key][1], re.MULTILINE):
            raise Failure(f"the notices' section for {key[0]} {key[1]}, under the Apache License, "
                          "does not say what its upstream NOTICE file holds")
    for key in sections:
        if key not in listed:
            raise Failure(f"the notices have a section for {key[0]} {key[1]}, which the SBOM does not list")
    if set(debian.values()) & LIBC_SOURCES and "The GNU C Library: the terms of its static link" not in notices:
        raise Failure("the notices do not say how the LGPL's terms for the static glibc are met")

    with open(args.binary, "rb") as f:
        data = f.read()
    reported = []
    for source, probe in VERSION_PROBES.items():
        found = sorted({m.group(1).decode() for m in probe.finditer(data)})
        versions = sorted({upstream_version(v) for (_, v), s in debian.items() if s == source})
        if len(found) > 1:
            raise Failure(f"the binary carries {source} versions {', '.join(found)}")
        if found and found != versions:
            raise Failure(f"the binary reports {source} {found[0]}, the SBOM lists "
                          f"{', '.join(versions) or f'no {source}'}")
        if versions and not found:
            raise Failure(f"the SBOM lists {source} {', '.join(versions)}, which the binary does not report")
        if found:
            reported.append(f"{source} {found[0]}")
    names = {name for name, _ in listed}
    for name, (probe, what) in PRESENCE_PROBES.items():
        present = probe.search(data) is not None
        if present and name not in names:
            raise Failure(f"the binary holds {name} ({what}), which the SBOM does not list")
        if name in names and not present:
            raise Failure(f"the SBOM lists {name}, which the binary does not hold ({what} missing)")
        if present:
            reported.append(f"{name} ({what})")
    print(f"{args.platform}: SBOM valid CycloneDX 1.5, {len(listed)} components, each with its notice"
          + (f"; the binary reports {', '.join(reported)}, as listed" if reported else ""))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    sub = parser.add_subparsers(dest="command", required=True)
    p = sub.add_parser("link-inputs")
    p.add_argument("map")
    p.add_argument("base")
    p = sub.add_parser("zig-link-inputs")
    p.add_argument("line")
    p.add_argument("base")
    p = sub.add_parser("notice-sources")
    p.add_argument("--facts", required=True)
    p.add_argument("--platform", required=True)
    for name in ("generate", "verify"):
        p = sub.add_parser(name)
        p.add_argument("--platform", required=True)
        p.add_argument("--binary", required=True)
        p.add_argument("--version", required=True, help="without the v")
        p.add_argument("--notices", required=True)
        p.add_argument("--sbom", required=True)
        if name == "generate":
            p.add_argument("--facts", required=True)
    args = parser.parse_args()
    try:
        if args.command == "link-inputs":
            print("\n".join(map_inputs(args.map, args.base)))
        elif args.command == "zig-link-inputs":
            print("\n".join(zig_line_inputs(args.line, args.base)))
        elif args.command == "notice-sources":
            notice_sources(args)
        elif args.command == "generate":
            generate(args)
        else:
            verify(args)
    except Failure as e:
        print(f"release-notices: {e}", file=sys.stderr)
        sys.exit(1)


if __name__ == "__main__":
    main()
