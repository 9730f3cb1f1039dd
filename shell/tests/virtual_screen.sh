# SPDX-License-Identifier: MIT
# shellcheck shell=bash disable=SC2034 # virtual_display and virtual_screen_pid are for the caller
# Sourced by the X11 test scripts: start_virtual_screen WORK starts an Xvfb screen of its
# own, waits until it accepts clients, and sets virtual_display and virtual_screen_pid.
start_virtual_screen() {
  local work=$1
  # The server picks a free display itself, so that runs in parallel never meet.
  # -noreset: a server that resets when its last client leaves turns away whoever connects
  # meanwhile, such as a window manager or the program right after a check.
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
  virtual_screen_pid=$!
  # Xvfb writes its display number once it accepts clients.
  for _ in $(seq 1000); do
    [ -s "$work/display" ] && break
    kill -0 "$virtual_screen_pid" 2>/dev/null || break
    sleep 0.01
  done
  [ -s "$work/display" ] || { echo "FAIL: Xvfb did not start: $(tail -n 5 "$work/xvfb.log")"; exit 1; }
  virtual_display=":$(cat "$work/display")"
}
