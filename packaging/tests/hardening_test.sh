#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The program inside the Debian package carries Debian's hardening: hardening-check (devscripts)
# must say yes to each of the five properties every Debian package gets. Stack clash and
# control-flow protection are shown but not required, since they depend on the release's
# compiler and start files. The program's own modules in its private folder must say yes to
# those of a shared library: it is not an executable, and their few calls to the C library
# (memmove, strlen) have sizes only known at run time, which no fortified variant checks.
# Usage: hardening_test.sh HARDENING_CHECK FOLDER_OF_THE_DEB
set -euo pipefail
hardening_check=$1
debs=("$2"/*.deb)
deb=${debs[0]}

unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
failed=0
# FILE (under the unpacked package) and the properties it must have.
check() {
  local file=$1 report property
  shift
  # Its exit status also counts the properties not required here, so the lines are read instead.
  report=$("$hardening_check" "$unpacked/$file" || true)
  echo "$report"
  for property in "$@"; do
    if ! grep -F -x -e " $property: yes" -e " $property: yes (some protected functions found)" \
      <<<"$report" >/dev/null; then
      echo "FAIL: ${property} is not yes for $file in $deb" >&2
      failed=1
    fi
  done
}

check usr/bin/velmorix "Position Independent Executable" "Stack protected" \
  "Fortify Source functions" "Read-only relocations" "Immediate binding"
modules=0
while IFS= read -r module; do
  check "${module#"$unpacked"/}" "Stack protected" "Read-only relocations" "Immediate binding"
  modules=$((modules + 1))
done < <(find "$unpacked/usr/lib" -path '*/velmorix/*.so' | sort)
if [ "$modules" -eq 0 ]; then
  echo "FAIL: no module of the program's own in usr/lib/*/velmorix/ of $deb" >&2
  failed=1
fi
exit "$failed"
