#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real program where Qt could not open its window: each time its own message, in
# Russian and English, and exit status 1, never Qt's abort.
# Usage: refuses_without_display.sh PROGRAM WORK_DIR
set -uo pipefail
program=$1 work=$2
rm -rf "$work" && mkdir -p "$work" && chmod 700 "$work"
failed=0

# case NAME EXPECTED_REGEX [VARIABLE=VALUE...]: the program run with only these display variables.
case_() {
  local name=$1 expected=$2
  shift 2
  local output status
  output=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_RUNTIME_DIR="$work" "$@" \
    timeout 20 "$program" 2>&1)
  status=$?
  if [ "$status" -ne 1 ] || ! grep -qE "$expected" <<<"$output"; then
    echo "FAIL ($name): status $status, output:"
    echo "$output"
    failed=1
  else
    echo "ok ($name)"
  fi
}

case_ "no display at all" "No display to show the window on"
case_ "QT_QPA_PLATFORM=xcb without DISPLAY" "QT_QPA_PLATFORM=xcb asks for an X11 display" \
  QT_QPA_PLATFORM=xcb
# Wayland alone: without Qt's Wayland plugin the program says so; with it, it finds that
# nothing listens at that name. Either way the program, not Qt, tells the user.
case_ "WAYLAND_DISPLAY alone, no compositor" \
  "Only WAYLAND_DISPLAY is set|WAYLAND_DISPLAY=velmorix-nowhere: no Wayland compositor" \
  WAYLAND_DISPLAY=velmorix-nowhere
exit $failed
