#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The fonts the real program draws its main window and its About box in, as started by a
# user on an X display: every caption must be drawn in the face the layout tests measured
# it in (test_support/layout_font.h), at the same pixel size and with the same metrics.
# Where the program did not substitute that face for the layout's "MS Sans Serif",
# fontconfig's default face (DejaVu Sans on Debian) would draw wider captions.
# The fonts are read inside the program by font_report (LD_PRELOAD): the program is the
# shipped one, unchanged.
# Usage: shipped_fonts.sh PROGRAM FONT_REPORT_LIBRARY WORK_DIR
set -euo pipefail
program=$1 probe=$2 work=$3
rm -rf "$work" && mkdir -p "$work/runtime" && chmod 700 "$work/runtime"
report=$work/fonts.tsv
: >"$report"

session_work=$work
# shellcheck source=test_support/session.sh
source "$(dirname "$0")/../../test_support/session.sh"
start_virtual_screen
unset QT_FONT_DPI
export XDG_RUNTIME_DIR=$work/runtime

# A sanitized program has its runtime first; the probe comes before it all the same.
VELMORIX_FONT_REPORT=$report LD_PRELOAD=$probe ASAN_OPTIONS=${ASAN_OPTIONS:-}:verify_asan_link_order=0 \
  "$program" 2>"$work/program.log" &
app=$!
session_pids+=("$app")
session_logs+=("$work/program.log")

shown() { # window object name
  grep -qx "shown	$1" "$report"
}
wait_shown() { # window object name
  # shellcheck disable=SC2317 # called through wait_until
  shown_or_ended() { shown "$1" || ! kill -0 "$app" 2>/dev/null; }
  wait_until 30000 shown_or_ended "$1"
  shown "$1" && return 0
  kill -0 "$app" 2>/dev/null || fail "the program ended"
  fail "$1 was not shown within 30 s"
}
wait_shown Form1
# Reported once shown to Qt; --sync waits until the X server has mapped it as well.
main=$(timeout 30 xdotool search --sync --onlyvisible --pid "$app" | head -n 1)
[ -n "$main" ] || fail "no main window on the display"
xdotool mousemove --window "$main" 332 208 click 1 # «О программе» (Command2: 280,192, 105×33)
wait_shown frmAbout

failed=0
captions=0
declare -A seen=()
while IFS=$'\t' read -r window control family pixels height ascent advance \
  layout_family layout_pixels layout_height layout_ascent layout_advance; do
  [ "$window" != shown ] || continue
  captions=$((captions + 1))
  seen[$window]=1
  drawn="$family ${pixels}px, height $height, ascent $ascent, caption $advance px wide"
  layout="$layout_family ${layout_pixels}px, height $layout_height, ascent $layout_ascent, caption $layout_advance px wide"
  if [ "$drawn" = "$layout" ]; then
    echo "ok: $window.$control: $drawn"
  else
    echo "FAIL: $window.$control drawn in $drawn; the layout measured it in $layout"
    failed=1
  fi
done <"$report"
for window in Form1 frmAbout; do
  [ -n "${seen[$window]:-}" ] || fail "no caption of $window in the report"
done
echo "$captions captions read"
exit "$failed"
