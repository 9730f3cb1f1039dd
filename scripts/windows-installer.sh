#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Windows installer and the portable zip on Linux: installs what is missing,
# builds the Windows libraries once (scripts/deps.sh windows), cross-builds Velmorix.exe
# and packs it. Writes build/windows/packages/Velmorix-<version>-win64.exe and .zip.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/windows-configure.sh
cmake --build --preset windows -j "$(nproc)" --target velmorix velmorix_notices
(cd build/windows && cpack -B packages)
ls -l build/windows/packages/Velmorix-*-win64.exe build/windows/packages/Velmorix-*-win64.zip
