#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The program under GNOME Shell on Wayland, started as a user starts it there
# (WAYLAND_DISPLAY, DISPLAY and XAUTHORITY, no QT_* variables), in a headless shell of the
# test's own (gnome_shell_session.sh), seen through the shell's own eyes (the test
# extension). ROW is one of:
#   scale1  scale 1, as a GNOME session runs (GNOME's settings daemon for X11 programs,
#           gsd-xsettings): the program runs on XWayland;
#   scale2  scale 2, likewise: gsd-xsettings asks X11 programs to draw at the scale
#           themselves (Xft.dpi 192) on XWayland's screen in the monitor's own pixels, where
#           X11 is as sharp as native Wayland and keeps more promises: XWayland again;
#   native  scale 2 without gsd-xsettings: the program runs natively on Wayland.
# Checked:
# - its main window has its title, is fixed at 402 × 244, and the shell lets it be neither
#   resized nor maximized; on XWayland it is 402 × 244 at the scale in the X server's
#   pixels, the program's own Wayland module (which asked the compositor) is unloaded
#   again, the shell's own title bar shows no button (also on the screen) and the window is
#   neither in the dash nor in Alt+Tab;
# - at scale 2 its text is drawn at the output's scale: the largest step between
#   neighbouring pixels reaches most of the text's contrast;
# - «О программе» opens the About box, tied to the main window, and modal where the
#   program asks for that (X11's modal state, xdg_dialog_v1.set_modal); on XWayland also
#   attached to the main window, without a close button and off the dash;
# - while it is open, the shell's close action on the main window (the dash's or the window
#   menu's Close) and Alt+F4 change nothing: on Wayland the program has handled each
#   close event (it answered the shell's ping after it) and destroyed no window; on
#   XWayland the focus stays on the About box when the main window is brought to the
#   front; on either, the main window is still there after Esc has closed the About box;
# - a click on «EXIT» then ends the program with status 0.
# Screenshots of each step are left in WORK_DIR. Exit status 77 (skipped) when GNOME Shell
# is not installed or does not start here.
# Usage: gnome_shell_test.sh PROGRAM WORK_DIR ROW
set -euo pipefail
program=$1 work=$2 row=$3
case "$row" in
  scale1) scale=1 xsettings=yes expected_platform=XWayland ;;
  scale2) scale=2 xsettings=yes expected_platform=XWayland ;;
  native) scale=2 xsettings=no expected_platform=Wayland ;;
  *) echo "FAIL: no row $row"; exit 1 ;;
esac
rm -rf "$work" && mkdir -p "$work"
work=$(cd "$work" && pwd)
main_title='Решение квадратных уравнений'
about_title='About MyApp'

# shellcheck source=test_support/session.sh
source "$(dirname "$0")/../../test_support/session.sh"
# shellcheck source=test_support/sharpness.sh
source "$(dirname "$0")/../../test_support/sharpness.sh"
session_at_exit() { [ -z "${session_runtime:-}" ] || rm -rf "$session_runtime"; }
session_at_failure() {
  [ -n "${shell_bus:-}" ] || return 0
  desktop Screenshot "$work/at-failure.png" >/dev/null 2>&1
  desktop Windows >"$work/at-failure.windows" 2>&1
}
# shellcheck source=shell/tests/gnome_shell_session.sh
source "$(dirname "$0")/gnome_shell_session.sh"
protocol_log=$work/protocol.log
# shellcheck source=shell/tests/wayland_protocol.sh
source "$(dirname "$0")/wayland_protocol.sh"

status=0
start_gnome_shell "$work/session" "$scale" "$xsettings" || status=$?
if [ $status -eq 77 ]; then
  echo "SKIP: no GNOME Shell session here"
  exit 77
fi
[ $status -eq 0 ] || fail "the GNOME session did not start"
[ $xsettings = no ] || echo "X resources: $(DISPLAY=$shell_x_display XAUTHORITY=$shell_xauthority xprop -root RESOURCE_MANAGER)"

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
# The windows' rectangles are in the stage's units: the monitor's pixels, or logical pixels
# where mutter lays out monitors by their scale (GNOME's scale-monitor-framebuffer, Debian
# 13's default). unit: stage units a logical pixel; pixels: screen pixels a stage unit.
stage_width=$(desktop Stage | python3 -c 'import ast, json, sys; print(json.loads(ast.literal_eval(sys.stdin.read())[0])["width"])')
pixels=$((2048 / stage_width)) # the virtual monitor is 2048 pixels wide
unit=$((scale / pixels))
echo "stage: $stage_width units wide, $unit a logical pixel"
# A click at a point of the main window's client area (logical pixels of the layout).
click() { # x y
  desktop Click "$((client_x + unit * $1))" "$((client_y + unit * $2))" >/dev/null
}
screenshot() { desktop Screenshot "$work/$1.png" >/dev/null || true; }

# Qt's Wayland plugin (6.4) leaves objects of libwayland-client allocated at every exit,
# which a sanitizer's leak check would lay at the program's door: none here.
env -u QT_QPA_PLATFORM -u QT_SCALE_FACTOR -u QT_SCREEN_SCALE_FACTORS -u QT_ENABLE_HIGHDPI_SCALING \
  -u QT_WAYLAND_DISABLE_WINDOWDECORATION XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=GNOME \
  XDG_RUNTIME_DIR="$session_runtime" WAYLAND_DISPLAY="$shell_wayland" \
  DISPLAY="$shell_x_display" XAUTHORITY="$shell_xauthority" DBUS_SESSION_BUS_ADDRESS="$shell_bus" \
  WAYLAND_DEBUG=client \
  ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" "$program" 2>"$protocol_log" &
app=$!
session_pids+=("$app")

wait_or_fail "no window titled «$main_title» within 60 s" shown "$main_title"
platform=XWayland
[ "$(window "$main_title" wayland)" = false ] || platform=Wayland
[ "$platform" = "$expected_platform" ] ||
  fail "at scale $scale ($row) the main window is on $platform, not $expected_platform"
# Qt may ask for its fixed size in a commit after the one that maps the window: the shell
# must refuse a resize and a maximize once that has come.
fixed() { [ "$(window "$main_title" "$1")" = false ]; }
wait_or_fail "the shell lets the main window be resized" fixed resizable
wait_or_fail "the shell lets the main window be maximized" fixed canMaximize
if [ "$platform" = Wayland ]; then
main=$(toplevel "$main_title")
for size in min max; do
  grep -q "^-> xdg_toplevel@$main\.set_${size}_size(402, 244)$" <<<"$(messages)" ||
    fail "the main window does not ask for a $size size of 402 x 244"
done
# The window's frame is its client area and Qt's decoration around it: equal sides and
# bottom, the title bar on top.
frame_x=$(window "$main_title" frame.x) frame_y=$(window "$main_title" frame.y)
frame_width=$(window "$main_title" frame.width) frame_height=$(window "$main_title" frame.height)
side=$(((frame_width - unit * 402) / 2))
top=$((frame_height - unit * 244 - side))
if [ $side -lt 0 ] || [ $((frame_width - 2 * side)) -ne $((unit * 402)) ] || [ $top -lt $side ]; then
  fail "a frame of $frame_width x $frame_height does not hold 402 x 244 at scale $scale"
fi
client_x=$((frame_x + side)) client_y=$((frame_y + top))
echo "ok: a native window, titled, 402 x 244 (frame $frame_width x $frame_height at scale $scale)"
else
  # An X11 window in the shell's own frame: its client area is the X window.
  client_x=$(window "$main_title" client.x) client_y=$(window "$main_title" client.y)
  frame_x=$(window "$main_title" frame.x) frame_y=$(window "$main_title" frame.y)
  client_size=$(window "$main_title" client.width)x$(window "$main_title" client.height)
  [ "$client_size" = "$((unit * 402))x$((unit * 244))" ] ||
    fail "the main window is $client_size, not 402x244 at scale $scale"
  # The client area in the X server's pixels, which are the monitor's here: the program's
  # own X window (mutter 44 on frames it in a window of the same name).
  x_window=$(DISPLAY=$shell_x_display XAUTHORITY=$shell_xauthority \
    xdotool search --all --pid "$app" --name "^$main_title\$" | head -n 1)
  x_size=$(DISPLAY=$shell_x_display XAUTHORITY=$shell_xauthority xwininfo -id "$x_window" |
    awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')
  [ "$x_size" = "$((scale * 402))x$((scale * 244))" ] ||
    fail "the main window is $x_size pixels, not 402 x 244 at scale $scale"
  echo "ok: an XWayland window, titled, 402 x 244 at scale $scale"
  # The output's mode and scale were asked from the program's own Wayland module, which is
  # gone again. (libwayland-client itself may stay: under GNOME, Qt's GTK platform theme
  # brings GTK, which links it.)
  if grep -q '/libvelmorix_wayland_scale\.so' "/proc/$app/maps"; then
    fail "on XWayland the window is up with the program's Wayland module still loaded"
  fi
  [ "$(window "$main_title" decorated)" = true ] || fail "the shell draws no title bar"
  for button in canClose canMinimize; do
    [ "$(window "$main_title" $button)" = false ] || fail "the main window's title bar offers $button"
  done
  buttons=$(window "$main_title" frameButtons)
  [ "$buttons" = "[]" ] || fail "the shell's title bar shows the buttons $buttons"
  echo "ok: the shell's title bar shows no button"
  [ "$(window "$main_title" skipTaskbar)" = true ] || fail "the main window is in the dash"
  [ "$(window "$main_title" inAltTab)" = false ] || fail "the main window is in Alt+Tab"
  echo "ok: neither in the dash nor in Alt+Tab"
fi

# The shell focuses a new window once it is mapped: from then on it takes clicks.
wait_or_fail "the shell did not focus the main window" focused "$main_title"
# The screen at rest: two screenshots in a row the same.
desktop Screenshot "$work/main-0.png" >/dev/null || fail "the shell took no screenshot"
shots=0
at_rest() {
  desktop Screenshot "$work/main-$((shots + 1)).png" >/dev/null || return 1
  shots=$((shots + 1))
  cmp -s "$work/main-$((shots - 1)).png" "$work/main-$shots.png"
}
wait_or_fail "the screen did not come to rest" at_rest
shot=$work/main-$shots.png
if [ "$platform" = XWayland ]; then
  # As a person sees it: the ends of the shell's title bar, where its buttons go, plain.
  # The title stands in the middle; a button's glyph is a dark mark on the bar.
  # Inside the bar's rounded corners, in the screen's pixels (the scale's).
  frame_width=$(window "$main_title" frame.width)
  bar_height=$((pixels * (client_y - frame_y) - 8 * scale))
  for end in left right; do
    [ "$end" = left ] && x=$((pixels * frame_x + 8 * scale)) ||
      x=$((pixels * (frame_x + frame_width) - 52 * scale))
    convert "$shot" -crop "$((44 * scale))x$bar_height+$x+$((pixels * frame_y + 4 * scale))" +repage -alpha off \
      -colorspace Gray "$work/title-bar-$end.png"
    spread=$(($(grey_levels "$work/title-bar-$end.png" maxima) - $(grey_levels "$work/title-bar-$end.png" minima)))
    ((spread < 64)) || fail "the shell's title bar shows a button at its $end end ($shot)"
  done
  echo "ok: on the screen, the title bar's ends are plain ($shot)"
fi
if [ "$scale" = 2 ]; then
  # The client area, in the screenshot's pixels (the output's), against its text's contrast.
  convert "$shot" -crop "$((scale * 402))x$((scale * 244))+$((pixels * client_x))+$((pixels * client_y))" \
    +repage -alpha off -colorspace Gray "$work/window.png"
  read -r step contrast percent < <(sharpness "$work/window.png")
  ((percent >= 75)) ||
    fail "drawn at scale 1 and stretched: the largest step is $percent % of the contrast ($shot)"
  echo "ok: sharp, the largest step $step of the contrast $contrast ($percent %, $shot)"
fi

click 332 208 # «О программе» (Command2)
wait_or_fail "«О программе» did not open the About box" shown "$about_title"
[ "$platform" = XWayland ] || about=$(toplevel "$about_title")
tied() { [ "$(window "$about_title" transientFor)" = "\"$main_title\"" ]; }
wait_or_fail "the About box is not tied to the main window" tied
# Modal as X11 says it (Qt sets _NET_WM_STATE_MODAL), or as xdg_dialog_v1 does, where the
# shell offers it and the program asks.
asked_modal=yes
if [ "$platform" = Wayland ]; then
  dialog=$(messages | sed -nE "s/^-> xdg_wm_dialog_v1@[0-9]+\.get_xdg_dialog\(new id xdg_dialog_v1@([0-9]+), xdg_toplevel@$about\)$/\1/p" | tail -n 1)
  if [ -z "$dialog" ] || ! grep -q "^-> xdg_dialog_v1@$dialog\.set_modal()$" <<<"$(messages)"; then
    asked_modal=no
  fi
fi
modal() { [ "$(window "$about_title" modal)" = true ]; }
if [ $asked_modal = yes ]; then
  wait_or_fail "the shell does not take the About box for a modal dialog" modal
  echo "ok: «О программе» opens the About box, modal, tied to the main window" \
    "(attached: $(window "$about_title" attached))"
else
  echo "ok: «О программе» opens the About box, tied to the main window" \
    "(known: no xdg_dialog_v1 here to say it is modal)"
fi
if [ "$platform" = XWayland ]; then
  # GNOME attaches a modal dialog to its parent (attach-modal-dialogs, GNOME's own setting).
  [ "$(window "$about_title" attached)" = true ] || fail "the About box is not attached to the main window"
  [ "$(window "$about_title" canClose)" = false ] || fail "the About box's title bar offers a close button"
  [ "$(window "$about_title" skipTaskbar)" = true ] || fail "the About box is in the dash and the window switcher"
  echo "ok: the About box attached to the main window, without a close button, off the dash"
fi
screenshot about-open

# The shell's close action, then Alt+F4 on the main window brought to the front. On Wayland
# the close is judged once the program has answered a ping after it; an X11 client answers
# a close with nothing, so there it is judged after Esc below, which reaches the program
# after the close.
refused() { # how
  if [ "$platform" = Wayland ]; then
    sent=$(handled_close "$main" "$count")
    destroyed "$main" "$sent" && fail "$1 on the main window behind the About box closed it"
    destroyed "$about" "$sent" && fail "$1 on the main window behind the About box closed the About box"
  fi
  program_runs
  shown "$main_title" || fail "$1 on the main window behind the About box: the shell shows it no more"
  echo "ok: $1 on the main window behind the About box changes nothing (yet)"
  closes+=("$1")
}
closes=()
[ "$platform" = XWayland ] || count=$(($(close_events "$main") + 1))
desktop Close "$main_title" >/dev/null
refused "the shell's close action"
desktop Activate "$main_title" >/dev/null ||
  fail "the shell's close action on the main window behind the About box closed it"
# The shell gives the focus meant for the main window to a modal dialog of it.
to_front() { focused "$main_title" || { modal && focused "$about_title"; }; }
wait_or_fail "the main window did not come to the front" to_front
if [ "$platform" = XWayland ]; then
  if focused "$main_title" || ! focused "$about_title"; then
    fail "bringing the main window to the front took the focus from the modal About box"
  fi
  echo "ok: bringing the main window to the front leaves the focus on the modal About box"
  # Alt+F4 all the same, on the window that has the focus: it must not end the program.
  desktop Keys "['Alt_L+F4']" >/dev/null
  refused "Alt+F4"
elif focused "$main_title"; then
  count=$(($(close_events "$main") + 1))
  desktop Keys "['Alt_L+F4']" >/dev/null
  refused "Alt+F4"
else
  echo "known: the shell gives the main window's focus to the modal About box," \
    "so Alt+F4 cannot reach the main window"
fi
screenshot about-open-after-close

desktop Activate "$about_title" >/dev/null
wait_or_fail "the About box did not come to the front" focused "$about_title"
desktop Keys "['Escape']" >/dev/null
if [ "$platform" = Wayland ]; then
  about_closed() { destroyed "$about" "$(messages)"; }
else
  about_closed() { ! shown "$about_title"; }
fi
wait_or_fail "Esc did not close the About box" about_closed
[ "$platform" = XWayland ] || ! destroyed "$main" "$(messages)" ||
  fail "Esc on the About box closed the main window"
program_runs
shown "$main_title" || fail "${closes[*]} on the main window behind the About box closed it"
screenshot about-closed
echo "ok: Esc closes the About box; the main window stayed through: ${closes[*]}"

click 240 208 # EXIT (Command3)
ends_with_status_0 "a click on «EXIT»"
echo "ok: «EXIT» ends the program with status 0"
