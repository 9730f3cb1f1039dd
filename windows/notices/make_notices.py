#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes the licence notices the Windows packages carry beside Velmorix.exe.

What goes in comes from the build itself: the linker's map of Velmorix.exe says which
archives, and which of their members, were linked in; the library folders of
scripts/windows-toolchain.sh say from which pinned Debian source package each archive was
built, and keep that package's debian/copyright and, for Qt, its qt_attribution.json files
with the licence texts they name; the MinGW archives belong to Debian packages of the
build machine, whose copyright files dpkg knows. Nothing here names a library by hand
except the names a reader knows the pinned source packages by (NAMES) and how the MinGW
archives group into the run time, winpthreads and GCC's libraries.

The notice is for a reader, not a lawyer's diff: each library once under its own name, with
what it does, its version, licence, holders and exact source; the licence texts at the end,
each once (the GNU ones are files beside it); no file lists, no Debian paths, and no
documentation licences, since no documentation of the libraries is shipped.

Usage: make_notices.py --map velmorix.map --prefix 'A;B;C' --lock windows-toolchain.lock
         --license LICENSE --common-licenses /usr/share/common-licenses --texts LGPL-3,GPL-2,GPL-3
         --program 'Velmorix 1.1' --homepage URL --out DIR
"""

import argparse
import fnmatch
import json
import os
import posixpath
import re
import subprocess
import sys
import textwrap
from pathlib import Path

NOTICE_FILE = "THIRD-PARTY-NOTICES.txt"
GNU_TEXTS = ("LGPL-3", "GPL-2", "GPL-3", "LGPL-2.1", "GPL-1", "LGPL-2")
SOURCE_SUFFIXES = (".c", ".cc", ".cpp", ".cxx", ".asm", ".s", ".S")


def fail(message):
    sys.exit(f"make_notices: {message}")


# --- The linker's map.


def linked_inputs(map_path):
    """Archive members and object files the linker took in: {archive or object: {members}}."""
    linked = {}
    member_line = re.compile(r"^(\S+\.a)\(([^)]+)\)")
    load_line = re.compile(r"^LOAD (\S+\.o(?:bj)?)\s*$")
    in_members = False
    for line in Path(map_path).read_text(errors="replace").splitlines():
        if line.startswith("Archive member included"):
            in_members = True
            continue
        if in_members and line and not line[0].isspace() and not member_line.match(line):
            in_members = False
        match = member_line.match(line) if in_members else None
        if match:
            linked.setdefault(posixpath.normpath(match[1]), set()).add(match[2])
            continue
        match = load_line.match(line)
        if match:
            linked.setdefault(posixpath.normpath(match[1]), set())
    if not linked:
        fail(f"no linked archive in {map_path}")
    return linked


# --- Debian copyright files (machine-readable format 1.0, or free text).


def paragraphs(text):
    """The paragraphs of a copyright file as lists of (field, first line, continuation)."""
    result, current, field = [], [], None
    for line in text.splitlines():
        if not line.strip():
            if current:
                result.append(current)
            current, field = [], None
        elif line[0] in " \t" and field is not None:
            field[2].append("" if line.strip() == "." else line[1:])
        else:
            name, _, value = line.partition(":")
            field = [name.strip(), value.strip(), []]
            current.append(field)
    if current:
        result.append(current)
    return [{name.lower(): (first, "\n".join(rest)) for name, first, rest in para} for para in result]


class CopyrightFile:
    def __init__(self, text, label):
        self.text = text
        self.label = label
        paras = paragraphs(text)
        self.machine_readable = bool(paras) and "format" in paras[0]
        self.stanzas, self.licences = [], {}
        if not self.machine_readable:
            return
        for para in paras[1:]:
            if "files" in para:
                first, rest = para["files"]
                patterns = (first + " " + rest).split()
                self.stanzas.append({
                    "patterns": patterns,
                    "regexes": [re.compile(fnmatch.translate(p)) for p in patterns],
                    "copyright": "\n".join(x for x in [para.get("copyright", ("", ""))[0],
                                                       para.get("copyright", ("", ""))[1]] if x),
                    "licence": para.get("license", ("", ""))[0],
                    "licence_text": para.get("license", ("", ""))[1]})
            elif "license" in para:
                name, body = para["license"]
                self.licences.setdefault(name.lower(), body)

    def stanza_for(self, path):
        """The stanza that covers a file: the last one whose pattern matches it."""
        found = None
        for stanza in self.stanzas:
            if any(r.fullmatch(path) for r in stanza["regexes"]):
                found = stanza
        return found

    def stanzas_for(self, paths):
        chosen = []
        for path in paths:
            stanza = self.stanza_for(path)
            if stanza is not None and stanza not in chosen:
                chosen.append(stanza)
        return chosen

    def licence_text(self, name):
        return self.licences.get(name.lower())


def gnu_text_for(name):
    """The file of the GNU licence text a licence name refers to, if it is one of them."""
    match = re.match(r"^(L?GPL)-?(\d(?:\.\d)?)", name.replace("-only", "").replace("-or-later", "+"), re.I)
    if not match:
        return None
    key = f"{match[1].upper()}-{match[2]}"
    key = {"GPL-2.0": "GPL-2", "GPL-3.0": "GPL-3", "LGPL-3.0": "LGPL-3"}.get(key, key)
    return key if key in GNU_TEXTS else None


# --- The library folders of scripts/windows-toolchain.sh.


class SourcePackage:
    def __init__(self, folder):
        self.folder = Path(folder)
        self.notices = self.folder / "notices"
        source = self.notices / "source"
        if not source.is_file():
            fail(f"{folder} keeps no notices; run scripts/windows-toolchain.sh build")
        pinned, _, self.kind = source.read_text().strip().partition(" ")
        self.package, _, self.version = pinned.partition("=")
        self.upstream_version = re.sub(r"^\d+:", "", self.version).rsplit("-", 1)[0].split("+dfsg")[0]
        copyright_path = self.notices / "debian" / "copyright"
        self.copyright = (CopyrightFile(copyright_path.read_text(), f"{self.package} {self.version}")
                          if copyright_path.is_file() else None)
        self.files = (self.notices / "source-files").read_text().splitlines()

    def files_of_members(self, members):
        """The source files an archive's members were compiled from, by name."""
        stems = {re.sub(r"\.(o|obj)$", "", m) for m in members}
        stems |= {posixpath.splitext(s)[0] for s in stems}
        return [f for f in self.files
                if f.endswith(SOURCE_SUFFIXES) and (posixpath.basename(f) in stems or
                                                    posixpath.splitext(posixpath.basename(f))[0] in stems)]


def pinned_in_lock(lock_path, package, version):
    release = ""
    for line in Path("/etc/os-release").read_text().splitlines():
        if line.startswith("VERSION_CODENAME="):
            release = line.partition("=")[2].strip().strip('"')
    for line in Path(lock_path).read_text().splitlines():
        words = line.split()
        if len(words) >= 2 and words[0] == release and words[1] == f"{package}={version}":
            return True
    return False


# --- Qt: which of its files, and so which of its bundled parts, are in the program.


class QtParts:
    def __init__(self, source, archives):
        self.source = source
        self.file_set = set(source.files)
        self.by_suffix = {}
        for f in source.files:
            parts = f.split("/")
            for i in range(len(parts)):
                self.by_suffix.setdefault("/".join(parts[i:]), []).append(f)
        self.includes = {}
        for line in (source.notices / "includes").read_text(errors="replace").splitlines():
            file, _, included = line.partition("\t")
            self.includes.setdefault(file, []).append(included)
        self.linked = self._closure(archives)

    def _resolve(self, including, name):
        local = posixpath.normpath(posixpath.join(posixpath.dirname(including), name))
        if local in self.file_set:
            return [local]
        # Elsewhere only when the name is found once: a header name several bundled
        # libraries share (zlib.h) says nothing about which of them is built in.
        candidates = [f for f in self.by_suffix.get(name, []) if f.startswith("src/")]
        return candidates if len(candidates) == 1 else []

    def _closure(self, archives):
        start = []
        for members in archives.values():
            names = {re.sub(r"\.(o|obj)$", "", m) for m in members}
            by_name = {}
            for f in self.file_set:
                if f.startswith("src/") and posixpath.basename(f) in names:
                    by_name.setdefault(posixpath.basename(f), []).append(f)
            # A name found in several folders (inflate.c: zlib, and FreeType's copy of it)
            # is taken from the folder that holds the most of this archive's members.
            score = {}
            for files in by_name.values():
                for f in files:
                    score[posixpath.dirname(f)] = score.get(posixpath.dirname(f), 0) + 1
            for files in by_name.values():
                best = max(score[posixpath.dirname(f)] for f in files)
                start += [f for f in files if score[posixpath.dirname(f)] == best]
        seen, todo = set(start), list(start)
        while todo:
            file = todo.pop()
            for name in self.includes.get(file, []):
                for found in self._resolve(file, name):
                    if found not in seen:
                        seen.add(found)
                        todo.append(found)
        return seen

    def attributions(self):
        """The bundled parts whose files are in the program, from Qt's attribution files."""
        found = []
        for json_path in sorted(self.source.notices.rglob("qt_attribution.json")):
            folder = json_path.parent.relative_to(self.source.notices).as_posix()
            if not folder.startswith("src/"):
                continue
            data = json.loads(json_path.read_text(), strict=False)
            for entry in data if isinstance(data, list) else [data]:
                # Qt 6.8 may give Copyright, Files and other fields as lists of lines.
                for key, value in list(entry.items()):
                    if isinstance(value, list) and key != "LicenseFiles":
                        glue = " " if key in ("Files", "Path") else "\n"
                        entry[key] = glue.join(str(item) for item in value)
                if self._is_linked(folder, entry):
                    entry["_folder"] = folder
                    found.append(entry)
        return found

    def _is_linked(self, folder, entry):
        named = entry.get("Files") or entry.get("Path") or ""
        if isinstance(named, list):
            named = " ".join(named)
        roots = [posixpath.normpath(posixpath.join(folder, n)) for n in named.split()] or [folder]
        if entry.get("Path") and entry.get("Files"):
            base = posixpath.normpath(posixpath.join(folder, entry["Path"]))
            roots = [posixpath.normpath(posixpath.join(base, n)) for n in entry["Files"].split()]
        for root in roots:
            if root in self.linked and self._counts(root):
                return True
            prefix = root + "/"
            if any(f.startswith(prefix) and self._counts(f) for f in self.linked):
                return True
        return False

    def _counts(self, file):
        """Includes are followed without the preprocessor, so a header reached through them
        may sit in an #ifdef for another system. A header whose own source file exists
        (qeventdispatcher_cf_p.h: qeventdispatcher_cf.mm) counts only when that is built in."""
        stem, suffix = posixpath.splitext(file)
        if suffix not in (".h", ".hh", ".hpp"):
            return True
        stem = re.sub(r"_p$", "", stem)
        own = [stem + s for s in (".c", ".cc", ".cpp", ".m", ".mm") if stem + s in self.file_set]
        return not own or any(f in self.linked for f in own)

    def holder_free_text(self, licence_id):
        path = self.source.notices / "LICENSES" / f"{licence_id}.txt"
        return path.read_text(errors="replace") if licence_id in HOLDER_FREE and path.is_file() else None

    def licence_files(self, entry):
        names = entry.get("LicenseFiles") or entry.get("LicenseFile") or []
        if isinstance(names, str):
            names = [names]
        texts = []
        for name in names:
            path = self.source.notices / posixpath.normpath(posixpath.join(entry["_folder"], name))
            if path.is_file():
                texts.append(path.read_text(errors="replace").strip("\n"))
            else:
                fail(f"{path} (named by {entry['_folder']}/qt_attribution.json) was not kept")
        return texts


# --- The MinGW archives: Debian packages of the build machine.


def dpkg_owner(path):
    result = subprocess.run(["dpkg-query", "-S", path], capture_output=True, text=True)
    if result.returncode != 0:
        real = os.path.realpath(path)
        result = subprocess.run(["dpkg-query", "-S", real], capture_output=True, text=True)
    if result.returncode != 0:
        fail(f"no Debian package owns {path}, linked into the program")
    return result.stdout.split(":")[0].split(",")[0].strip()


def dpkg_fields(package):
    out = subprocess.run(["dpkg-query", "-W", "-f", "${source:Package}\t${source:Version}\t${Version}", package],
                         capture_output=True, text=True, check=True).stdout
    return out.split("\t")


def doc_copyright(package):
    path = Path("/usr/share/doc") / package / "copyright"
    if not path.is_file():
        fail(f"{path} is missing")
    return path.read_text(errors="replace")


def runtime_group(archive):
    """How the MinGW archives group into what a notice names."""
    name = posixpath.basename(archive)
    if name.startswith(("libwinpthread", "libpthread")):  # MinGW's libpthread.a is winpthreads
        return "winpthreads", "mingw-w64-libraries/winpthreads/"
    if name.startswith(("libstdc++", "libgcc", "libssp", "crtbegin", "crtend", "crtfastmath")):
        return "GCC run-time libraries (libgcc, libstdc++)", None
    return "MinGW-w64 run time (start-up code, C run-time additions, import libraries)", "mingw-w64-crt/"


# --- Writing.

# What a reader knows each pinned source package by, and what it does in the program. A
# library linked in that is not named here stops the build, so none ships unnamed.
NAMES = {
    "gmp": ("GNU MP (GMP)", "the GNU Multiple Precision Arithmetic Library: exact arithmetic "
            "on integers and fractions of any size"),
    "mpfr4": ("GNU MPFR", "the GNU Multiple Precision Floating-Point Reliable Library: "
              "correctly rounded floating-point arithmetic"),
    "qt6-base": ("Qt", "Qt Base (Core, Gui, Widgets and the Windows plugins): the windows, "
                 "buttons and text fields, and how they are drawn"),
}
WIDTH = 92
# Licences whose texts name no holder: one text serves every part under them (Qt keeps
# them in its LICENSES folder).
HOLDER_FREE = ("CC0-1.0", "Apache-2.0")


def upstream(version):
    """A Debian version without its epoch and Debian revision."""
    return re.sub(r"^\d+:", "", version).rsplit("-", 1)[0].split("+dfsg")[0]


def holders_of(copyright_lines):
    """The holders named in copyright lines, without their years, each once."""
    found, seen = [], set()
    for line in copyright_lines:
        line = line.strip()
        line = re.sub(r"^(copyright\s*)?(\(c\)|©)?\s*", "", line, flags=re.I)
        line = re.sub(r"^[\d\s,\-–]+(?=\D)", "", line).strip(" ,")
        line = re.sub(r"^by\s+", "", line)
        key = line.lower().rstrip(".")
        if line and key not in seen and key not in ("-", "public-domain"):
            seen.add(key)
            found.append(line)
    return found


def gnu_words(name):
    """'LGPL-3+' in words, with the file beside the notice that holds its text."""
    key = gnu_text_for(name)
    match = re.match(r"^(L?GPL)-?\d(?:\.\d)?(\+|-or-later|-only)?(.*)$", name, re.I)
    later = " or later" if match[2] in ("+", "-or-later") else ""
    words = "GNU Lesser General Public License" if match[1].upper() == "LGPL" else "GNU General Public License"
    number = key.split("-")[1]
    return f"{words}, version {number}{later} ({key}.txt){match[3]}"


class Notice:
    def __init__(self):
        self.lines = []
        self.texts = {}  # licence text, blanks aside -> [number, licence name, [users], text]
        self.gnu = set()

    def add(self, text=""):
        self.lines.extend(text.split("\n"))

    def heading(self, text, underline="="):
        self.add("")
        self.add(text)
        self.add(underline * len(text))

    def field(self, name, value, indent="  "):
        """NAME: VALUE, wrapped, the further lines under the value."""
        lead = f"{indent}{name + ':':<11}"
        for n, paragraph in enumerate(str(value).strip("\n").split("\n")):
            wrapped = textwrap.wrap(paragraph, WIDTH - len(lead), break_long_words=False,
                                    break_on_hyphens=False) or [""]
            for m, line in enumerate(wrapped):
                self.add((lead if n == 0 and m == 0 else " " * len(lead)) + line)

    def text_ref(self, name, text, user):
        """The number of a licence text at the end of the notice, each text there once."""
        text = self.without_gnu_texts(text.strip("\n"))
        key = " ".join(text.split())
        entry = self.texts.setdefault(key, [len(self.texts) + 1, name, [], text])
        if user not in entry[2]:
            entry[2].append(user)
        return f"[{entry[0]}]"

    def without_gnu_texts(self, text):
        """A licence file that quotes a GNU licence in full (FreeType's quotes GPLv2) points
        at the file beside the notice instead."""
        start = re.compile(r"^[ \t]*GNU (LESSER |LIBRARY )?GENERAL PUBLIC LICENSE[ \t]*\n[ \t]*Version (\d)", re.M)
        ends = ("Public License instead of this License.", "why-not-lgpl.html>.")
        while match := start.search(text):
            key = f"{'LGPL' if match[1] else 'GPL'}-{match[2]}"
            if key not in GNU_TEXTS:
                break
            stop = min((text.find(e, match.end()) + len(e) for e in ends if e in text[match.end():]),
                       default=len(text))
            self.gnu.add(key)
            text = (text[:match.start()] + f"(The {gnu_words(key)}, beside this file.)" + text[stop:])
        return text

    def licence(self, expression, user, text_of=lambda name: None, whole_text=None):
        """A licence expression for a reader: GNU licences in words with the file beside the
        notice; every other one with the number of its text at the end. whole_text, where
        given, is the one text of all the expression's licences together."""
        parts = re.split(r"(\s+(?:or|and)\s+|,\s*)", expression.strip(), flags=re.I)
        names = [n.strip().strip("()") for n in parts[::2]]
        if whole_text and all(gnu_text_for(n) or text_of(n) for n in names):
            whole_text = None  # each licence has a text of its own
        words = []
        for part in parts:
            name = part.strip().strip("()")
            if not name or re.fullmatch(r"\s+(?:or|and)\s+|,\s*", part, flags=re.I):
                words.append(part.lower() if part.strip() else part)
                continue
            gnu = gnu_text_for(name)
            if gnu:
                self.gnu.add(gnu)
                if gnu == "LGPL-3":
                    self.gnu.add("GPL-3")  # LGPL-3 is a set of permissions on top of GPL-3
                words.append(gnu_words(name))
                continue
            base = re.sub(r"\s+with\s+.*$", "", name, flags=re.I)
            text = text_of(name) or text_of(base)
            words.append(f"{name} {self.text_ref(name, text, user)}" if text and not whole_text else name)
        result = "".join(words)
        if whole_text:
            result += f" (text {self.text_ref(expression, whole_text, user)})"
        return result


def source_line(package, version):
    return f"Debian source package {package}, version {version}"


def main():
    parser = argparse.ArgumentParser()
    for name in ("map", "prefix", "lock", "license", "common-licenses", "texts", "program", "homepage", "out"):
        parser.add_argument("--" + name, required=True)
    args = parser.parse_args()

    linked = linked_inputs(args.map)
    folders = [SourcePackage(f) for f in re.split(r"[:;]", args.prefix) if f]
    for source in folders:
        if not pinned_in_lock(args.lock, source.package, source.version):
            fail(f"{source.package}={source.version} in {source.folder} is not pinned in {args.lock}")

    built = {}  # source package -> {archive: members}
    runtime = {}  # group -> {"archives": {...}, "packages": {...}, "prefix": ...}
    for archive, members in linked.items():
        owner = next((s for s in folders if archive.startswith(str(s.folder) + "/")), None)
        if owner:
            built.setdefault(owner.package, (owner, {}))[1][archive] = members
        elif archive.startswith("/usr/"):
            group, prefix = runtime_group(archive)
            entry = runtime.setdefault(group, {"archives": {}, "packages": set(), "prefix": prefix})
            entry["archives"][archive] = members
            entry["packages"].add(dpkg_owner(archive))
        # Objects of the program itself (its own folders) are under its own licence.
    for package in built:
        if package not in NAMES:
            fail(f"{package} is linked into the program, but has no name in {__file__}'s NAMES")

    # The entries in the order a reader meets them: the program's own libraries, Qt's parts
    # inside Qt, then the run time of the compiler.
    notice = Notice()
    entries = []
    for package in sorted(built, key=lambda p: list(NAMES).index(p)):
        source, archives = built[package]
        if package == "qt6-base":
            entries.append(qt_entry(notice, source, archives))
        else:
            entries.append(package_entry(notice, source, set().union(*archives.values())))
    for group_name, group in sorted(runtime.items()):
        entries.append(runtime_entry(notice, group_name, group))

    write_notice(notice, args, entries)
    out = Path(args.out)
    out.mkdir(parents=True, exist_ok=True)
    write_crlf(out / NOTICE_FILE, "\n".join(notice.lines).strip("\n") + "\n")
    write_crlf(out / "LICENSE.txt", Path(args.license).read_text())
    # The GNU texts the packages carry are fixed (windows/notices/notices.cmake); a library
    # that refers to another one stops the build.
    shipped = set(args.texts.split(","))
    if notice.gnu - shipped:
        fail(f"the libraries refer to {sorted(notice.gnu - shipped)}, which the packages do not carry")
    for key in sorted(shipped):
        write_crlf(out / f"{key}.txt", (Path(args.common_licenses) / key).read_text())


def write_notice(notice, args, entries):
    release = os_release().get("VERSION", "")
    title = f"{args.program} for Windows: the libraries built into Velmorix.exe"
    notice.add(title)
    notice.add("=" * len(title))
    notice.add("")
    for paragraph in (
            "Velmorix.exe is the Velmorix program, free software under the MIT licence "
            "(LICENSE.txt). The libraries below are linked into it (statically: they are "
            "inside Velmorix.exe, not beside it as DLLs). Each stays under its own licence, "
            "named in its entry. The GNU licences are in LGPL-3.txt, GPL-2.txt and GPL-3.txt "
            "beside this file; every other licence text is at the end of this file, once, "
            "by the number in brackets that the entries give.",
            "Программа Velmorix распространяется по лицензии MIT (LICENSE.txt). В Velmorix.exe "
            "встроены библиотеки, перечисленные ниже; каждая из них остаётся под своей "
            "лицензией."):
        notice.add("\n".join(textwrap.wrap(paragraph, WIDTH)))
        notice.add("")
    notice.add("The libraries:")
    for entry in entries:
        notice.add(f"  - {entry['name']} {entry['version']}")
        for part in entry.get("parts", []):
            notice.add(f"      - {part['name']}")

    notice.heading("Where the exact sources are")
    for paragraph in (
            "The libraries were built from the Debian source packages their entries name, "
            "unchanged, by scripts/windows-toolchain.sh in the program's source, with the "
            "steps and flags it shows" + (f", on Debian {release}" if release else "") + ". "
            "The run-time libraries of the compiler are Debian's own builds. Each source can "
            "be fetched with `apt-get source PACKAGE=VERSION` on that Debian release, or from "
            "https://snapshot.debian.org/package/PACKAGE/VERSION/.",
            f"The program's own source is public under the MIT licence: {args.homepage} (each "
            "release as a source archive, velmorix-VERSION.tar.gz, and as the tag vVERSION)."):
        notice.add("\n".join(textwrap.wrap(paragraph, WIDTH)))
        notice.add("")

    notice.heading("Relinking the program with a changed library")
    for paragraph in (
            "GNU MP, GNU MPFR and Qt are under the GNU LGPL, which lets you change them and "
            "use your changed version with this program. Since they are linked statically, "
            "you do so by linking the program again; its whole source is public, under the "
            "MIT licence, so you may (LGPL version 3, section 4 d 0):",
            "1. Get the program's source of this version (above) and the library's exact "
            "source (its entry's Debian source package).",
            "2. Change the library, and build it for 64-bit Windows (x86_64-w64-mingw32) as a "
            "static library into a folder of your own, as scripts/windows-toolchain.sh builds "
            "it (its functions build_gmp, build_mpfr and build_qt give the exact steps).",
            "3. In the program's source, run `bash scripts/windows-configure.sh` once, then "
            "configure again with your folder in place of that library's in "
            "VELMORIX_WINDOWS_PREFIX (`VELMORIX_WINDOWS_PREFIX='...' cmake --preset windows`) "
            "and build: `cmake --build build/windows --target velmorix` links a new "
            "Velmorix.exe with your library."):
        notice.add("\n".join(textwrap.wrap(paragraph, WIDTH, subsequent_indent="   " if paragraph[0].isdigit() else "")))
        notice.add("")

    notice.heading("The libraries")
    for entry in entries:
        notice.heading(f"{entry['name']} {entry['version']}", "-")
        write_fields(notice, entry, "  ")
        for part in entry.get("parts", []):
            notice.add("")
            notice.add(f"  * {part['name']}")
            write_fields(notice, part, "    ")

    notice.heading("Licence texts")
    notice.add("\n".join(textwrap.wrap(
        "Each licence text that the entries above refer to by its number. The GNU licences "
        "are in LGPL-3.txt, GPL-2.txt and GPL-3.txt beside this file.", WIDTH)))
    for number, name, users, text in sorted(notice.texts.values()):
        notice.heading(f"[{number}] {name}", "-")
        notice.add("\n".join(textwrap.wrap("For: " + ", ".join(users), WIDTH)))
        notice.add("")
        notice.add(text)


def write_fields(notice, entry, indent):
    for label, key in (("What", "what"), ("Version", "version_text"), ("Licence", "licence"),
                       ("Copyright", "copyright"), ("Also", "also"), ("Source", "source")):
        if entry.get(key):
            notice.field(label, entry[key], indent)


def os_release():
    fields = {}
    for line in Path("/etc/os-release").read_text().splitlines():
        name, _, value = line.partition("=")
        fields[name] = value.strip().strip('"')
    return fields


def package_entry(notice, source, members):
    name, what = NAMES[source.package]
    entry = {"name": name, "version": source.upstream_version, "what": what,
             "version_text": source.upstream_version,
             "source": source_line(source.package, source.version)}
    copyright_file = source.copyright
    if copyright_file and copyright_file.machine_readable:
        stanzas = copyright_file.stanzas_for(["x"] + source.files_of_members(members))
        lines = []
        for stanza in stanzas:
            lines += stanza["copyright"].split("\n")
        licences = []
        for stanza in stanzas:
            words = notice.licence(stanza["licence"], name, copyright_file.licence_text)
            if words not in licences:
                licences.append(words)
        entry["licence"] = "; ".join(licences)
        entry["copyright"] = "\n".join(f"{h}" for h in holders_with_years(lines))
        return entry
    text = copyright_file.text if copyright_file else fallback_copyright(source)
    licence, held = free_text_terms(text, source)
    entry["licence"] = notice.licence(licence, name)
    entry["copyright"] = held
    return entry


def holders_with_years(lines):
    """Copyright lines as written, each once."""
    seen, result = set(), []
    for line in lines:
        line = line.strip()
        if line and line not in seen:
            seen.add(line)
            result.append(line)
    return result


def free_text_terms(text, source):
    """The licence and copyright of a copyright file in free text, read from its words: the
    paragraph that begins "Copyright" (and what follows it), and the GNU licence it names."""
    flat = " ".join(text.split())
    match = re.search(r"GNU (Lesser )?General Public License \(?(?:as published by [^,]*, )?"
                      r"(?:either )?version (\d+)(?:[^.]*?(any later version))?", flat)
    held = re.search(r"^Copyright.*?(?=\n\s*\n)", text, re.S | re.M)
    if not match or not held:
        fail(f"the copyright file of {source.package} {source.version} names no GNU licence or "
             "no copyright paragraph that this script can read")
    licence = f"{'LGPL' if match[1] else 'GPL'}-{match[2]}{'+' if match[3] else ''}"
    return licence, " ".join(held[0].split())


def qt_entry(notice, source, archives):
    parts = QtParts(source, archives)
    name, what = NAMES[source.package]
    entry = {"name": name, "version": source.upstream_version, "what": what,
             "version_text": source.upstream_version,
             "source": source_line(source.package, source.version)}
    copyright_file = source.copyright
    main = next((s for s in copyright_file.stanzas if s["patterns"] == ["*"]), None) if copyright_file else None
    if not main:
        fail(f"the copyright file of qt6-base {source.version} has no paragraph for all files")
    entry["licence"] = notice.licence(main["licence"], name, copyright_file.licence_text)
    # Qt's own files built in: their holders, and other licences some of them carry. The
    # parts from other projects (src/3rdparty) are entries of their own below.
    own = [s for s in copyright_file.stanzas_for(sorted(parts.linked))
           if s is not main and not all(p.startswith("src/3rdparty/") for p in s["patterns"])]
    main_holders = holders_of(main["copyright"].split("\n"))
    others = [h for h in holders_of(sum((s["copyright"].split("\n") for s in own), []))
              if h not in main_holders]
    entry["copyright"] = main["copyright"]
    if others:
        entry["copyright"] += "\nand, of some of its files: " + "; ".join(others)
    also = []
    for stanza in own:
        if stanza["licence"] != main["licence"]:
            words = notice.licence(stanza["licence"], name, copyright_file.licence_text)
            if words not in also:
                also.append(words)
    if also:
        entry["also"] = "some of Qt's files built in are under " + "; ".join(also)
    entry["parts"] = []
    for attribution in parts.attributions():
        part_name = attribution.get("Name", attribution.get("Id", "?"))
        # Named as its project calls itself too, where the attribution's name does not.
        folder = attribution["_folder"]
        project = posixpath.basename(folder)
        squash = lambda s: re.sub(r"[^a-z0-9]", "", s.lower())
        if folder.startswith("src/3rdparty/") and squash(project) not in squash(part_name):
            part_name += f" ({project})"
        texts = parts.licence_files(attribution)
        licence_id = attribution.get("LicenseId") or attribution.get("License") or "see its source"
        if texts:
            licence = notice.licence(licence_id, part_name, parts.holder_free_text,
                                     whole_text="\n\n".join(texts))
        else:
            licence = plain_licence(notice, licence_id, attribution.get("License", ""), part_name)
        part = {"name": part_name,
                "what": first_sentence(attribution.get("Description", "")),
                "version_text": str(attribution.get("Version") or f"as Qt {source.upstream_version} carries it"),
                "licence": licence,
                "copyright": "\n".join(holders_with_years(str(attribution.get("Copyright", "")).split("\n"))),
                "source": f"in Qt's source, {source_line(source.package, source.version)}: "
                          f"{attribution['_folder']}/"}
        entry["parts"].append(part)
    return entry


def plain_licence(notice, licence_id, licence, user):
    """A part without a licence file: its licence in words (Qt's own, public domain)."""
    if gnu_text_for(licence_id.split(" ")[0]):
        return notice.licence(licence_id, user)
    return licence or licence_id


def first_sentence(text):
    text = " ".join(str(text).split())
    match = re.match(r"^(.+?(?<!\bInc)(?<!\bLtd)\.)(\s+[A-Z]|$)", text)
    return match[1] if match else text


def fallback_copyright(source):
    """A package built from its upstream tarball alone has no debian/ folder: the copyright
    file of the build machine's binary package of the same source and version stands in."""
    for package in subprocess.run(["dpkg-query", "-W", "-f", "${Package} ${source:Package} ${source:Version}\n"],
                                  capture_output=True, text=True, check=True).stdout.splitlines():
        name, src_pkg, src_version = package.split(" ")
        if src_pkg == source.package and src_version == source.version:
            return doc_copyright(name)
    fail(f"no debian/copyright for {source.package} {source.version}, and no installed package of it")


def runtime_entry(notice, group_name, group):
    package = sorted(group["packages"])[0]
    src_pkg, src_version, version = dpkg_fields(package)
    entry = {"name": group_name, "version": upstream(version), "version_text": upstream(version),
             "what": "part of the MinGW-w64 compiler that built the program, linked into every "
                     "program it builds",
             "source": f"{source_line(src_pkg, src_version)} (Debian's own build, package {package} {version})"}
    text = doc_copyright(package)
    copyright_file = CopyrightFile(text, f"{src_pkg} {src_version}")
    if copyright_file.machine_readable:
        prefix = group["prefix"]
        stanzas = [s for s in copyright_file.stanzas
                   if s["patterns"] == ["*"] and prefix == "mingw-w64-crt/"
                   or any(p.startswith(prefix) and "test" not in p for p in s["patterns"])]
        licences = []
        for stanza in stanzas:
            body = stanza["licence_text"]
            text_of = (lambda name, body=body: body or copyright_file.licence_text(name))
            words = notice.licence(stanza["licence"], group_name, text_of)
            if words not in licences:
                licences.append(words)
        entry["licence"] = "; ".join(licences) + " (different files of it, each under one of these)"
        entry["copyright"] = "; ".join(holders_of(sum((s["copyright"].split("\n") for s in stanzas), [])))
        return entry
    # GCC's copyright file is free text: its copyright lines and the exception come from it.
    held = re.search(r"^GCC is Copyright.*?(?=\n\s*\n)", text, re.S | re.M)
    exception = re.search(r"^GCC RUNTIME LIBRARY EXCEPTION.*?license of GCC\.", text, re.S | re.M)
    if not held or not exception:
        fail(f"/usr/share/doc/{package}/copyright has no GCC copyright line or run-time exception")
    notice.gnu.add("GPL-3")
    ref = notice.text_ref("GCC Runtime Library Exception 3.1", exception[0], group_name)
    entry["licence"] = (f"{gnu_words('GPL-3+')} with the GCC Runtime Library Exception, version "
                        f"3.1 {ref}, which allows linking them into any program")
    years = re.search(r"(\d{4})(?:,\s*\d{4})*,\s*(\d{4})", held[0])
    entry["copyright"] = (f"{years[1]}-{years[2]} Free Software Foundation, Inc." if years else
                          " ".join(held[0].split()).replace("GCC is Copyright", "Copyright"))
    return entry


def write_crlf(path, text):
    path.write_bytes(text.replace("\r\n", "\n").replace("\n", "\r\n").encode("utf-8"))


if __name__ == "__main__":
    main()
