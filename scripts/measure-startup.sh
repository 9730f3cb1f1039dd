#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Start-up of the release build on a virtual screen: the time from exec until the main
# window is mapped, and the process's peak memory (VmHWM) once the window is up.
# Prints every run and the medians. RUNS (default 15) sets the number of runs;
# VELMORIX_BUILD_DIR picks another build directory than the app preset's.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${RUNS:-15}
build=${VELMORIX_BUILD_DIR:-build/app}
if [ "$build" = build/app ]; then
  cmake --preset app >/dev/null
fi
cmake --build "$build" --target velmorix window_probe -j "$(nproc)"
probe=$build/tools/window_probe

results=$(mktemp)
trap 'rm -f "$results"' EXIT
# One run first that is not counted: it brings the program and Qt into the page cache.
env -u QT_QPA_PLATFORM -u QT_SCALE_FACTOR xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" \
  bash -c '"$1" --close -- "$2" >/dev/null
           for _ in $(seq "$3"); do "$1" --close -- "$2"; done' _ "$probe" "$build/velmorix" "$runs" \
  | tee "$results"

median() { # field
  sed -n "s/.*$1=\([0-9.]*\).*/\1/p" "$results" | sort -n | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'
}
echo "median of $runs runs: map $(median map_ms) ms, VmHWM $(median vmhwm_kib) KiB"
