#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Windows installers and the portable zip on Linux: installs what is missing,
# builds the Windows libraries once (scripts/deps.sh windows), cross-builds Velmorix.exe
# and packs it. Writes build/windows/packages/Velmorix-<version>-win64.exe (per user, NSIS),
# .msi (per machine, for administrators) and .zip.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/windows-configure.sh
cmake --build --preset windows -j "$(nproc)" --target velmorix velmorix_notices
(cd build/windows && cpack -B packages)
cmake --build --preset windows --target velmorix_msi
ls -l build/windows/packages/Velmorix-*-win64.exe build/windows/packages/Velmorix-*-win64.msi \
  build/windows/packages/Velmorix-*-win64.zip
