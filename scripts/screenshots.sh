#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Screenshots of the main window on a virtual screen at scale factors 1, 1.5 and 2, for
# checking by eye: Cyrillic captions, nothing clipped, the thin frames.
# Writes build/screenshots/main-window-scale-<factor>.png.
# VELMORIX_BUILD_DIR picks another build directory than the app preset's.
set -euo pipefail
cd "$(dirname "$0")/.."
out=build/screenshots

if [ "${1:-}" = --on-this-display ]; then
  program=$2
  for scale in 1 1.5 2; do
    QT_SCALE_FACTOR=$scale "$program" &
    pid=$! id=""
    for _ in $(seq 100); do
      id=$(xwininfo -root -tree | grep -F '"Решение квадратных уравнений"' | awk '{print $1}' || true)
      [ -n "$id" ] && break
      sleep 0.05
    done
    if [ -z "$id" ]; then
      kill "$pid"
      echo "the window did not appear at scale $scale" >&2
      exit 1
    fi
    sleep 0.5 # let it paint
    import -window "$id" "$out/main-window-scale-$scale.png"
    kill "$pid"
    wait "$pid" || true
    echo "$out/main-window-scale-$scale.png"
  done
  exit 0
fi

build=${VELMORIX_BUILD_DIR:-build/app}
if [ "$build" = build/app ]; then
  cmake --preset app >/dev/null
fi
cmake --build "$build" --target velmorix -j "$(nproc)"
mkdir -p "$out"
env -u QT_QPA_PLATFORM -u QT_SCALE_FACTOR xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp -noreset" \
  bash "$0" --on-this-display "$build/velmorix"
