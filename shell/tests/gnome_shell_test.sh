#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The program under GNOME Shell on Wayland at scale 2, started as a user starts it there
# (WAYLAND_DISPLAY and DISPLAY, no QT_* variables), in a headless shell of the test's own
# (gnome_shell_session.sh), seen through the shell's own eyes (the test extension):
# - its main window is a native Wayland window with its title, fixed at 402 × 244, and the
#   shell lets it be neither resized nor maximized;
# - «О программе» opens the About box, tied to the main window;
# - while it is open, the shell's close action on the main window (the dash's or the window
#   menu's Close) and Alt+F4 on it change nothing: the program has handled each close
#   event (it answered the shell's ping after it) and destroyed no window;
# - Esc closes the About box, and a click on «EXIT» then ends the program with status 0.
# Screenshots of each step are left in WORK_DIR. Exit status 77 (skipped) when GNOME Shell
# is not installed or does not start here.
# Usage: gnome_shell_test.sh PROGRAM WORK_DIR
set -euo pipefail
program=$1 work=$2
rm -rf "$work" && mkdir -p "$work"
work=$(cd "$work" && pwd)
scale=2
main_title='Решение квадратных уравнений'
about_title='About MyApp'

# shellcheck source=test_support/session.sh
source "$(dirname "$0")/../../test_support/session.sh"
session_at_exit() { [ -z "${session_runtime:-}" ] || rm -rf "$session_runtime"; }
session_at_failure() { [ -z "${shell_bus:-}" ] || desktop Screenshot "$work/at-failure.png" >/dev/null 2>&1; }
# shellcheck source=shell/tests/gnome_shell_session.sh
source "$(dirname "$0")/gnome_shell_session.sh"
protocol_log=$work/protocol.log
# shellcheck source=shell/tests/wayland_protocol.sh
source "$(dirname "$0")/wayland_protocol.sh"

status=0
start_gnome_shell "$work/session" "$scale" || status=$?
if [ $status -ne 0 ]; then
  echo "SKIP: no GNOME Shell session here"
  exit 77
fi

# One field of the shell's view of the window so titled ("frame.x"); nothing if there is
# no such window.
window() { # title field
  desktop Windows | python3 -c '
import ast, json, sys
title, field = sys.argv[1:]
found = [w for w in json.loads(ast.literal_eval(sys.stdin.read())[0]) if w["title"] == title]
if found:
    value = found[0]
    for key in field.split("."):
        value = value[key]
    print(json.dumps(value, ensure_ascii=False))' "$1" "$2"
}
shown() { [ -n "$(window "$1" title)" ]; }
focused() { [ "$(window "$1" focused)" = true ]; }
# A click at a point of the main window's client area (logical pixels of the layout).
click() { # x y
  desktop Click "$((client_x + scale * $1))" "$((client_y + scale * $2))" >/dev/null
}
screenshot() { desktop Screenshot "$work/$1.png" >/dev/null || true; }

# Qt's Wayland plugin (6.4) leaves objects of libwayland-client allocated at every exit,
# which a sanitizer's leak check would lay at the program's door: none here.
env -u QT_QPA_PLATFORM -u QT_SCALE_FACTOR -u QT_SCREEN_SCALE_FACTORS -u QT_ENABLE_HIGHDPI_SCALING \
  -u QT_WAYLAND_DISABLE_WINDOWDECORATION XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=GNOME \
  XDG_RUNTIME_DIR="$session_runtime" WAYLAND_DISPLAY="$shell_wayland" \
  DISPLAY="$shell_x_display" DBUS_SESSION_BUS_ADDRESS="$shell_bus" WAYLAND_DEBUG=client \
  ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" "$program" 2>"$protocol_log" &
app=$!
session_pids+=("$app")

wait_until "no window titled «$main_title» within 60 s" shown "$main_title"
[ "$(window "$main_title" wayland)" = true ] ||
  fail "at scale $scale the main window is not a native Wayland window"
[ "$(window "$main_title" resizable)" = false ] || fail "the shell lets the main window be resized"
[ "$(window "$main_title" canMaximize)" = false ] || fail "the shell lets the main window be maximized"
main=$(toplevel "$main_title")
for size in min max; do
  grep -q "^-> xdg_toplevel@$main\.set_${size}_size(402, 244)$" <<<"$(messages)" ||
    fail "the main window does not ask for a $size size of 402 x 244"
done
# The window's frame is its client area and Qt's decoration around it: equal sides and
# bottom, the title bar on top.
frame_x=$(window "$main_title" frame.x) frame_y=$(window "$main_title" frame.y)
frame_width=$(window "$main_title" frame.width) frame_height=$(window "$main_title" frame.height)
side=$(((frame_width - scale * 402) / 2))
top=$((frame_height - scale * 244 - side))
if [ $side -lt 0 ] || [ $((frame_width - 2 * side)) -ne $((scale * 402)) ] || [ $top -lt $side ]; then
  fail "a frame of $frame_width x $frame_height does not hold 402 x 244 at scale $scale"
fi
client_x=$((frame_x + side)) client_y=$((frame_y + top))
echo "ok: a native window, titled, 402 x 244 (frame $frame_width x $frame_height at scale $scale)"

# The shell focuses a new window once it is mapped: from then on it takes clicks.
wait_until "the shell did not focus the main window" focused "$main_title"
click 332 208 # «О программе» (Command2)
wait_until "«О программе» did not open the About box" shown "$about_title"
about=$(toplevel "$about_title")
tied() { [ "$(window "$about_title" transientFor)" = "\"$main_title\"" ]; }
wait_until "the About box is not tied to the main window" tied
screenshot about-open
echo "ok: «О программе» opens the About box, tied to the main window"

# The shell's close action, then Alt+F4 on the main window brought to the front.
refused() { # how
  sent=$(handled_close "$main" "$count")
  destroyed "$main" "$sent" && fail "$1 on the main window behind the About box closed it"
  destroyed "$about" "$sent" && fail "$1 on the main window behind the About box closed the About box"
  program_runs
  shown "$main_title" || fail "$1 on the main window behind the About box: the shell shows it no more"
  echo "ok: $1 on the main window behind the About box changes nothing"
}
count=$(($(close_events "$main") + 1))
desktop Close "$main_title" >/dev/null
refused "the shell's close action"
desktop Activate "$main_title" >/dev/null
wait_until "the main window did not come to the front" focused "$main_title"
count=$(($(close_events "$main") + 1))
desktop Keys "['Alt_L+F4']" >/dev/null
refused "Alt+F4"
screenshot about-open-after-close

desktop Activate "$about_title" >/dev/null
wait_until "the About box did not come to the front" focused "$about_title"
desktop Keys "['Escape']" >/dev/null
about_closed() { destroyed "$about" "$(messages)"; }
wait_until "Esc did not close the About box" about_closed
destroyed "$main" "$(messages)" && fail "Esc on the About box closed the main window"
program_runs
screenshot about-closed
echo "ok: Esc closes the About box"

click 240 208 # EXIT (Command3)
ends_with_status_0 "a click on «EXIT»"
echo "ok: «EXIT» ends the program with status 0"
