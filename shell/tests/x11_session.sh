# shellcheck shell=bash
# SPDX-License-Identifier: MIT
# Sourced by the tests that need a real X11 window manager: starts a virtual screen of its
# own and the manager given in the array "manager" on it, waits until the manager takes in
# windows (with the round-trip tool named by "ping"), exports DISPLAY, and stops both
# when the script exits. Also gives them fail, now_ms, wait_for and the folder "$work";
# background processes added to "pids" are stopped at the end too.

now_ms() { echo $((${EPOCHREALTIME/./} / 1000)); }

work=$(mktemp -d)
pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  # Now and then a manager hangs on its way out (fluxbox, in its signal handler): after a
  # few seconds it is killed outright.
  local deadline=$(($(now_ms) + 5000)) pid
  for pid in "${pids[@]}"; do
    while kill -0 "$pid" 2>/dev/null && [ "$(now_ms)" -lt "$deadline" ]; do sleep 0.05; done
    kill -9 "$pid" 2>/dev/null || true
  done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  exit 1
}

# Polls a command until it succeeds, for up to $1 milliseconds.
wait_for() {
  local limit=$1
  shift
  local deadline=$(($(now_ms) + limit))
  until "$@"; do
    [ "$(now_ms)" -lt "$deadline" ] || return 1
    sleep 0.02
  done
}

# A virtual screen of its own (shell/tests/virtual_screen.sh).
# shellcheck source=shell/tests/virtual_screen.sh
source "$(dirname "${BASH_SOURCE[0]}")/virtual_screen.sh"
start_virtual_screen "$work"
xvfb=$virtual_screen_pid
pids+=("$xvfb")
DISPLAY=$virtual_display
export DISPLAY
server_up() { kill -0 "$xvfb" 2>/dev/null && xprop -root _NET_SUPPORTING_WM_CHECK >/dev/null 2>&1; }
wait_for 10000 server_up || fail "Xvfb on $DISPLAY does not answer: $(tail -n 5 "$work/xvfb.log")"
mkdir -p "$work/home"
# fluxbox draws its style's wallpaper with fbsetbg, which fails on a bare virtual screen and
# says so in an xmessage window that takes the keyboard focus: its style has none here.
mkdir -p "$work/home/.fluxbox"
echo 'background: none' >"$work/home/.fluxbox/overlay"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/home"
chmod 700 "$work/home"
# X11 alone: a Wayland session the suite runs in would draw a scaled desktop natively.
unset QT_QPA_PLATFORM QT_SCALE_FACTOR WAYLAND_DISPLAY

manager_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep 'window id' >/dev/null; }
# Should a manager still fail to open the display and exit at once, it is started again
# rather than failing the run.
for attempt in 1 2 3 4 5; do
  # shellcheck disable=SC2154 # set by the script that sources this one
  "${manager[@]}" >"$work/manager.log" 2>&1 &
  manager_pid=$!
  pids+=("$manager_pid")
  manager_gone() { ! kill -0 "$manager_pid" 2>/dev/null; }
  ready_or_gone() { manager_ready || manager_gone; }
  wait_for 30000 ready_or_gone
  manager_ready && break
  echo "attempt $attempt: ${manager[0]} ended before it was ready: $(tail -n 2 "$work/manager.log")"
  # Gone for good, and reaped, before the next one starts: its connection to the server is
  # closed by then. One still running after the limit is stuck, and is killed.
  manager_gone || kill -9 "$manager_pid" 2>/dev/null || true
  wait "$manager_pid" 2>/dev/null || true
done
manager_ready ||
  fail "${manager[0]} did not start$(kill -0 "$xvfb" 2>/dev/null || echo ", Xvfb has ended"):
$(tail -n 5 "$work/manager.log")
$(tail -n 5 "$work/xvfb.log")"
# A manager may announce itself before it takes in windows, and openbox drops for good a
# window mapped meanwhile. Once it has taken in one of the ping's, it is ready.
root=$(xwininfo -root | awk '/Window id:/ {print $4}')
# shellcheck disable=SC2154 # set by the script that sources this one
takes_windows() { "$ping" --within 1000 "$root" 2>/dev/null; }
wait_for 30000 takes_windows || fail "${manager[0]} takes in no windows"
