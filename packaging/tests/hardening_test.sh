#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The program inside the Debian package carries Debian's hardening: hardening-check (devscripts)
# must say yes to each of the five properties every Debian package gets. Stack clash and
# control-flow protection are shown but not required, since they depend on the release's
# compiler and start files.
# Usage: hardening_test.sh HARDENING_CHECK FOLDER_OF_THE_DEB
set -euo pipefail
hardening_check=$1
debs=("$2"/*.deb)
deb=${debs[0]}

unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
program=$unpacked/usr/bin/velmorix
# Its exit status also counts the properties not required here, so the lines are read instead.
report=$("$hardening_check" "$program" || true)
echo "$report"

required=("Position Independent Executable" "Stack protected" "Fortify Source functions"
          "Read-only relocations" "Immediate binding")
failed=0
for property in "${required[@]}"; do
  if ! grep -F -x -e " $property: yes" -e " $property: yes (some protected functions found)" \
    <<<"$report" >/dev/null; then
    echo "FAIL: ${property} is not yes for usr/bin/velmorix in $deb" >&2
    failed=1
  fi
done
exit "$failed"
