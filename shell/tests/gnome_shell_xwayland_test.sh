#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The program under GNOME Shell on Wayland at scale 2 as a GNOME session runs it: with
# GNOME's own settings daemon for X11 programs (gsd-xsettings), which asks them to draw at
# the scale themselves (Xft.dpi 192), and XWayland's screen in the monitor's own pixels.
# There X11 is as sharp as native Wayland and keeps more of the windows' promises, so the
# program, started as a user starts it (WAYLAND_DISPLAY, DISPLAY, XAUTHORITY, no QT_*
# variables), must run on XWayland, and the shell (the test extension) must show:
# - the main window titled, 402 × 244 at scale 2, with the program's own Wayland module,
#   which asked the compositor, unloaded again, drawn sharp (the largest step between
#   neighbouring pixels most of the text's contrast), a title bar with no buttons, neither
#   resizable nor maximizable, off the dash and the window switcher (skip-taskbar);
# - «О программе» opening the About box, modal, transient for and attached to the main
#   window, with no buttons and off the dash;
# - the shell's close action on the main window behind it refused, the focus kept on the
#   About box when the main window is brought to the front, and Alt+F4 then refused;
# - Esc closing the About box and «EXIT» ending the program with status 0.
# Screenshots are left in WORK_DIR. Exit status 77 (skipped) when GNOME Shell is not
# installed or does not start here.
# Usage: gnome_shell_xwayland_test.sh PROGRAM WORK_DIR
set -euo pipefail
program=$1 work=$2
rm -rf "$work" && mkdir -p "$work"
work=$(cd "$work" && pwd)
scale=2
main_title='Решение квадратных уравнений'
about_title='About MyApp'

pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  wait
  [ -z "${session_runtime:-}" ] || rm -rf "$session_runtime"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  [ -z "${shell_bus:-}" ] || desktop Screenshot "$work/at-failure.png" >/dev/null 2>&1 || true
  exit 1
}
# shellcheck source=shell/tests/gnome_shell_session.sh
source "$(dirname "$0")/gnome_shell_session.sh"

settings_daemon=/usr/libexec/gsd-xsettings
[ -x "$settings_daemon" ] || { echo "SKIP: no $settings_daemon (gnome-settings-daemon)"; exit 77; }
status=0
start_gnome_shell "$work/session" "$scale" || status=$?
if [ $status -ne 0 ]; then
  echo "SKIP: no GNOME Shell session here"
  exit 77
fi
# The shell's XWayland admits the clients of the session's own authority file.
XAUTHORITY=$(find "$session_runtime" -maxdepth 1 -name '.mutter-Xwaylandauth.*' | head -n 1)
[ -n "$XAUTHORITY" ] || fail "the shell left no authority file for XWayland"
export XAUTHORITY
x11() { DISPLAY=$shell_x_display "$@"; }

now() { echo "${EPOCHREALTIME%.*}"; }
# Polls the command until it succeeds, for up to 60 s by the clock.
wait_for() { # what command...
  local what=$1 deadline=$(($(now) + 60))
  shift
  until "$@"; do
    [ -z "${app:-}" ] || kill -0 "$app" 2>/dev/null || fail "the program ended: $(tail -n 5 "$work/program.log")"
    [ "$(now)" -lt "$deadline" ] || fail "$what"
    sleep 0.05
  done
}

# GNOME's settings daemon for X11 programs, started as the session starts it once XWayland
# runs; it writes the X resources from the monitors' scale.
env -i PATH="$PATH" HOME="$work/session/home" XDG_RUNTIME_DIR="$session_runtime" \
  XDG_CONFIG_HOME="$work/session/config" XDG_DATA_HOME="$work/session/data" \
  GSETTINGS_BACKEND=keyfile DBUS_SESSION_BUS_ADDRESS="$shell_bus" DISPLAY="$shell_x_display" \
  XAUTHORITY="$XAUTHORITY" WAYLAND_DISPLAY="$shell_wayland" XDG_SESSION_TYPE=wayland \
  "$settings_daemon" >"$work/settings.log" 2>&1 &
pids+=($!)
resources() { x11 xprop -root RESOURCE_MANAGER 2>/dev/null | grep -q 'Xft\.dpi'; }
wait_for "GNOME's settings daemon wrote no Xft.dpi" resources
echo "X resources: $(x11 xprop -root RESOURCE_MANAGER)"

window() { # title field: one field of the shell's view of the window so titled
  desktop Windows | python3 -c '
import ast, json, sys
title, field = sys.argv[1:]
found = [w for w in json.loads(ast.literal_eval(sys.stdin.read())[0]) if w["title"] == title]
if found:
    print(json.dumps(found[0][field], ensure_ascii=False))' "$1" "$2"
}
shown() { [ -n "$(window "$1" title)" ]; }
focused() { [ "$(window "$1" focused)" = true ]; }
expect() { # title field value what
  [ "$(window "$1" "$2")" = "$3" ] || fail "$4 ($2 is $(window "$1" "$2"))"
}

env -u QT_QPA_PLATFORM -u QT_SCALE_FACTOR -u QT_SCREEN_SCALE_FACTORS -u QT_ENABLE_HIGHDPI_SCALING \
  -u QT_WAYLAND_DISABLE_WINDOWDECORATION XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=GNOME \
  XDG_RUNTIME_DIR="$session_runtime" WAYLAND_DISPLAY="$shell_wayland" \
  DISPLAY="$shell_x_display" DBUS_SESSION_BUS_ADDRESS="$shell_bus" \
  "$program" >"$work/program.log" 2>&1 &
app=$!
pids+=("$app")

wait_for "no window titled «$main_title» within 60 s" shown "$main_title"
expect "$main_title" wayland false "at scale $scale under GNOME's settings the main window is not on XWayland"
# The client area in the X server's pixels, which are the monitor's here.
read -r client_x client_y client_w client_h < <(x11 xwininfo -name "$main_title" | awk '
  /Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} /Width:/ {w=$2} /Height:/ {h=$2}
  END {print x, y, w, h}')
[ "${client_w}x$client_h" = "$((scale * 402))x$((scale * 244))" ] ||
  fail "the main window is ${client_w}x$client_h pixels, not 402 x 244 at scale $scale"
echo "ok: on XWayland, titled, 402 x 244 at scale $scale"
# The output's mode and scale were asked from the program's own Wayland module, which is
# gone again. (libwayland-client itself may stay: under GNOME, Qt's GTK platform theme
# brings GTK, which links it.)
if grep -q '/libvelmorix_wayland_scale\.so' "/proc/$app/maps"; then
  fail "on XWayland the window is up with the program's Wayland module still loaded"
fi
expect "$main_title" decorated true "the shell draws no title bar"
for button in canClose canMaximize canMinimize; do
  expect "$main_title" $button false "the main window's title bar offers $button"
done
expect "$main_title" resizable false "the shell lets the main window be resized"
expect "$main_title" skipTaskbar true "the main window is in the dash and the window switcher"
echo "ok: a title bar without buttons, not resizable, off the dash"

wait_for "the shell did not focus the main window" focused "$main_title"
# The screen at rest: two screenshots in a row the same.
shot=$work/main.png
desktop Screenshot "$shot" >/dev/null
at_rest() {
  desktop Screenshot "$work/next.png" >/dev/null
  cmp -s "$shot" "$work/next.png" && return 0
  mv "$work/next.png" "$shot"
  return 1
}
wait_for "the screen did not come to rest" at_rest
convert "$shot" -crop "${client_w}x$client_h+$client_x+$client_y" +repage -colorspace Gray "$work/window.png"
grey_levels() { convert "$1" -format "%[fx:round(255*$2)]" info:; }
convert "$work/window.png" \( +clone -roll +1+0 \) -compose difference -composite -shave 1x0 "$work/across.png"
convert "$work/window.png" \( +clone -roll +0+1 \) -compose difference -composite -shave 0x1 "$work/down.png"
across=$(grey_levels "$work/across.png" maxima)
down=$(grey_levels "$work/down.png" maxima)
step=$((across > down ? across : down))
contrast=$(($(grey_levels "$work/window.png" maxima) - $(grey_levels "$work/window.png" minima)))
percent=$((100 * step / (contrast > 0 ? contrast : 1)))
# Drawn at scale 2, text and frames have steps of the full contrast; stretched, about half.
((percent >= 75)) || fail "drawn at scale 1 and stretched: the largest step is $percent % of the contrast"
echo "ok: sharp, the largest step $step of the contrast $contrast ($percent %)"

click() { # x y: a point of the main window's client area, in the layout's pixels
  desktop Click "$((client_x + scale * $1))" "$((client_y + scale * $2))" >/dev/null
}
click 332 208 # «О программе» (Command2)
wait_for "«О программе» did not open the About box" shown "$about_title"
tied() { [ "$(window "$about_title" transientFor)" = "\"$main_title\"" ]; }
wait_for "the About box is not transient for the main window" tied
expect "$about_title" modal true "the About box is not modal"
# GNOME attaches a modal dialog to its parent (attach-modal-dialogs, GNOME's own setting).
expect "$about_title" attached true "the About box is not attached to the main window"
expect "$about_title" canClose false "the About box's title bar offers a close button"
expect "$about_title" skipTaskbar true "the About box is in the dash and the window switcher"
desktop Screenshot "$work/about-open.png" >/dev/null
echo "ok: «О программе» opens the About box, modal, attached to the main window, off the dash"

# The shell's close action on the main window (the window menu's or the dash's Close, sent
# as WM_DELETE_WINDOW whatever the title bar offers), and Alt+F4 after an attempt to bring
# the main window to the front, which leaves the focus on the modal About box. Each
# reaches the program before the Esc that follows, which must close the About box alone.
desktop Close "$main_title" >/dev/null
desktop Activate "$main_title" >/dev/null 2>&1 ||
  fail "the shell's close action on the main window behind the About box closed it"
if focused "$main_title" || ! focused "$about_title"; then
  fail "bringing the main window to the front took the focus from the modal About box"
fi
desktop Keys "['Alt_L+F4']" >/dev/null
desktop Keys "['Escape']" >/dev/null
about_gone() { ! shown "$about_title"; }
wait_for "Esc did not close the About box" about_gone
shown "$main_title" || fail "the shell's close action or Alt+F4 behind the About box closed the main window"
desktop Screenshot "$work/about-closed.png" >/dev/null
echo "ok: the shell's close action and Alt+F4 behind the About box refused, the focus kept on it; Esc closed it"

wait_for "the main window did not come back to the front" focused "$main_title"
click 240 208 # EXIT (Command3)
program_pid=$app app= # its end awaited now
ended() { ! kill -0 "$program_pid" 2>/dev/null; }
wait_for "«EXIT» did not end the program" ended
status=0
wait "$program_pid" || status=$?
[ "$status" -eq 0 ] || fail "the program ended with status $status"
echo "ok: «EXIT» ends the program with status 0"
