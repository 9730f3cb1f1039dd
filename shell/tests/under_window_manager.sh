#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a test program on a virtual screen of its own under a real X11 window manager, on
# Qt's X11 platform, and passes its exit status on.
# Usage: under_window_manager.sh WINDOW_MANAGER [ARGS...] -- TEST [ARGS...]
set -euo pipefail
manager=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do
  manager+=("$1")
  shift
done
[ $# -gt 1 ] || { echo "usage: $0 WINDOW_MANAGER [ARGS...] -- TEST [ARGS...]" >&2; exit 2; }
shift
# shellcheck source=test_support/session.sh
source "$(dirname "$0")/../../test_support/session.sh"
start_virtual_screen
start_window_manager "${manager[@]}"
# The virtual screen has no D-Bus session bus. Say so, as the program does for itself,
# rather than have libdbus fork the test to start one for Qt's accessibility bridge.
status=0
DBUS_SESSION_BUS_ADDRESS=disabled: QT_QPA_PLATFORM=xcb "$@" || status=$?
exit "$status"
