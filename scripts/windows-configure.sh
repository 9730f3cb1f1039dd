#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what the Windows build needs, builds its libraries once (scripts/deps.sh windows)
# and configures build/windows against them. A build folder configured for other library
# folders is configured afresh: its cache would keep the old folders' Qt, GoogleTest and
# pkg-config results. Arguments go on to cmake.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh windows
VELMORIX_WINDOWS_PREFIX=$(bash scripts/windows-toolchain.sh prefix)
export VELMORIX_WINDOWS_PREFIX
fresh=(--fresh)
if [ -f build/windows/CMakeCache.txt ] &&
  awk -v want="$VELMORIX_WINDOWS_PREFIX" '/^CMAKE_PREFIX_PATH:/ { sub(/^[^=]*=/, ""); same = ($0 == want) }
    END { exit !same }' build/windows/CMakeCache.txt; then
  fresh=()
fi
[ ${#fresh[@]} = 0 ] || echo "Configuring build/windows afresh for $VELMORIX_WINDOWS_PREFIX"
cmake --preset windows "${fresh[@]}" "$@" >/dev/null
