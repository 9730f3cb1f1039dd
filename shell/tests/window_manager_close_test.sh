#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A close request from the window manager (WM_DELETE_WINDOW, which Alt+F4, a close button or
# a taskbar's "close" sends) under a real X11 window manager on a virtual screen of its own:
# - while the About box is open it reaches the program and changes nothing: both windows
#   stay, the program runs on and EXIT's handler does not run;
# - with the About box closed it ends the program through EXIT's own handler, with the
#   status and the clean exit that a click on EXIT gives.
# The program is started as a user starts it; gdb attaches to it once its window is up
# and reports each close request that reaches Qt (QGuiApplicationPrivate::processCloseEvent)
# and the first run of EXIT's handler (velmorix::Form1::exit). There it lets go of the
# program, which ends on its own: a sanitizer's leak check at the end needs to trace it.
# Usage: window_manager_close_test.sh PROGRAM WINDOW_MANAGER [ARGS...]
# WINDOW_MANAGER_PING names the round-trip tool (shell/tests/window_manager_ping).
set -euo pipefail
program=$1
shift
manager=("$@")
ping=${WINDOW_MANAGER_PING:?names no round-trip tool (shell/tests/window_manager_ping)}
limit=10000 # ms; only ends a run that has failed

# shellcheck source=test_support/session.sh
source "$(dirname "$0")/../../test_support/session.sh"
start_virtual_screen
start_window_manager "${manager[@]}"
# shellcheck source=shell/tests/program_windows.sh
source "$(dirname "$0")/program_windows.sh"

cat >"$session_work/watch.gdb" <<'GDB'
set pagination off
set confirm off
set breakpoint pending off
handle SIGPIPE nostop noprint pass
break velmorix::Form1::exit
commands
  silent
  printf "velmorix: EXIT handler\n"
end
break QGuiApplicationPrivate::processCloseEvent
commands
  silent
  printf "velmorix: close request\n"
  continue
end
printf "velmorix: watching\n"
continue
detach
GDB

main_title='Решение квадратных уравнений'
# Starts the program, waits for its main window and attaches gdb; sets app, main, log and
# watcher (gdb).
start_program() { # run-name
  log="$session_work/$1.gdb.log"
  "$program" 2>"$session_work/$1.program.log" &
  app=$!
  session_pids+=("$app")
  # A start on a loaded machine reads Qt and the fonts from disk first: more time for that.
  main=$(find_window "$main_title" 30000) || fail "$1: the main window did not appear within 30 s"
  gdb -nx -batch -p "$app" -x "$session_work/watch.gdb" >"$log" 2>&1 </dev/null &
  watcher=$!
  session_pids+=("$watcher")
  watching() { grep -q '^velmorix: watching' "$log"; }
  refused() { grep -q 'ptrace: Operation not permitted' "$log"; }
  watching_or_refused() { watching || refused; }
  wait_until 60000 watching_or_refused || fail "$1: gdb did not attach: $(tail -n 5 "$log")"
  if refused; then
    # Yama's ptrace_scope (1 and up) or a container without ptrace: nothing to watch with.
    echo "skipped: this system does not let gdb attach to the program" \
      "(kernel.yama.ptrace_scope=$(cat /proc/sys/kernel/yama/ptrace_scope 2>/dev/null || echo unset))"
    exit 77
  fi
}
count() { # what
  grep -c "^velmorix: $1\$" "$log" || true
}
click() { # window x y
  xdotool mousemove --window "$1" "$2" "$3" click 1
}
# Waits for the program to end; sets status.
ended() { ! kill -0 "$app" 2>/dev/null; }
end_status() { # run-name
  wait_until "$limit" ended || fail "$1: the program did not end"
  status=0
  wait "$app" || status=$?
  # gdb has let go of it, or seen it end; either way its report is complete once it ends.
  watcher_ended() { ! kill -0 "$watcher" 2>/dev/null; }
  wait_until "$limit" watcher_ended || fail "$1: gdb did not end: $(tail -n 5 "$log")"
}

echo "under ${manager[0]}"
# What a click on EXIT gives: its handler runs, and the status.
start_program exit_click
click "$main" 240 208 # EXIT (Command3: 208,192, 65×33)
end_status exit_click
exit_status=$status
[ "$(count 'EXIT handler')" = 1 ] || fail "a click on EXIT did not run its handler"
echo "ok: a click on EXIT ends the program with status $exit_status"

start_program close_request
# The About box open: a close request on the main window reaches the program, and once the
# manager and the program have answered a round trip after it, nothing has changed.
click "$main" 332 208 # «О программе»
about=$(find_window 'About MyApp') || fail "the About box did not open"
wmctrl -i -c "$main"
answered=yes
"$ping" --client "$main" || answered=no
kill -0 "$app" 2>/dev/null || fail "a close request behind the About box ended the program"
shown "$main" || fail "a close request behind the About box closed the main window"
[ "$answered" = yes ] || fail "no round trip through the manager and the program"
[ "$(count 'close request')" -ge 1 ] ||
  fail "the manager did not pass the close request on to the program"
shown "$about" || fail "a close request behind the About box closed the About box"
[ "$(count 'EXIT handler')" = 0 ] || fail "a close request behind the About box ran EXIT's handler"
echo "ok: a close request on the main window behind the About box changes nothing"

click "$about" 170 179 # OK (cmdOK: 128,168, 84×23)
wait_until "$limit" gone "$about" || fail "OK did not close the About box"
kill -0 "$app" 2>/dev/null || fail "OK ended the program"
wmctrl -i -c "$main"
end_status close_request
[ "$(count 'EXIT handler')" = 1 ] ||
  fail "the close request ended the program without EXIT's handler (status $status)"
[ "$status" = "$exit_status" ] || fail "the close request ended the program with status $status, EXIT with $exit_status"
echo "ok: a close request on the main window ends the program through EXIT, status $status"
