#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real program with an X server at hand opens its window whatever list of platforms
# QT_QPA_PLATFORM names, as long as one of them can start: neither the program's looks
# before Qt nor the platform it adds at the end of the list may stand in the way.
# Usage: starts_on_platform_lists.sh PROGRAM WINDOW_PROBE WORK_DIR
set -euo pipefail
program=$1 probe=$2 work=$3
rm -rf "$work" && mkdir -p "$work"
# The runtime folder, where Wayland's sockets are looked for, is a short one of its own:
# a socket's path holds at most 108 bytes, and a build tree can lie deeper than that.
session_work=$work
# shellcheck source=test_support/session.sh
source "$(dirname "$0")/../../test_support/session.sh"
runtime=$(mktemp -d /tmp/velmorix-run.XXXXXX)
session_remove+=("$runtime")
start_virtual_screen
display=$virtual_display
failed=0
program_args=() # Qt's own options, for the case at hand

# case NAME [VARIABLE=VALUE...]: the window is mapped, and the program ends cleanly on close.
case_() {
  local name=$1
  shift
  local output
  if output=$(env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u QT_SCALE_FACTOR DISPLAY="$display" \
    XDG_RUNTIME_DIR="$runtime" "$@" "$probe" --close -- "$program" "${program_args[@]}" 2>&1); then
    echo "ok ($name): $(grep -o 'map_ms=[0-9.]*' <<<"$output")"
  else
    echo "FAIL ($name):"
    echo "$output"
    failed=1
  fi
}

case_ "DISPLAY alone"
case_ "DISPLAY with its screen" DISPLAY="$display.0"
case_ "a WAYLAND_DISPLAY where nothing listens, beside DISPLAY" WAYLAND_DISPLAY=wayland-nowhere
case_ "QT_QPA_PLATFORM=xcb" QT_QPA_PLATFORM=xcb
case_ "QT_QPA_PLATFORM=XCB, as Qt reads it" QT_QPA_PLATFORM=XCB
case_ "QT_QPA_PLATFORM=wayland;xcb, no compositor" "QT_QPA_PLATFORM=wayland;xcb"
case_ "QT_QPA_PLATFORM=xcb;wayland" "QT_QPA_PLATFORM=xcb;wayland"
case_ "QT_QPA_PLATFORM=nosuchplatform;xcb" "QT_QPA_PLATFORM=nosuchplatform;xcb"
case_ "QT_QPA_PLATFORM=;xcb;" "QT_QPA_PLATFORM=;xcb;"
case_ "QT_QPA_PLATFORM=xcb;minimal, the user's own fallback" "QT_QPA_PLATFORM=xcb;minimal"
# Qt's -platform option stands over QT_QPA_PLATFORM, and is a list as well.
program_args=(-platform "wayland;xcb")
case_ "-platform wayland;xcb over QT_QPA_PLATFORM=nosuchplatform" QT_QPA_PLATFORM=nosuchplatform
program_args=()
exit $failed
