#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Makes the packages of a release into dist/, from the last commit:
#   velmorix-VERSION.tar.gz                 the source, as `git archive` gives it
#   velmorix_VERSION_debianN_amd64.deb       the Debian package for the release this runs on
#   Velmorix-VERSION-win64.exe, .zip, .msi   the Windows installer, portable zip and MSI
#   SHA256SUMS                               the checksums of every file in dist/
# The packages are built from the tarball itself, unpacked in a folder of their own, so the
# tarball is known to build them. Every time stamp is the release day (a snapshot: the last
# commit's time), so running it again gives the same bytes.
#
# It refuses a tree with uncommitted changes, a version whose tag vVERSION names another
# commit, and a tree whose NEWS.md begins with "Unreleased" (pass --snapshot to make packages
# of such a tree anyway: they are named VERSION+snapshot). CMake checks that NEWS.md's newest
# heading names the version and day of CMakeLists.txt (cmake/VelmorixVersion.cmake). What
# the builds need is installed first (scripts/deps.sh).
#
# Usage: scripts/release.sh [--snapshot] [--deb-only] [--check]
#   --deb-only  the Debian package alone, beside what dist/ holds of the same version: for
#               the second Debian release, whose .deb is built on that release
#   --check     only the checks: says what it would make, installs and builds nothing
# Files of other versions in dist/ are removed. The build folders stay in build/release/.
set -euo pipefail
repository=$(cd "$(dirname "$0")/.." && pwd)
snapshot_allowed=0 windows=1 check_only=0
for argument in "$@"; do
  case $argument in
    --snapshot) snapshot_allowed=1 ;;
    --deb-only) windows=0 ;;
    --check) check_only=1 ;;
    *) echo "usage: $0 [--snapshot] [--deb-only] [--check]" >&2; exit 2 ;;
  esac
done
jobs=${RELEASE_JOBS:-$(nproc)}
dist=$repository/dist
work=$repository/build/release

refuse() {
  echo "release: $*" >&2
  exit 1
}

cd "$repository"
git rev-parse --is-inside-work-tree >/dev/null 2>&1 || refuse "$repository is not a git checkout"
if [ -n "$(git status --porcelain)" ]; then
  git status --short >&2
  refuse "the tree has changes that are not committed (above); a release is made of a commit"
fi
commit=$(git rev-parse HEAD)
# What the builds need; the first time on a machine, the Windows libraries are built too.
if [ "$check_only" = 0 ]; then
  bash scripts/deps.sh run >&2
  [ "$windows" = 0 ] || bash scripts/deps.sh windows >&2
fi

# The version as CMake decides it, read from a configure of the solver alone (no Qt needed).
rm -rf "$work"
mkdir -p "$work"
if ! cmake -S . -B "$work/version" -DVELMORIX_BUILD_GUI=OFF -DBUILD_TESTING=OFF >"$work/version.log" 2>&1; then
  grep -A4 "CMake Error" "$work/version.log" >&2 || cat "$work/version.log" >&2
  refuse "configure failed (above; all of it in $work/version.log)"
fi
value() { sed -n "s/^$1=//p" "$work/version/velmorix-release.txt"; }
version=$(value version) package_version=$(value package_version)
release_date=$(value release_date) snapshot=$(value snapshot)

tag=v$version
if [ "$snapshot" = ON ]; then
  [ "$snapshot_allowed" = 1 ] ||
    refuse "NEWS.md begins with «Unreleased»: this tree is a snapshot, $package_version." \
      "To release it, set the version and day in CMakeLists.txt and the heading" \
      "«## VERSION (DAY)» in NEWS.md (docs/packaging.md); for packages of the snapshot, pass --snapshot"
  # A snapshot's time is its commit's.
  epoch=$(git log -1 --format=%ct)
else
  if tagged=$(git rev-parse -q --verify "refs/tags/$tag^{commit}"); then
    [ "$tagged" = "$commit" ] ||
      refuse "$version is released already: the tag $tag names $tagged, not this commit $commit." \
        "Set the next version in CMakeLists.txt and NEWS.md"
  fi
  epoch=$(date -u -d "$release_date" +%s)
fi
export SOURCE_DATE_EPOCH=$epoch
# shellcheck disable=SC1091
debian=$(. /etc/os-release && echo "${VERSION_ID:-}")
[[ $debian =~ ^[0-9]+$ ]] || refuse "this is not a Debian release with a number (/etc/os-release)"
echo "Release $package_version of commit $commit, on Debian $debian, time stamp $epoch ($(date -u -d "@$epoch" +%F))"
if [ "$check_only" = 1 ]; then
  echo "  would make velmorix-$package_version.tar.gz, velmorix_${package_version}_debian${debian}_$(dpkg --print-architecture).deb$(
    [ "$windows" = 0 ] || echo ", Velmorix-$package_version-win64.exe, .zip, .msi") and SHA256SUMS"
  exit 0
fi

# dist/ keeps only this version's files; those made here are made again.
mkdir -p "$dist"
find "$dist" -maxdepth 1 -type f ! -name "*[-_]${package_version}[-_.]*" -delete
rm -f "$dist/SHA256SUMS"
name=velmorix-$package_version
tarball=$dist/$name.tar.gz
# Beside the other release's packages the tarball must be theirs, byte for byte.
earlier_tarball=''
[ "$windows" = 1 ] || [ ! -f "$tarball" ] || earlier_tarball=$(sha256sum <"$tarball")

# The source: git archive's files, with their modes normalised, in name order, owned by
# root, all stamped with the time above, and gzip without a name or time of its own.
mkdir -p "$work/archive"
git archive --format=tar --prefix="$name/" "$commit" | tar -x -C "$work/archive"
tar -C "$work/archive" --sort=name --format=gnu --mtime="@$epoch" --owner=0 --group=0 \
  --numeric-owner --mode='u+rwX,go+rX,go-w' -cf - "$name" | gzip -9n >"$work/$name.tar.gz"
[ -z "$earlier_tarball" ] || [ "$earlier_tarball" = "$(sha256sum <"$work/$name.tar.gz")" ] ||
  refuse "$work/$name.tar.gz, made here, differs from $tarball: is dist/ of another commit?"
cp "$work/$name.tar.gz" "$tarball"
echo "  $tarball"

# The packages, from the tarball.
source=$work/source/$name
mkdir -p "$work/source"
tar -xzf "$tarball" -C "$work/source"

# The .deb, named for the Debian release it is built on: each release needs its own build
# (Debian 13 renamed libraries it depends on, libglib2.0-0 to libglib2.0-0t64).
(cd "$source" && cmake --preset app >"$work/deb.log" 2>&1) ||
  refuse "configuring the .deb failed (log: $work/deb.log)"
cmake --build "$source/build/app" -j "$jobs" >>"$work/deb.log" 2>&1 ||
  refuse "building the .deb failed (log: $work/deb.log)"
(cd "$source/build/app" && cpack -G DEB -B "$work/deb" >>"$work/deb.log" 2>&1) ||
  refuse "cpack failed (log: $work/deb.log)"
debs=("$work"/deb/velmorix_"${package_version}"_*.deb)
if [ ${#debs[@]} != 1 ] || [ ! -f "${debs[0]}" ]; then
  refuse "cpack made no one velmorix_${package_version}_*.deb in $work/deb"
fi
architecture=$(dpkg-deb --field "${debs[0]}" Architecture)
deb=$dist/velmorix_${package_version}_debian${debian}_${architecture}.deb
cp "${debs[0]}" "$deb"
echo "  $deb"

if [ "$windows" = 1 ]; then
  bash "$source/scripts/windows-toolchain.sh" cached ||
    refuse "the Windows libraries are not built: bash scripts/windows-configure.sh builds them once"
  prefix=$(bash "$source/scripts/windows-toolchain.sh" prefix)
  (cd "$source" && VELMORIX_WINDOWS_PREFIX=$prefix cmake --preset windows -DBUILD_TESTING=OFF \
    >"$work/windows.log" 2>&1) || refuse "configuring the Windows build failed (log: $work/windows.log)"
  cmake --build "$source/build/windows" -j "$jobs" --target velmorix >>"$work/windows.log" 2>&1 ||
    refuse "building Velmorix.exe failed (log: $work/windows.log)"
  (cd "$source/build/windows" && cpack -B packages >>"$work/windows.log" 2>&1) ||
    refuse "cpack failed (log: $work/windows.log)"
  cmake --build "$source/build/windows" --target velmorix_msi >>"$work/windows.log" 2>&1 ||
    refuse "building the MSI failed (log: $work/windows.log)"
  for suffix in exe zip msi; do
    file=$source/build/windows/packages/Velmorix-$package_version-win64.$suffix
    [ -f "$file" ] || refuse "no $file (log: $work/windows.log)"
    cp "$file" "$dist/"
    echo "  $dist/$(basename "$file")"
  done
fi

(cd "$dist" && find . -maxdepth 1 -type f -printf '%P\n' | LC_ALL=C sort |
  xargs -d '\n' sha256sum) >"$work/SHA256SUMS"
mv "$work/SHA256SUMS" "$dist/SHA256SUMS"
echo "  $dist/SHA256SUMS"
cat "$dist/SHA256SUMS"
