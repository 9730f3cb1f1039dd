#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian package of this build for the packaging checks. It does so under umask
# 002, as a login with a group of its own has it: what the package holds must not follow the
# umask of whoever builds it.
# Usage: build_deb.sh CPACK CPACK_CONFIG WORK_DIR
set -euo pipefail
cpack=$1
config=$2
work_dir=$3

umask 002
rm -rf "$work_dir"
# cpack first has the build tool confirm that the build is complete, which takes a while
# walking every target one by one.
CMAKE_BUILD_PARALLEL_LEVEL=$(nproc) "$cpack" --config "$config" -G DEB -B "$work_dir"
debs=("$work_dir"/*.deb)
if [ ! -f "${debs[0]}" ]; then
  echo "cpack made no .deb in $work_dir" >&2
  exit 1
fi
