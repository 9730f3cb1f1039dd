#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Start-up of the release build on a virtual screen: the time from exec until the main
# window is mapped, and the process's peak memory (VmHWM) once the window is up. Each run
# starts the program and then bare_window (a plain Qt window with the same controls,
# captions and fonts), one after the other, so that both meet the same load.
# Prints every run, the medians and their ratio. RUNS (default 15) sets the number of runs;
# VELMORIX_BUILD_DIR picks another build directory than the app preset's.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${RUNS:-15}
build=${VELMORIX_BUILD_DIR:-build/app}
if [ "$build" = build/app ]; then
  cmake --preset app >/dev/null
fi
cmake --build "$build" --target velmorix window_probe bare_window -j "$(nproc)"
probe=$build/tools/window_probe
bare=$build/tools/bare_window

# shellcheck source=test_support/session.sh
source test_support/session.sh
start_virtual_screen --size 1280x1024
results=$(mktemp)
session_remove+=("$results")
# One round first that is not counted: it brings both programs and Qt into the page cache.
"$probe" --close -- "$build/velmorix" >/dev/null && "$probe" --close -- "$bare" >/dev/null
for _ in $(seq "$runs"); do
  echo "velmorix $("$probe" --close -- "$build/velmorix")"
  echo "bare $("$probe" --close -- "$bare")"
done | tee "$results"

median() { # program field
  sed -n "s/^$1 .*$2=\([0-9.]*\).*/\1/p" "$results" | sort -n | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'
}
for program in velmorix bare; do
  echo "$program: median of $runs runs: map $(median "$program" map_ms) ms, VmHWM $(median "$program" vmhwm_kib) KiB"
done
awk -v a="$(median velmorix map_ms)" -v b="$(median bare map_ms)" \
  'BEGIN {printf "velmorix / bare window, time to map: %.3f (ratio of the medians)\n", a / b}'
# The ratio within each round, where both met the same load: its median is steadier on a
# busy machine than the ratio of the medians.
paste <(sed -n 's/^velmorix .*map_ms=\([0-9.]*\).*/\1/p' "$results") \
      <(sed -n 's/^bare .*map_ms=\([0-9.]*\).*/\1/p' "$results") |
  awk '{print $1 / $2}' | sort -n |
  awk '{v[NR]=$1} END {printf "velmorix / bare window, time to map: %.3f (median of the rounds)\n", v[int((NR+1)/2)]}'
