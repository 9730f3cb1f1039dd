#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Redraws the icon, its PNGs and the About box's emblem into resources/.
# Needs what the build needs (Qt 6, fonts-liberation2 for the emblem's serif V).
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake -S . -B build/art -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build build/art --target velmorix_render_art -j "$(nproc)"
QT_QPA_PLATFORM=offscreen build/art/resources/velmorix_render_art resources
