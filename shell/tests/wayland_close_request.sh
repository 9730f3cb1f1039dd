#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A close request from a Wayland compositor (xdg_toplevel.close, what a desktop's close
# action, Alt+F4 or a taskbar's "close" sends) to the program drawn natively on an output at
# scale 2, as a user starts it there (WAYLAND_DISPLAY and DISPLAY, no QT_* variables):
# - while the About box is open it changes nothing: both windows stay and the program runs on;
# - a close request on the About box closes it;
# - then a close request on the main window ends the program with status 0, as EXIT does.
# The compositor is a headless Weston with a module of the tests (weston_close_request.cpp)
# that sends the close events and pings the program after each: the program answers the
# ping only once it has handled the close. A headless Weston has no input devices, so a
# probe loaded into the program (about_opener.cpp) clicks «О программе» for the user.
# Screenshots of each step are left in WORK_DIR.
# Exit status 77 (skipped) when Weston with XWayland cannot start.
# Usage: wayland_close_request.sh PROGRAM MODULE OPENER WORK_DIR
set -euo pipefail
program=$1 module=$2 opener=$3 work=$4
rm -rf "$work" && mkdir -p "$work"
# Weston's sockets go in a short folder of their own: a socket's path holds at most 108
# bytes, and a build tree can lie deeper than that.
runtime=$(mktemp -d /tmp/velmorix-run.XXXXXX)
socket=velmorix-close
main_title='Решение квадратных уравнений'
about_title='About MyApp'
cat >"$work/weston.ini" <<'EOF'
[shell]
background-color=0xff3f6f8f
panel-position=none
EOF
mkfifo "$work/requests"
protocol_log=$work/protocol.log
# shellcheck source=shell/tests/wayland_protocol.sh
source "$(dirname "$0")/wayland_protocol.sh"

# shellcheck source=test_support/session.sh
source "$(dirname "$0")/../../test_support/session.sh"
session_remove+=("$runtime")
session_at_failure() { screenshot at-failure; }

# Drawn by pixman, so that weston-screenshooter (--debug) can read the screen.
VELMORIX_CLOSE_REQUESTS=$work/requests XDG_RUNTIME_DIR="$runtime" \
  weston --backend=headless-backend.so --use-pixman --config="$work/weston.ini" \
  --socket="$socket" --idle-time=0 --width=1024 --height=768 --scale=2 --xwayland --debug \
  --modules="$module" >"$work/weston.log" 2>&1 &
session_pids+=("$!")
x_display=
weston_up() {
  x_display=$(sed -nE 's/.*xserver listening on display (:[0-9]+).*/\1/p' "$work/weston.log")
  [ -S "$runtime/$socket" ] && [ -n "$x_display" ]
}
weston_up_or_gone() { weston_up || ! kill -0 "${session_pids[0]}" 2>/dev/null; }
wait_until 60000 weston_up_or_gone || true
if [ ! -S "$runtime/$socket" ] || [ -z "$x_display" ]; then
  echo "SKIP: Weston with XWayland and the close module did not start:"
  tail -n 20 "$work/weston.log"
  exit 77
fi
exec 4>"$work/requests"

# Sends the module a request and waits for its answer.
ask() { # verb title
  local answered=$(($(grep -c '^velmorix-close: ' "$work/weston.log" || true) + 1))
  echo "$1 $2" >&4
  # The module gives up after 60 s (a start on a loaded machine reads Qt from disk first).
  module_answered() { [ "$(grep -c '^velmorix-close: ' "$work/weston.log" || true)" -ge "$answered" ]; }
  wait_until 65000 module_answered || true
  local reply
  reply=$(grep '^velmorix-close: ' "$work/weston.log" | sed -n "${answered}p")
  case $reply in
    "velmorix-close: no window $2") fail "no window titled «$2» on the screen" ;;
    velmorix-close:*) ;;
    *) fail "the close module did not answer «$1 $2»" ;;
  esac
}
# A screenshot of the whole output once it has come to rest (two in a row the same), into
# WORK_DIR/NAME.png; taken for the record only, so a screen that does not rest is no fault.
screenshot() { # name
  local folder previous=''
  for try in $(seq 20); do
    folder=$(mktemp -d "$work/shot.XXXXXX")
    (cd "$folder" && XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$socket" timeout 20 \
      weston-screenshooter >/dev/null 2>&1) || true
    find "$folder" -name '*.png' -exec mv {} "$work/$1.$try.png" \;
    rm -rf "$folder"
    [ -f "$work/$1.$try.png" ] || return 0
    if [ -n "$previous" ] && cmp -s "$previous" "$work/$1.$try.png"; then
      rm "$previous"
      break
    fi
    [ -z "$previous" ] || rm "$previous"
    previous=$work/$1.$try.png
  done
  mv "$work/$1.$try.png" "$work/$1.png"
}

# A sanitized program has its runtime first; the probe comes before it all the same. Qt's
# Wayland plugin (6.4) leaves objects of libwayland-client allocated at every exit, which a
# leak check would lay at the program's door: none here (the tests on X11 check the
# program's own).
env -u QT_QPA_PLATFORM -u QT_SCALE_FACTOR -u QT_SCREEN_SCALE_FACTORS -u QT_ENABLE_HIGHDPI_SCALING \
  -u QT_WAYLAND_DISABLE_WINDOWDECORATION XDG_SESSION_TYPE=wayland XDG_RUNTIME_DIR="$runtime" \
  WAYLAND_DISPLAY="$socket" DISPLAY="$x_display" WAYLAND_DEBUG=client LD_PRELOAD="$opener" \
  ASAN_OPTIONS="${ASAN_OPTIONS:-}:verify_asan_link_order=0:detect_leaks=0" "$program" 2>"$work/protocol.log" &
app=$!
session_pids+=("$app")

ask shown "$main_title"
program_runs
main=$(toplevel "$main_title")
[ -n "$main" ] || fail "the main window is on the screen but not a native Wayland window"
ask shown "$about_title"
about=$(toplevel "$about_title")
screenshot about-open

# The About box open: the main window is asked to close, then the About box. The program
# has read a close event once it answers the next ping, but a Qt that queues the close as a
# window-system event (6.8) acts on it only after that; it acts on the two in order, so once
# the About box is gone the first close has been dealt with too.
ask close "$main_title"
handled_close "$main" 1 >/dev/null
program_runs
screenshot about-open-after-close
ask close "$about_title"
handled_close "$about" 1 >/dev/null
about_destroyed_or_ended() { destroyed "$about" "$(messages)" || ! kill -0 "$app" 2>/dev/null; }
wait_until 60000 about_destroyed_or_ended || true
after_main_close=$(messages | awk -v event="xdg_toplevel@$main.close()" 'seen { print } $0 == event { seen++ }')
before_about_close=$(awk -v event="xdg_toplevel@$about.close()" '$0 == event { exit } { print }' <<<"$after_main_close")
destroyed "$main" "$after_main_close" &&
  fail "a close request behind the About box, or then on it, closed the main window"
destroyed "$about" "$before_about_close" && fail "a close request behind the About box closed the About box"
program_runs
echo "ok: a close request on the main window behind the About box changes nothing"
destroyed "$about" "$after_main_close" || fail "a close request on the About box did not close it"
screenshot about-closed
echo "ok: a close request on the About box closes it"

ask close "$main_title"
ends_with_status_0 "a close request on the main window"
echo "ok: then a close request on the main window ends the program with status 0"
