# shellcheck shell=bash
# SPDX-License-Identifier: MIT
# Sourced by every test and script that runs the real program on a screen of its own. It
# gives them the one way this project starts and ends a virtual X screen, a session bus and
# an X11 window manager:
#   fail MESSAGE...            prints "FAIL: MESSAGE" and the last lines of session_logs, and
#                              exits 1; a script's session_at_failure runs first, if defined
#   now_ms                     the clock in milliseconds
#   wait_until LIMIT_MS CMD... runs CMD until it succeeds; status 1 once LIMIT_MS have passed
#   start_virtual_screen [--size WxH] [--depth N] [--scale F] [--keep]
#                              Xvfb on a free display, exported as DISPLAY (also in
#                              virtual_display; its process in virtual_screen_pid). --scale
#                              sets QT_SCALE_FACTOR; --keep leaves the server running at exit
#   start_session_bus          a private D-Bus session bus, exported as DBUS_SESSION_BUS_ADDRESS
#   start_window_manager MANAGER [ARGS...]
#                              the manager on the screen, once it takes in windows; needs the
#                              round-trip tool in "ping" or WINDOW_MANAGER_PING
# Files go into session_work (a folder of the caller's, or a temporary one removed at exit).
# Processes in session_pids are stopped, last first, when the script ends; folders in
# session_remove are removed then. A script's session_at_exit runs before both.
# shellcheck disable=SC2034,SC2317 # variables for the caller; functions run by wait_until

session_pids=()
session_remove=()
session_logs=()
session_tail=5 # lines of each log that a failure shows
session_work=${session_work:-}

now_ms() { echo $((${EPOCHREALTIME/./} / 1000)); }

# Polls: each try is a question to the system, and the limit only ends a run that has failed.
wait_until() { # limit_ms command...
  local deadline=$(($(now_ms) + $1))
  shift
  until "$@"; do
    [ "$(now_ms)" -lt "$deadline" ] || return 1
    sleep 0.02
  done
}

fail() {
  echo "FAIL: $*"
  if declare -F session_at_failure >/dev/null; then session_at_failure || true; fi
  local log
  for log in "${session_logs[@]}"; do
    [ -s "$log" ] || continue
    echo "--- the end of $log:"
    tail -n "$session_tail" "$log"
  done
  exit 1
}

# The folder the session's files go in.
session_folder() {
  if [ -z "$session_work" ]; then
    session_work=$(mktemp -d)
    session_remove+=("$session_work")
  fi
  mkdir -p "$session_work"
}

session_end() {
  if declare -F session_at_exit >/dev/null; then session_at_exit || true; fi
  local i pid deadline
  for ((i = ${#session_pids[@]} - 1; i >= 0; i--)); do kill "${session_pids[i]}" 2>/dev/null || true; done
  # Now and then a process hangs on its way out (fluxbox, in its signal handler): after a
  # few seconds it is killed outright.
  deadline=$(($(now_ms) + 5000))
  for pid in "${session_pids[@]}"; do
    while kill -0 "$pid" 2>/dev/null && [ "$(now_ms)" -lt "$deadline" ]; do sleep 0.05; done
    kill -9 "$pid" 2>/dev/null || true
  done
  wait 2>/dev/null || true
  [ ${#session_remove[@]} -eq 0 ] || rm -rf "${session_remove[@]}"
}
trap session_end EXIT

# shellcheck disable=SC2120 # every option has a default
start_virtual_screen() {
  local size=1024x768 depth=24 keep=false
  unset QT_SCALE_FACTOR
  while [ $# -gt 0 ]; do
    case "$1" in
      --size) size=$2 && shift ;;
      --depth) depth=$2 && shift ;;
      --scale) export QT_SCALE_FACTOR=$2 && shift ;;
      --keep) keep=true ;;
      *) fail "start_virtual_screen: no option $1" ;;
    esac
    shift
  done
  session_folder
  local number=$session_work/xvfb.display
  rm -f "$number"
  # The server picks a free display itself and writes its number once it accepts clients,
  # so that runs in parallel never meet. -noreset: a server that resets when its last client
  # leaves turns away whoever connects meanwhile, such as a window manager or the program
  # right after a check. A kept server has a session of its own and holds no output open.
  if $keep; then
    setsid Xvfb -displayfd 3 -screen 0 "${size}x$depth" -nolisten tcp -noreset \
      3>"$number" </dev/null >"$session_work/xvfb.log" 2>&1 &
  else
    Xvfb -displayfd 3 -screen 0 "${size}x$depth" -nolisten tcp -noreset \
      3>"$number" 2>"$session_work/xvfb.log" &
  fi
  virtual_screen_pid=$!
  $keep || session_pids+=("$virtual_screen_pid")
  session_logs+=("$session_work/xvfb.log")
  session_screen_up() { [ -s "$number" ] || ! kill -0 "$virtual_screen_pid" 2>/dev/null; }
  wait_until 30000 session_screen_up
  [ -s "$number" ] || fail "Xvfb did not start"
  virtual_display=":$(head -n 1 "$number")"
  export DISPLAY=$virtual_display
  # X11 alone: a Wayland session the suite runs in would have the program draw there.
  unset QT_QPA_PLATFORM WAYLAND_DISPLAY
}

start_session_bus() {
  session_folder
  local address=$session_work/bus.address
  rm -f "$address"
  dbus-daemon --session --nofork --print-address=3 3>"$address" 2>"$session_work/bus.log" &
  local bus=$!
  session_pids+=("$bus")
  session_logs+=("$session_work/bus.log")
  session_bus_up() { [ -s "$address" ] || ! kill -0 "$bus" 2>/dev/null; }
  wait_until 30000 session_bus_up
  [ -s "$address" ] || fail "the session bus did not start"
  DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$address")
  export DBUS_SESSION_BUS_ADDRESS
}

# On the virtual screen started before. The manager gets a home of its own, as do the
# programs started after it.
start_window_manager() { # manager [args...]
  local manager=("$@") tool=${ping:-${WINDOW_MANAGER_PING:?names no round-trip tool (shell/tests/window_manager_ping)}}
  local home=$session_work/home log=$session_work/manager.log
  session_server_up() { kill -0 "$virtual_screen_pid" 2>/dev/null && xprop -root _NET_SUPPORTING_WM_CHECK >/dev/null 2>&1; }
  wait_until 10000 session_server_up || fail "Xvfb on $DISPLAY does not answer"
  # fluxbox draws its style's wallpaper with fbsetbg, which fails on a bare virtual screen
  # and says so in an xmessage window that takes the keyboard focus: its style has none here.
  mkdir -p "$home/.fluxbox"
  echo 'background: none' >"$home/.fluxbox/overlay"
  chmod 700 "$home"
  export HOME=$home XDG_CONFIG_HOME=$home/.config XDG_RUNTIME_DIR=$home
  session_logs+=("$log")
  session_manager_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep 'window id' >/dev/null; }
  # Should a manager still fail to open the display and exit at once, it is started again
  # rather than failing the run.
  local attempt manager_pid
  for attempt in 1 2 3 4 5; do
    "${manager[@]}" >"$log" 2>&1 &
    manager_pid=$!
    session_pids+=("$manager_pid")
    session_manager_gone() { ! kill -0 "$manager_pid" 2>/dev/null; }
    session_ready_or_gone() { session_manager_ready || session_manager_gone; }
    wait_until 30000 session_ready_or_gone
    session_manager_ready && break
    echo "attempt $attempt: ${manager[0]} ended before it was ready: $(tail -n 2 "$log")"
    # Gone for good, and reaped, before the next one starts: its connection to the server
    # is closed by then. One still running after the limit is stuck, and is killed.
    session_manager_gone || kill -9 "$manager_pid" 2>/dev/null || true
    wait "$manager_pid" 2>/dev/null || true
  done
  session_manager_ready ||
    fail "${manager[0]} did not start$(kill -0 "$virtual_screen_pid" 2>/dev/null || echo ", Xvfb has ended")"
  # A manager may announce itself before it takes in windows, and openbox drops for good a
  # window mapped meanwhile. Once it has taken in one of the ping's, it is ready.
  local root
  root=$(xwininfo -root | awk '/Window id:/ {print $4}')
  session_takes_windows() { "$tool" --within 1000 "$root" 2>/dev/null; }
  wait_until 30000 session_takes_windows || fail "${manager[0]} takes in no windows"
}
