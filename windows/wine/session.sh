#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Wine session the Windows tests run in: an X server of its own (Xvfb), a throwaway
# Wine prefix under STATE showing one Wine desktop with its taskbar, and a wineserver that
# lives until `stop`.
# Usage: session.sh start|stop STATE
#   start  ends any earlier session in STATE, then makes a fresh one
#   stop   ends the session and removes STATE
set -euo pipefail
action=$1 state=$2
here=$(cd "$(dirname "$0")" && pwd)

stop() {
  [ -d "$state" ] || return 0
  if [ -d "$state/prefix" ]; then
    WINEPREFIX=$state/prefix wineserver -k 2>/dev/null || true
    WINEPREFIX=$state/prefix wineserver -w 2>/dev/null || true
  fi
  if [ -f "$state/xvfb.pid" ]; then
    kill "$(cat "$state/xvfb.pid")" 2>/dev/null || true
  fi
  rm -rf "$state"
}

start() {
  stop
  mkdir -p "$state"
  # Xvfb picks a free display itself and writes its number to file descriptor 3.
  setsid Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset \
    3>"$state/display.number" </dev/null >"$state/xvfb.log" 2>&1 &
  echo $! >"$state/xvfb.pid"
  for _ in $(seq 100); do
    [ -s "$state/display.number" ] && break
    sleep 0.1
  done
  [ -s "$state/display.number" ] || { cat "$state/xvfb.log" >&2; echo "Xvfb did not start" >&2; exit 1; }
  echo ":$(tr -d '\n' <"$state/display.number")" >"$state/display"

  # shellcheck source=environment.sh
  source "$here/environment.sh" "$state"
  # The server and the prefix's own programs outlive this script; none of them may hold
  # on to the test's output, or ctest would wait for them.
  mkdir -p "$WINEPREFIX"
  setsid wineserver -p </dev/null >>"$state/wine.log" 2>&1
  wineboot -i </dev/null >>"$state/wine.log" 2>&1
  # Windows draws its dialogs in MS Sans Serif, standing for Microsoft Sans Serif since
  # Windows 2000. Wine has neither; Liberation Sans keeps their metrics.
  wine regedit /S "$(winepath -w "$here/fonts.reg")" </dev/null >>"$state/wine.log" 2>&1
  # Without a desktop of its own, Wine leaves the frames to the X server, which has no
  # window manager here: no title bar, no taskbar, and a wait of seconds for each window
  # to become active. Every program started from now on joins the desktop named there.
  wine regedit /S "$(winepath -w "$here/desktop.reg")" </dev/null >>"$state/wine.log" 2>&1
  # Started by the first program, the desktop's explorer would outlive it and hold that
  # test's output open; started here, it holds none.
  setsid wine explorer /desktop=shell,1024x768 </dev/null >>"$state/wine.log" 2>&1 &
  for _ in $(seq 200); do
    xwininfo -root -tree 2>/dev/null | grep '"shell - Wine desktop"' >/dev/null && break
    sleep 0.1
  done
  xwininfo -root -tree | grep '"shell - Wine desktop"' >/dev/null ||
    { echo "Wine's desktop did not appear" >&2; exit 1; }
  touch "$state/ready"
  echo "Wine session on display $DISPLAY, prefix $WINEPREFIX"
}

case "$action" in
  start) start ;;
  stop) stop ;;
  *) echo "usage: $0 start|stop STATE" >&2; exit 2 ;;
esac
