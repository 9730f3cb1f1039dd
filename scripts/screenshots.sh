#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Screenshots of the main window on a virtual screen at scale factors 1, 1.5 and 2, for
# checking by eye: Cyrillic captions, nothing clipped, the thin frames.
# Writes build/screenshots/main-window-scale-<factor>.png.
# VELMORIX_BUILD_DIR picks another build directory than the app preset's.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${VELMORIX_BUILD_DIR:-build/app}
if [ "$build" = build/app ]; then
  cmake --preset app >/dev/null
fi
cmake --build "$build" --target velmorix -j "$(nproc)"
out=build/screenshots
mkdir -p "$out"

shoot() { # program scale output
  QT_SCALE_FACTOR=$2 "$1" &
  local pid=$! id=""
  for _ in $(seq 100); do
    id=$(xwininfo -root -tree | grep -F '"Решение квадратных уравнений"' | awk '{print $1}' || true)
    [ -n "$id" ] && break
    sleep 0.05
  done
  if [ -z "$id" ]; then
    kill "$pid"
    echo "the window did not appear at scale $2" >&2
    return 1
  fi
  sleep 0.5 # let it paint
  import -window "$id" "$3"
  kill "$pid"
  wait "$pid" || true
  echo "$3"
}
export -f shoot

for scale in 1 1.5 2; do
  env -u QT_QPA_PLATFORM xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" \
    bash -c 'shoot "$@"' _ "$build/velmorix" "$scale" "$out/main-window-scale-$scale.png"
done
