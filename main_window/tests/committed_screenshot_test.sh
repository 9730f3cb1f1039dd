#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The main window as scripts/screenshots.sh draws it now against the picture kept in git
# (docs/screenshots/main-window.png, which the README and the AppStream data show). They
# must be the same size and differ in at most MAX_PIXELS pixels by more than FUZZ of the
# colour range: room for a font renderer's anti-aliasing, none for a caption changed (one
# letter less in «Очистить» moves about 200 pixels at 25 %).
# Usage: committed_screenshot_test.sh PROGRAM COMMITTED.png WORK_DIR
set -euo pipefail
program=$1 committed=$2 work=$3
fuzz=25%
max_pixels=50
root=$(cd "$(dirname "$0")/../.." && pwd)

rm -rf "$work"
mkdir -p "$work"
bash "$root/scripts/screenshots.sh" --program "$program" --to "$work" >/dev/null
drawn=$work/main-window.png

size() { identify -format '%wx%h' "$1"; }
if [ "$(size "$drawn")" != "$(size "$committed")" ]; then
  echo "FAIL: the main window is drawn at $(size "$drawn"), the committed picture is $(size "$committed")"
  exit 1
fi
# compare prints the count on stderr and exits 1 when the pictures differ at all.
differing=$(compare -metric AE -fuzz "$fuzz" "$committed" "$drawn" "$work/difference.png" 2>&1 || true)
differing=${differing%% *}
if ! [[ $differing =~ ^[0-9]+$ ]]; then
  echo "FAIL: compare gave no pixel count: $differing"
  exit 1
fi
echo "$differing pixels differ by more than $fuzz (at most $max_pixels allowed)"
if [ "$differing" -gt "$max_pixels" ]; then
  echo "FAIL: the committed main-window picture no longer shows the program; see"
  echo "  $drawn (drawn now) and $work/difference.png (red: what differs)."
  echo "  If the change is meant, draw the pictures again: bash scripts/screenshots.sh --docs"
  exit 1
fi
