# shellcheck shell=bash
# SPDX-License-Identifier: MIT
# Sourced after test_support/session.sh by the tests that find the program's windows under a window
# manager: by title, once the manager shows them, and gone once closed. "limit" (ms) is how
# long a window may take unless a call says otherwise.

visible_window() { # name
  xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1
}
# The window, once the manager has put it on the screen in the normal state.
shown() { # window
  xwininfo -id "$1" 2>/dev/null | grep 'Map State: IsViewable' >/dev/null &&
    xprop -id "$1" WM_STATE 2>/dev/null | grep 'window state: Normal' >/dev/null
}
find_window() { # name [limit]
  local id=""
  # shellcheck disable=SC2317 # called through wait_until
  find_once() { id=$(visible_window "$1") && [ -n "$id" ] && shown "$id"; }
  wait_until "${2:-$limit}" find_once "$1" || return 1
  echo "$id"
}
gone() { ! xwininfo -id "$1" >/dev/null 2>&1 || ! shown "$1"; }
