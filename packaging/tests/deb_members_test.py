#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Checks that the Debian package records nothing of when, by whom and under which umask it
was built: every ar member and every file of its control and data archives carries
SOURCE_DATE_EPOCH as its time, root as its owner, 0755 for folders and 0644 for files (0755
for the programs in usr/bin).

Usage: deb_members_test.py FOLDER_OF_THE_DEB SOURCE_DATE_EPOCH
"""
import glob
import io
import subprocess
import sys
import tarfile

AR_MAGIC = b"!<arch>\n"
AR_HEADER_SIZE = 60


def ar_members(deb_bytes):
    """Yields (name, mtime, uid, gid, mode) of each member of an ar archive."""
    if not deb_bytes.startswith(AR_MAGIC):
        raise ValueError("not an ar archive")
    offset = len(AR_MAGIC)
    while offset < len(deb_bytes):
        header = deb_bytes[offset:offset + AR_HEADER_SIZE]
        name = header[0:16].decode().strip().rstrip("/")
        mtime, uid, gid = (int(header[a:b].decode().strip() or 0)
                           for a, b in ((16, 28), (28, 34), (34, 40)))
        mode = int(header[40:48].decode().strip(), 8)
        size = int(header[48:58].decode().strip())
        yield name, mtime, uid, gid, mode
        offset += AR_HEADER_SIZE + size + size % 2


def expected_mode(archive, member):
    if member.isdir():
        return 0o755
    if archive == "data" and member.name.startswith("./usr/bin/"):
        return 0o755
    return 0o644


def tar_faults(archive, tar_bytes, epoch):
    faults = []
    with tarfile.open(fileobj=io.BytesIO(tar_bytes)) as tar:
        for member in tar.getmembers():
            where = f"{archive}: {member.name}"
            if member.mtime != epoch:
                faults.append(f"{where}: time {member.mtime}, not {epoch}")
            if (member.uid, member.gid, member.uname, member.gname) != (0, 0, "root", "root"):
                faults.append(f"{where}: owner {member.uname}:{member.gname} "
                              f"({member.uid}:{member.gid}), not root:root")
            if not member.issym() and member.mode != expected_mode(archive, member):
                faults.append(f"{where}: mode {member.mode:04o}, "
                              f"not {expected_mode(archive, member):04o}")
    return faults


def main():
    debs, epoch = glob.glob(f"{sys.argv[1]}/*.deb"), int(sys.argv[2])
    if len(debs) != 1:
        print(f"not one Debian package in {sys.argv[1]}: {debs}", file=sys.stderr)
        return 1
    deb = debs[0]
    faults = []
    with open(deb, "rb") as package:
        for name, mtime, uid, gid, mode in ar_members(package.read()):
            if mtime != epoch:
                faults.append(f"ar member {name}: time {mtime}, not {epoch}")
            if (uid, gid) != (0, 0):
                faults.append(f"ar member {name}: owner {uid}:{gid}, not 0:0")
            if mode & 0o777 != 0o644:
                faults.append(f"ar member {name}: mode {mode & 0o777:04o}, not 0644")
    for archive, option in (("control", "--ctrl-tarfile"), ("data", "--fsys-tarfile")):
        tar_bytes = subprocess.run(["dpkg-deb", option, deb], check=True,
                                   stdout=subprocess.PIPE).stdout
        faults += tar_faults(archive, tar_bytes, epoch)
    for fault in faults:
        print(fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
