#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes the licence notices the Windows packages carry beside Velmorix.exe.

What goes in comes from the build itself: the linker's map of Velmorix.exe says which
archives, and which of their members, were linked in; the library folders of
scripts/windows-toolchain.sh say from which pinned Debian source package each archive was
built, and keep that package's debian/copyright and, for Qt, its qt_attribution.json files
with the licence texts they name; the MinGW archives belong to Debian packages of the
build machine, whose copyright files dpkg knows. Nothing here names a library by hand
except how the MinGW archives group into the run time, winpthreads and GCC's libraries.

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


def licence_names(expression):
    """The single licences of a Debian licence expression ("LGPL-3 or GPL-2 with X exception")."""
    names = []
    for part in re.split(r"\s+(?:or|and)\s+|,\s*", expression):
        part = part.strip().strip("()")
        if part:
            names.append(part)
    return names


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


class Notice:
    def __init__(self):
        self.lines = []
        self.licences = {}  # licence name -> text, for the texts at the end
        self.gnu = set()

    def add(self, text=""):
        self.lines.extend(text.split("\n"))

    def heading(self, text, underline="="):
        self.add("")
        self.add(text)
        self.add(underline * len(text))

    def field(self, name, value):
        if isinstance(value, list):
            value = "\n".join(str(item) for item in value)
        value_lines = str(value).strip("\n").split("\n")
        self.add(f"  {name}: {value_lines[0]}")
        for line in value_lines[1:]:
            self.add(f"      {line.strip()}")

    def note_licence(self, expression, copyright_file=None):
        for name in licence_names(expression):
            gnu = gnu_text_for(name)
            if gnu:
                self.gnu.add(gnu)
                if re.search(r"\bLGPL-3", name):
                    self.gnu.add("GPL-3")
            base = re.sub(r"\s+with\s+.*$", "", name)
            for candidate in (name, base):
                text = copyright_file.licence_text(candidate) if copyright_file else None
                if text and not gnu_text_for(candidate):
                    self.add_licence_text(candidate, copyright_file.label, text)
                    break

    def add_licence_text(self, name, label, text):
        self.licences.setdefault(f"{name} (as Debian's copyright file of {label} gives it)", text)


def stanza_block(notice, stanzas, copyright_file):
    for stanza in stanzas:
        notice.field("Files", " ".join(stanza["patterns"]))
        notice.field("Copyright", stanza["copyright"] or "(none given)")
        notice.field("Licence", stanza["licence"])
        notice.note_licence(stanza["licence"], copyright_file)
        notice.add("")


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

    out = Path(args.out)
    out.mkdir(parents=True, exist_ok=True)
    notice = Notice()
    title = f"{args.program} for Windows: the libraries built into Velmorix.exe"
    notice.add(title)
    notice.add("=" * len(title))
    notice.add("")
    notice.add("Velmorix.exe is the Velmorix program, free software under the MIT licence (LICENSE.txt),")
    notice.add("linked statically with the libraries below. Each of them stays under its own licence, as")
    notice.add("given here. The GNU licences they name are in LGPL-3.txt, GPL-2.txt and GPL-3.txt beside")
    notice.add("this file; every other licence text is at the end of this file.")
    notice.add("")
    notice.add("Программа Velmorix распространяется по лицензии MIT (LICENSE.txt). В Velmorix.exe")
    notice.add("встроены библиотеки, перечисленные ниже; каждая из них остаётся под своей лицензией.")

    notice.heading("Where the sources are")
    notice.add("The libraries were built from these Debian source packages, unchanged, by")
    notice.add("scripts/windows-toolchain.sh in the program's source, with the steps and flags it names:")
    for package, (source, _) in sorted(built.items()):
        notice.add(f"  - {package} {source.version}")
    sources_of_runtime = set()
    for group in runtime.values():
        for package in group["packages"]:
            src_pkg, src_version, _ = dpkg_fields(package)
            sources_of_runtime.add((src_pkg, src_version))
    for src_pkg, src_version in sorted(sources_of_runtime):
        notice.add(f"  - {src_pkg} {src_version} (the MinGW-w64 cross compiler's run time, as Debian ships it)")
    notice.add("Each can be fetched with `apt-get source PACKAGE=VERSION` on that Debian release, or from")
    notice.add("https://snapshot.debian.org/package/PACKAGE/VERSION/.")
    notice.add(f"The program's own source is public under the MIT licence: {args.homepage}")

    notice.heading("How to relink the program with a changed library")
    notice.add("Get the program's source (above). Change the library's source as you wish and have")
    notice.add("scripts/windows-toolchain.sh build your version (it builds a library again whenever its")
    notice.add("source or its build steps change; the README's Windows section says how). Then build the")
    notice.add("program as the README's Windows section says, for example")
    notice.add("`bash scripts/windows-installer.sh`: it links Velmorix.exe against your library and packs")
    notice.add("it as this package was packed.")

    notice.heading("The libraries")
    for package, (source, archives) in sorted(built.items(), key=lambda kv: kv[0] != "qt6-base"):
        if package == "qt6-base":
            write_qt(notice, source, archives)
        else:
            write_package(notice, source, set().union(*archives.values()))
    for group_name, group in sorted(runtime.items()):
        write_runtime(notice, group_name, group)

    if notice.licences:
        notice.heading("Licence texts")
        for name, text in sorted(notice.licences.items()):
            notice.heading(name, "-")
            notice.add(text)

    write_crlf(out / NOTICE_FILE, "\n".join(notice.lines).strip("\n") + "\n")
    write_crlf(out / "LICENSE.txt", Path(args.license).read_text())
    # The GNU texts the packages carry are fixed (windows/notices/notices.cmake); a library
    # that refers to another one stops the build.
    shipped = set(args.texts.split(","))
    if notice.gnu - shipped:
        fail(f"the libraries refer to {sorted(notice.gnu - shipped)}, which the packages do not carry")
    for key in sorted(shipped):
        write_crlf(out / f"{key}.txt", (Path(args.common_licenses) / key).read_text())


def write_qt(notice, source, archives):
    parts = QtParts(source, archives)
    notice.heading(f"Qt {source.upstream_version} (Qt Base: Core, Gui, Widgets and the Windows plugins)", "-")
    notice.field("Version", f"{source.upstream_version} (Debian source package qt6-base {source.version})")
    copyright_file = source.copyright
    main = next((s for s in copyright_file.stanzas if s["patterns"] == ["*"]), None) if copyright_file else None
    if main:
        notice.field("Licence", main["licence"])
        notice.field("Copyright", main["copyright"])
        notice.note_licence(main["licence"], copyright_file)
    notice.add("")
    if copyright_file:
        others = [s for s in copyright_file.stanzas_for(sorted(parts.linked)) if s is not main]
        if others:
            notice.add("  Other copyright holders of the Qt files built in, as Debian's copyright file lists them:")
            notice.add("")
            stanza_block(notice, others, copyright_file)
    notice.add("  Parts of Qt from other projects, built in (from Qt's qt_attribution.json files):")
    for entry in parts.attributions():
        notice.add("")
        name = entry.get("Name", entry.get("Id", "?"))
        notice.add(f"  * {name}")
        notice.field("Version", str(entry.get("Version", "as bundled in Qt " + source.upstream_version)))
        licence = entry.get("License", "")
        if entry.get("LicenseId"):
            licence += f" ({entry['LicenseId']})"
        notice.field("Licence", licence)
        notice.field("Copyright", entry.get("Copyright", ""))
        notice.field("Source", f"qt6-base {source.version}, {entry['_folder']}")
        for text in parts.licence_files(entry):
            notice.add("")
            for line in text.split("\n"):
                notice.add("      " + line if line.strip() else "")


def write_package(notice, source, members):
    notice.heading(f"{source.package} {source.upstream_version}", "-")
    notice.field("Version", f"{source.upstream_version} (Debian source package {source.package} {source.version})")
    copyright_file = source.copyright
    if copyright_file and copyright_file.machine_readable:
        paths = ["x"] + source.files_of_members(members)
        stanzas = copyright_file.stanzas_for(paths)
        main = stanzas[0]
        notice.field("Licence", main["licence"])
        notice.field("Copyright", main["copyright"])
        notice.note_licence(main["licence"], copyright_file)
        if main["licence_text"]:
            notice.add("")
            for line in main["licence_text"].split("\n"):
                notice.add("      " + line if line.strip() else "")
        if stanzas[1:]:
            notice.add("")
            notice.add("  Other files built in, as Debian's copyright file lists them:")
            notice.add("")
            stanza_block(notice, stanzas[1:], copyright_file)
    else:
        text = (copyright_file.text if copyright_file else fallback_copyright(source))
        notice.field("Licence and copyright", "as Debian's copyright file, quoted here, gives them:")
        notice.add("")
        for line in text.strip("\n").split("\n"):
            notice.add("      " + line if line.strip() else "")
        for key in ("LGPL-3", "GPL-2", "GPL-3"):
            if re.search(rf"common-licenses/{key}\b", text) or (key == "GPL-3" and "LGPL-3" in text):
                notice.gnu.add(key)


def fallback_copyright(source):
    """A package built from its upstream tarball alone has no debian/ folder: the copyright
    file of the build machine's binary package of the same source and version stands in."""
    for package in subprocess.run(["dpkg-query", "-W", "-f", "${Package} ${source:Package} ${source:Version}\n"],
                                  capture_output=True, text=True, check=True).stdout.splitlines():
        name, src_pkg, src_version = package.split(" ")
        if src_pkg == source.package and src_version == source.version:
            return doc_copyright(name)
    fail(f"no debian/copyright for {source.package} {source.version}, and no installed package of it")


def write_runtime(notice, group_name, group):
    package = sorted(group["packages"])[0]
    src_pkg, src_version, version = dpkg_fields(package)
    notice.heading(group_name, "-")
    notice.field("Version", f"{version} (Debian package {package}, source {src_pkg} {src_version})")
    text = doc_copyright(package)
    copyright_file = CopyrightFile(text, f"{src_pkg} {src_version}")
    if copyright_file.machine_readable:
        prefix = group["prefix"]
        stanzas = [s for s in copyright_file.stanzas
                   if s["patterns"] == ["*"] and prefix == "mingw-w64-crt/"
                   or any(p.startswith(prefix) and "test" not in p for p in s["patterns"])]
        stanza_block(notice, stanzas, copyright_file)
        for stanza in stanzas:
            if stanza["licence_text"]:
                notice.add_licence_text(stanza["licence"], copyright_file.label, stanza["licence_text"])
        return
    # GCC's copyright file is free text: its copyright lines and the exception come from it.
    held = re.search(r"^GCC is Copyright.*?(?=\n\s*\n)", text, re.S | re.M)
    exception = re.search(r"^GCC RUNTIME LIBRARY EXCEPTION.*?license of GCC\.", text, re.S | re.M)
    if not held or not exception:
        fail(f"/usr/share/doc/{package}/copyright has no GCC copyright line or run-time exception")
    notice.field("Licence", "GPL-3+ with the GCC Runtime Library Exception 3.1 (GPL-3.txt; the exception below)")
    notice.field("Copyright", " ".join(held[0].split()).replace("GCC is Copyright", "Copyright"))
    notice.gnu.add("GPL-3")
    notice.licences.setdefault("GCC Runtime Library Exception 3.1", exception[0])


def write_crlf(path, text):
    path.write_bytes(text.replace("\r\n", "\n").replace("\n", "\r\n").encode("utf-8"))


if __name__ == "__main__":
    main()
