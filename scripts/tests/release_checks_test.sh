#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# scripts/release.sh --check makes a release only of a committed tree whose version is not
# released yet, and says what it would make. Copies the source's tracked files into a git
# repository of this test's own and walks it through the cases below, each a change to
# that repository and what release.sh must then say (exit status and a piece of its output).
# Without git, or outside a git checkout (a source tarball), it skips (77).
# What release.sh makes it checks by building twice and comparing (docs/packaging.md).
# Usage: release_checks_test.sh SOURCE_DIR WORK_DIR
set -euo pipefail
source=$1 work=$2

command -v git >/dev/null || { echo "SKIP: no git"; exit 77; }
# Only the source's own repository counts, not one its tarball was unpacked in.
[ "$(git -C "$source" rev-parse --show-toplevel 2>/dev/null)" = "$(realpath "$source")" ] ||
  { echo "SKIP: $source is not a git checkout (a source tarball?)"; exit 77; }

repo=$work/repository
rm -rf "$work"
mkdir -p "$repo"
git -C "$source" ls-files -z | tar -C "$source" --null -T - -cf - | tar -x -C "$repo"
# git in the test's repository; the cases below call it too.
repo_git() { git -C "$repo" -c user.name=test -c user.email=test@velmorix.invalid "$@"; }
repo_git init -q
repo_git add -A
repo_git commit -qm snapshot
# shellcheck disable=SC1091
debian=$(. /etc/os-release && echo "$VERSION_ID")
arch=$(dpkg --print-architecture)

# Sets CMakeLists.txt's version and day, and NEWS.md's newest heading.
# shellcheck disable=SC2317 # called by the cases
set_version() {
  sed -i -E "s/^(  VERSION ).*/\\1$1/; s/^set\\(VELMORIX_RELEASE_DATE .*\\)/set(VELMORIX_RELEASE_DATE $2)/" \
    "$repo/CMakeLists.txt"
  sed -i -E "0,/^## .*/s//## $3/" "$repo/NEWS.md"
}

failed=0
# name | what to do to the repository | release.sh's arguments | exit status | output
# shellcheck disable=SC2016 # the changes expand when they run
cases='snapshot without --snapshot|:|--check|1|this tree is a snapshot, 
snapshot with --snapshot|:|--check --snapshot|0|+snapshot.tar.gz
release, not tagged|set_version 9.3 2027-03-01 "9.3 (2027-03-01)"; repo_git commit -qam r|--check|0|would make velmorix-9.3.tar.gz, velmorix_9.3_debian'"${debian}_${arch}"'.deb, Velmorix-9.3-win64.exe
release, tagged here|repo_git tag v9.3|--check --deb-only|0|would make velmorix-9.3.tar.gz, velmorix_9.3_debian'"${debian}_${arch}"'.deb and SHA256SUMS
release, tagged elsewhere|repo_git tag -d v9.3 >/dev/null; repo_git tag v9.3 HEAD~1|--check|1|9.3 is released already: the tag v9.3 names
changed file|repo_git tag -d v9.3 >/dev/null; echo change >>"$repo/README.md"|--check|1|changes that are not committed
file git does not know|repo_git checkout -q README.md; touch "$repo/stray"|--check|1|changes that are not committed
heading of another version|rm "$repo/stray"; set_version 9.4 2027-03-01 "9.3 (2027-03-01)"; repo_git commit -qam r|--check|1|CMakeLists.txt says version 9.4 of 2027-03-01'
while IFS='|' read -r name change arguments want_status want_output; do
  eval "$change"
  status=0
  # shellcheck disable=SC2086 # the arguments are words
  output=$(bash "$repo/scripts/release.sh" $arguments 2>&1) || status=$?
  # CMake wraps its messages: the words count, not where the lines break.
  flat=$(tr -s ' \n' ' ' <<<"$output")
  if [ "$status" != "$want_status" ] || [[ $flat != *"$want_output"* ]]; then
    echo "FAIL: $name: release.sh $arguments exits $status (want $want_status), says:"
    while IFS= read -r line; do echo "      $line"; done <<<"$output"
    echo "      (want it to say «$want_output»)"
    failed=1
  else
    echo "ok  : $name: $(tail -n 1 <<<"$output")"
  fi
done <<<"$cases"
exit "$failed"
