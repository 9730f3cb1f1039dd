#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes the licence notices the Windows packages carry beside Velmorix.exe.

THIRD-PARTY-NOTICES.txt is notice.txt.in with its versions filled in, and an entry for each
part of Qt that libraries.txt names and the exe links (its symbol is among the exe's), taken
from Qt's own attribution of it (qt_attribution.json in Qt's source, which the library
folders of scripts/windows-toolchain.sh keep). The licence texts come once each at the end,
numbered in the order the entries first name them. Beside it: LICENSE.txt and the GNU texts.

Usage: make_notices.py --exe Velmorix.exe --nm NM --cxx G++ --prefix 'A;B;C' --out DIR
         --license LICENSE --common-licenses /usr/share/common-licenses --gnu LGPL-3,GPL-2,GPL-3
         --program 'Velmorix 1.1' --homepage URL
"""

import argparse
import json
import re
import subprocess
import sys
import textwrap
from pathlib import Path

HERE = Path(__file__).resolve().parent
WIDTH = 92
LABEL = 13  # "  Copyright: "
HOLDER_FREE = ("CC0-1.0", "Apache-2.0")


def fail(message):
    sys.exit(f"make_notices: {message}")


def run(*command):
    return subprocess.run(command, capture_output=True, text=True, check=True).stdout.strip()


def upstream(version):
    """A Debian version without its epoch, Debian revision and repacking suffix."""
    return re.sub(r"^\d+:", "", version).rsplit("-", 1)[0].split("+dfsg")[0]


def debian_package(package, version):
    return f"Debian source package {package}, version {version}"


def linked_libraries(exe, nm):
    symbols = "\n".join(line.split()[-1] for line in run(nm, exe).splitlines() if line.strip())
    rows = []
    for line in (HERE / "libraries.txt").read_text().splitlines():
        if line.strip() and not line.startswith("#"):
            name, symbol, entry = line.split("|")
            if re.search(symbol, symbols, re.M):
                rows.append((name, entry))
    names = [name for name, _ in rows]
    for library in ("GNU MP (GMP)", "GNU MPFR", "Qt"):
        if library not in names:
            fail(f"no symbol of {library} in {exe}: is it stripped?")
    return rows


def built_packages(prefix):
    """package -> (version, notices folder) for each library folder."""
    found = {}
    for folder in filter(None, re.split(r"[;:]", prefix)):
        source = Path(folder) / "notices" / "source"
        if source.is_file():
            package, _, version = source.read_text().split()[0].partition("=")
            found[package] = (version, source.parent)
    return found


def compiler_package(cxx, library):
    """The Debian package (its source and version) that holds one of the compiler's libraries."""
    path = run(cxx, f"-print-file-name={library}")
    package = run("dpkg-query", "-S", str(Path(path).resolve())).split(":")[0]
    source, source_version, version = run(
        "dpkg-query", "-W", "-f", "${source:Package}\t${source:Version}\t${Version}", package).split("\t")
    return upstream(version), (f"{debian_package(source, source_version)} (Debian's own build, "
                               f"package {package} {version})")


class Texts:
    """The licence texts at the end, each once; entries refer to them by a token, numbered
    once the whole notice is written, in the order they are first named."""

    def __init__(self):
        self.keys, self.texts = [], []

    def ref(self, name, text):
        key = " ".join(text.split())
        if key not in self.keys:
            self.keys.append(key)
            self.texts.append((name, text.strip("\n")))
        return f"\0{self.keys.index(key)}\0"

    def number(self, notice):
        order = list(dict.fromkeys(int(i) for i in re.findall(r"\0(\d+)\0", notice)))
        notice = re.sub(r"\0(\d+)\0", lambda m: f"[{order.index(int(m[1])) + 1}]", notice)
        blocks = []
        for n, index in enumerate(order, 1):
            name, text = self.texts[index]
            heading = f"[{n}] {name}"
            blocks.append(f"\n{heading}\n{'-' * len(heading)}\n{text}\n")
        return notice, "".join(blocks)


def field(label, value):
    lead = f"  {label + ':':<11}"
    lines = []
    for paragraph in str(value).strip("\n").split("\n"):
        for line in textwrap.wrap(paragraph, WIDTH - LABEL, break_long_words=False,
                                  break_on_hyphens=False) or [""]:
            lines.append((lead if not lines else " " * LABEL) + line)
    return lines


def rewrap_fields(text):
    """The template's fields wrapped afresh, now that their values are filled in."""
    out = []
    for line in text.split("\n"):
        match = re.match(r"^  ([A-Z][a-z ]+):\s+(.*)$", line)
        if match:
            out.append([match[1], match[2]])
        elif out and isinstance(out[-1], list) and line.startswith(" " * LABEL):
            out[-1][1] += " " + line.strip()
        else:
            out.append(line)
    lines = []
    for item in out:
        lines += field(*item) if isinstance(item, list) else [item]
    return "\n".join(lines)


def qt_attributions(notices):
    found = {}
    for path in sorted((notices / "src").rglob("qt_attribution.json")):
        data = json.loads(path.read_text(), strict=False)
        for entry in data if isinstance(data, list) else [data]:
            entry["_folder"] = path.parent
            found[entry["Id"]] = entry
    return found


def text_of(value):
    """Qt 6.8 gives some fields as lists of lines."""
    return "\n".join(map(str, value)) if isinstance(value, list) else str(value or "")


def qt_part(name, entry, qt_version, qt_source, notices, texts):
    licence = entry.get("LicenseId") or entry.get("License") or "see its source"
    files = entry.get("LicenseFiles") or entry.get("LicenseFile") or []
    ids = re.split(r"\s+OR\s+", licence)
    if all(i in HOLDER_FREE for i in ids):
        # Texts that name no holder: Qt's one copy of each serves every part under them.
        licence = " or ".join(f"{i} {texts.ref(i, (notices / 'LICENSES' / f'{i}.txt').read_text())}" for i in ids)
        files = []
    for file in [files] if isinstance(files, str) else files:
        text = (entry["_folder"] / file).resolve().read_text(errors="replace")
        # FreeType's licence quotes the GPL, which is beside the notice already.
        text = re.sub(r"--- GPLv2\.TXT ---.*--- end of GPLv2\.TXT ---",
                      "(The GNU General Public License, version 2, is in GPL-2.txt.)", text, flags=re.S)
        licence += " " + texts.ref(text_of(entry.get("LicenseId") or entry.get("License")), text)
    version = text_of(entry.get("Version")) or f"as Qt {qt_version} carries it"
    description = " ".join(text_of(entry.get("Description")).split())
    folder = entry["_folder"].relative_to(notices).as_posix()
    heading = f"{name} {version}" if len(version) < 20 and " " not in version else name
    lines = ["", heading, "-" * len(heading)]
    lines += field("Part of", f"Qt {qt_version}")
    if description:
        lines += field("What", description)
    lines += field("Version", version)
    lines += field("Licence", licence)
    copyright_lines = [line.strip() for line in text_of(entry.get("Copyright")).split("\n") if line.strip()]
    lines += field("Copyright", "\n".join(dict.fromkeys(copyright_lines)))
    lines += field("Source", f"in Qt's source ({qt_source}): {folder}/")
    return lines


def main():
    parser = argparse.ArgumentParser()
    for name in ("exe", "nm", "cxx", "prefix", "out", "license", "common-licenses", "gnu", "program",
                 "homepage"):
        parser.add_argument("--" + name, required=True)
    args = parser.parse_args()

    rows = linked_libraries(args.exe, args.nm)
    packages = built_packages(args.prefix)
    for package in ("gmp", "mpfr4", "qt6-base"):
        if package not in packages:
            fail(f"no library folder of {package} in {args.prefix}")
    values = {"PROGRAM": args.program, "HOMEPAGE": args.homepage}
    for package, key in (("gmp", "GMP"), ("mpfr4", "MPFR"), ("qt6-base", "QT")):
        version, _ = packages[package]
        values[f"{key}_VERSION"] = upstream(version)
        values[f"{key}_SOURCE"] = debian_package(package, version)
    values["GCC_VERSION"], values["GCC_SOURCE"] = compiler_package(args.cxx, "libstdc++.a")
    values["MINGW_VERSION"], values["MINGW_SOURCE"] = compiler_package(args.cxx, "libmingwex.a")
    os_release = dict(line.partition("=")[::2] for line in Path("/etc/os-release").read_text().splitlines())
    values["RELEASE"] = "Debian " + os_release.get("VERSION", "").strip('"')

    texts = Texts()
    qt_notices = packages["qt6-base"][1]
    attributions = qt_attributions(qt_notices)
    parts = []
    for name, entry in rows:
        if entry.startswith("qt "):
            attribution = attributions.get(entry[3:]) or fail(f"Qt has no attribution {entry[3:]}")
            parts += qt_part(name, attribution, values["QT_VERSION"], values["QT_SOURCE"], qt_notices, texts)

    template = (HERE / "notice.txt.in").read_text()
    template = re.sub(r"@TEXT ([^@]+)@", lambda m: texts.ref(m[1], (HERE / "texts" / f"{m[1]}.txt").read_text()),
                      template)
    notice = rewrap_fields(re.sub(r"@([A-Z_]+)@", lambda m: values.get(m[1], m[0]), template))
    notice = notice.replace("@QT_PARTS@\n", "\n".join(parts) + "\n\n")
    lines = notice.split("\n")
    for n, line in enumerate(lines):
        if line.startswith("@UNDERLINE"):
            lines[n] = line[len("@UNDERLINE")] * len(lines[n - 1])
    # The template's own entries are the libraries the list says it writes, all linked.
    headings = {lines[n - 1] for n, line in enumerate(lines) if re.fullmatch(r"-+", line)}
    for name, entry in rows:
        if entry == "template" and not any(h.startswith(name + " ") for h in headings):
            fail(f"{name} is linked into the program, but notice.txt.in has no entry for it")
    notice, licence_texts = texts.number("\n".join(lines))
    notice = notice.replace("@LICENCE_TEXTS@", licence_texts.rstrip("\n"))

    out = Path(args.out)
    out.mkdir(parents=True, exist_ok=True)
    write_crlf(out / "THIRD-PARTY-NOTICES.txt", notice.strip("\n") + "\n")
    write_crlf(out / "LICENSE.txt", Path(args.license).read_text())
    for key in args.gnu.split(","):
        write_crlf(out / f"{key}.txt", (Path(args.common_licenses) / key).read_text())


def write_crlf(path, text):
    path.write_bytes(text.replace("\r\n", "\n").replace("\n", "\r\n").encode("utf-8"))


if __name__ == "__main__":
    main()
