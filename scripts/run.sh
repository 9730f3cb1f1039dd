#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the program and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh run
cmake --preset app >/dev/null
cmake --build --preset app -j "$(nproc)"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display to show the window on (neither DISPLAY nor WAYLAND_DISPLAY is set)."
  echo "The program is built at build/app/velmorix. To try it without a desktop:"
  echo "  apt-get install -y xvfb && xvfb-run -a build/app/velmorix"
  exit 1
fi
exec build/app/velmorix
