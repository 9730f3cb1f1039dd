#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks that the packages build bit for bit the same: builds the committed tree twice, from
# two clones in two folders of different depth, under umask 022 and 002, in two time zones,
# the second with the clock moved on (faketime), and compares each package with cmp; where
# two differ, diffoscope shows how (or, without it, the members that differ are listed).
# Usage: scripts/reproduce.sh deb|windows|all [WORK_FOLDER]
#   deb      the Debian package (app preset, cpack -G DEB)
#   windows  Velmorix.exe, the portable zip, the installer and the MSI (after scripts/deps.sh
#            windows)
# The clones and their packages stay in WORK_FOLDER (default: a new folder under /tmp).
# Exits 0 when every package came out identical, 1 when one differs.
set -euo pipefail
what=${1:-}
case $what in
  deb | windows | all) ;;
  *) echo "usage: $0 deb|windows|all [WORK_FOLDER]" >&2; exit 2 ;;
esac
repository=$(git -C "$(dirname "$0")/.." rev-parse --show-toplevel)
work=${2:-$(mktemp -d /tmp/velmorix-reproduce.XXXXXX)}
mkdir -p "$work"
jobs=$(nproc)
if ! command -v faketime >/dev/null; then
  echo "faketime missing (faketime): cannot move the second build's clock" >&2
  exit 1
fi
if [ -n "$(git -C "$repository" status --porcelain --untracked-files=no)" ]; then
  echo "Note: uncommitted changes are not part of the builds; the last commit is built."
fi
# Both builds take this commit, even if another one is made while they run.
commit=$(git -C "$repository" rev-parse HEAD)
echo "Building commit $commit twice"

# The two builds: where the clone lies, and the umask, time zone and clock it is built with.
clones=("$work/first/velmorix" "$work/second/a/longer/path/velmorix")
umasks=(022 002)
zones=(UTC Pacific/Kiritimati)
clocks=("" "+400d")

# Runs COMMAND... for build number N with that build's umask, time zone and clock.
in_build() {
  local n=$1
  shift
  (
    umask "${umasks[n]}"
    export TZ=${zones[n]}
    if [ -n "${clocks[n]}" ]; then
      # The clock alone: newer libfaketime also moves the times stat() reads off files,
      # which a machine whose clock is set otherwise does not see.
      export NO_FAKE_STAT=1
      exec faketime -f "${clocks[n]}" "$@"
    fi
    exec "$@"
  )
}

clone() {
  local n=$1
  rm -rf "${clones[n]}"
  mkdir -p "$(dirname "${clones[n]}")"
  in_build "$n" git clone --quiet --no-local --no-checkout "$repository" "${clones[n]}"
  in_build "$n" git -C "${clones[n]}" checkout --quiet "$commit"
}

# The Debian package of build N, copied to $work/deb-N/.
build_deb() {
  local n=$1 source=${clones[$1]}
  (cd "$source" && in_build "$n" cmake --preset app >/dev/null)
  in_build "$n" cmake --build "$source/build/app" -j "$jobs" >/dev/null
  (cd "$source/build/app" && in_build "$n" cpack -G DEB -B packages >/dev/null)
  rm -rf "$work/deb-$n"
  mkdir -p "$work/deb-$n"
  cp "$source"/build/app/packages/*.deb "$work/deb-$n/"
}

# Velmorix.exe as built, the zip, the installer and the MSI of build N, copied to
# $work/windows-N/.
build_windows() {
  local n=$1 source=${clones[$1]} prefix
  prefix=$(bash "$source/scripts/windows-toolchain.sh" prefix)
  (cd "$source" && VELMORIX_WINDOWS_PREFIX=$prefix in_build "$n" \
    cmake --preset windows -DBUILD_TESTING=OFF >/dev/null)
  in_build "$n" cmake --build "$source/build/windows" -j "$jobs" --target velmorix >/dev/null
  (cd "$source/build/windows" && in_build "$n" cpack -B packages >/dev/null)
  in_build "$n" cmake --build "$source/build/windows" --target velmorix_msi >/dev/null
  rm -rf "$work/windows-$n"
  mkdir -p "$work/windows-$n"
  cp "$source/build/windows/Velmorix.exe" "$source"/build/windows/packages/Velmorix-*-win64.exe \
    "$source"/build/windows/packages/Velmorix-*-win64.zip \
    "$source"/build/windows/packages/Velmorix-*-win64.msi "$work/windows-$n/"
}

# Lists what two packages that differ hold, for a machine without diffoscope.
list_members() {
  case $1 in
    *.deb) dpkg-deb --ctrl-tarfile "$1" | tar -tv --numeric-owner --full-time --utc
           dpkg-deb --fsys-tarfile "$1" | tar -tv --numeric-owner --full-time --utc ;;
    *.zip) unzip -Z -l "$1" ;;
    *) od -A d -t x1 "$1" ;;
  esac
}

failed=0
compare() {
  local folder=$1 file first second
  for first in "$work/$folder-0"/*; do
    file=$(basename "$first")
    second=$work/$folder-1/$file
    if cmp "$first" "$second"; then
      echo "identical: $file ($(sha256sum <"$first" | cut -c1-16))"
      continue
    fi
    failed=1
    echo "DIFFERENT: $file"
    if command -v diffoscope >/dev/null; then
      # It disassembles whole programs, which takes long for the unstripped exe.
      timeout 900 diffoscope --text "$work/$file.diffoscope.txt" "$first" "$second" || true
      head -n 200 "$work/$file.diffoscope.txt"
      echo "(all of it in $work/$file.diffoscope.txt)"
    else
      diff <(list_members "$first") <(list_members "$second") | head -n 200 || true
    fi
  done
}

for n in 0 1; do
  echo "Build $((n + 1)): ${clones[n]}, umask ${umasks[n]}, TZ=${zones[n]}, clock ${clocks[n]:-as it is}"
  clone "$n"
  [ "$what" = windows ] || build_deb "$n"
  [ "$what" = deb ] || build_windows "$n"
done
[ "$what" = windows ] || compare deb
[ "$what" = deb ] || compare windows
exit "$failed"
