#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Wine session the Windows tests run in: an X server of its own (Xvfb), a throwaway
# Wine prefix under STATE that reports Windows 10 and shows one Wine desktop with its
# taskbar, and a wineserver that lives until `stop`, or until the process that owns the
# session ends, whichever comes first: a watcher stops the session from its exit trap, so
# a killed test run leaves nothing running.
# Usage: session.sh start STATE [OWNER_PID]   (OWNER_PID: this script's parent by default)
#        with VELMORIX_WINE_SCHEME=dark, the prefix's Windows is set to dark mode
#        session.sh stop STATE
#   start  ends any earlier session in STATE, then makes a fresh one
#   stop   ends the session and removes STATE
set -euo pipefail
action=$1 state=$2
here=$(cd "$(dirname "$0")" && pwd)
width=1024 height=768
# Its screen, waits and failures; the session's own traps stand in for the library's, which
# has nothing to stop here: the screen is kept (--keep) for later tests.
session_work=$state
# shellcheck source=test_support/session.sh
source "$here/../../test_support/session.sh"
session_tail=20

stop() {
  [ -d "$state" ] || return 0
  # The watcher goes first, so that it does not stop the next session in STATE.
  if [ -f "$state/watcher.pid" ] && [ "$(cat "$state/watcher.pid")" != "${BASHPID:-}" ]; then
    kill "$(cat "$state/watcher.pid")" 2>/dev/null || true
  fi
  if [ -d "$state/prefix" ]; then
    WINEPREFIX=$state/prefix wineserver -k 2>/dev/null || true
    WINEPREFIX=$state/prefix wineserver -w 2>/dev/null || true
  fi
  if [ -f "$state/xvfb.pid" ]; then
    kill "$(cat "$state/xvfb.pid")" 2>/dev/null || true
  fi
  rm -rf "$state"
}

# Wine's desktop, known by its X window class (the program that draws it, explorer.exe)
# and its size; its title differs between Wine versions and languages.
desktop_shown() {
  xwininfo -root -children 2>/dev/null |
    grep -E "\(\"explorer\.exe\" \"explorer\.exe\"\) +${width}x${height}\+0\+0" >/dev/null
}

# Waits for the owner to end, then stops the session from its exit trap. A plain `stop`
# ends the watcher first, with TERM, and stops the session itself.
watch() {
  local owner=$1 waiting
  trap stop EXIT
  tail --pid="$owner" -f /dev/null &
  waiting=$!
  trap 'kill "$waiting" 2>/dev/null; trap - EXIT; exit 0' TERM
  wait "$waiting" || true
}

start() {
  local owner=$1
  stop
  mkdir -p "$state"
  # Whatever fails from here on leaves nothing running.
  trap stop EXIT
  start_virtual_screen --size "${width}x$height" --keep
  echo "$virtual_screen_pid" >"$state/xvfb.pid"
  echo "$virtual_display" >"$state/display"
  session_logs+=("$state/wine.log")

  # shellcheck source=windows/wine/environment.sh
  source "$here/environment.sh" "$state"
  # The server and the prefix's own programs outlive this script; none of them may hold
  # on to the test's output, or ctest would wait for them.
  mkdir -p "$WINEPREFIX"
  # shellcheck disable=SC2129 # each step apart, with its own check
  setsid wineserver -p </dev/null >>"$state/wine.log" 2>&1
  wineboot -i </dev/null >>"$state/wine.log" 2>&1
  # Windows 10, as Velmorix requires.
  wine regedit /S "$(winepath -w "$here/version.reg")" </dev/null >>"$state/wine.log" 2>&1
  wine cmd /c ver </dev/null 2>>"$state/wine.log" | grep 'Windows 10\.' >/dev/null ||
    fail "the prefix does not report Windows 10"
  # Windows draws its dialogs in MS Sans Serif, standing for Microsoft Sans Serif since
  # Windows 2000. Wine has neither; Liberation Sans keeps their metrics.
  wine regedit /S "$(winepath -w "$here/fonts.reg")" </dev/null >>"$state/wine.log" 2>&1
  case "${VELMORIX_WINE_SCHEME:-light}" in
    light) ;;
    dark) wine regedit /S "$(winepath -w "$here/dark.reg")" </dev/null >>"$state/wine.log" 2>&1 ;;
    *) fail "VELMORIX_WINE_SCHEME is light or dark, not '$VELMORIX_WINE_SCHEME'" ;;
  esac
  # Without a desktop of its own, Wine leaves the frames to the X server, which has no
  # window manager here: no title bar, no taskbar, and a wait of seconds for each window
  # to become active. Every program started from now on joins the desktop named there.
  wine regedit /S "$(winepath -w "$here/desktop.reg")" </dev/null >>"$state/wine.log" 2>&1
  # Started by the first program, the desktop's explorer would outlive it and hold that
  # test's output open; started here, it holds none.
  setsid wine explorer "/desktop=shell,${width}x${height}" </dev/null >>"$state/wine.log" 2>&1 &
  wait_until 20000 desktop_shown || fail "Wine's desktop did not appear"

  setsid bash "$here/session.sh" watch "$state" "$owner" </dev/null >>"$state/wine.log" 2>&1 &
  echo $! >"$state/watcher.pid"
  trap - EXIT
  touch "$state/ready"
  echo "Wine session on display $DISPLAY, prefix $WINEPREFIX, Windows 10 (${VELMORIX_WINE_SCHEME:-light}), until process $owner ends"
}

case "$action" in
  start) start "${3:-$PPID}" ;;
  stop) stop ;;
  watch) watch "$3" ;;
  *) echo "usage: $0 start STATE [OWNER_PID] | stop STATE" >&2; exit 2 ;;
esac
