#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The tree as a source archive, as a distributor or a tarball user takes it: `git archive`
# of the checkout (its uncommitted changes too) unpacked outside any repository, inside
# another project's repository, and configured with git not to be found. Each must
# configure with the app preset, and its SOURCE_DATE_EPOCH be midnight UTC of the release
# day, since an archive has no commit of its own to take a time from.
# Usage: source_archive_test.sh CMAKE SOURCE_DIR RELEASE_DATE
set -euo pipefail
cmake=$1 source=$2 release_date=$3

if ! git -C "$source" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  echo "skipped: $source is not a git checkout, so there is no archive to make of it"
  exit 77
fi
expected=$(date -u -d "$release_date" +%s)
# Short and outside the build tree, which may itself lie in a repository.
work=$(mktemp -d /tmp/velmorix-archive.XXXXXX)
trap 'rm -rf "$work"' EXIT
# The tracked files as they are now: a commit of the work tree, or HEAD when it is clean.
snapshot=$(git -C "$source" stash create)
mkdir "$work/alone" "$work/other" "$work/other/velmorix" "$work/no-git"
for dir in alone other/velmorix no-git; do
  git -C "$source" archive "${snapshot:-HEAD}" | tar -x -C "$work/$dir"
done
git -C "$work/other" init -q
git -C "$work/other" -c user.name=other -c user.email=other@example.invalid \
  commit -q --allow-empty -m "a project of someone else's"

failed=0
# configure NAME DIR [CMAKE ARGS...]
configure() {
  local name=$1 dir=$2 output status=0
  shift 2
  # Above the work folder git looks for no repository: /tmp may lie inside one.
  output=$(cd "$dir" && env -u SOURCE_DATE_EPOCH GIT_CEILING_DIRECTORIES="$work" \
    "$cmake" --preset app "$@" 2>&1) || status=$?
  if [ $status -ne 0 ]; then
    echo "FAIL ($name): configure failed with status $status:"
    grep -A 4 '^CMake Error' <<<"$output" || tail -n 20 <<<"$output"
    failed=1
  elif ! grep -qx -- "-- SOURCE_DATE_EPOCH $expected: the release day, $release_date" <<<"$output"; then
    echo "FAIL ($name): SOURCE_DATE_EPOCH is not $expected, midnight UTC of $release_date:"
    grep -- '-- SOURCE_DATE_EPOCH' <<<"$output" || echo "(configure printed none)"
    failed=1
  else
    echo "ok ($name): SOURCE_DATE_EPOCH $expected, the release day"
  fi
}
configure "outside any repository, git at hand" "$work/alone"
configure "inside another project's repository" "$work/other/velmorix"
configure "git not found" "$work/no-git" -DCMAKE_DISABLE_FIND_PACKAGE_Git=ON
exit $failed
