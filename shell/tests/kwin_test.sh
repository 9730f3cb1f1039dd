#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The program under KWin on Wayland at scale 2 (kwin_session.sh: headless, private), seen
# and driven through KWin's own scripting:
# - its main window is a native Wayland window with its title, 402 × 244 inside KWin's
#   frame, neither resizable nor maximizable;
# - the About box (opened by about_opener.cpp: the test has no input devices) is tied to it;
# - while it is open, KWin's close (its title-bar button's action) and its "Window Close"
#   shortcut (Alt+F4) on the main window change nothing: once the program has answered a
#   ping sent after the close event, it has destroyed no window;
# - KWin's close on the About box closes it; then one on the main window ends the program
#   with status 0.
# Exit status 77 (skipped) when KWin is not installed or does not start here.
# Usage: kwin_test.sh PROGRAM OPENER WORK_DIR
set -euo pipefail
program=$1 opener=$2 work=$3
rm -rf "$work" && mkdir -p "$work"
work=$(cd "$work" && pwd)
scale=2
main_title='Решение квадратных уравнений'
about_title='About MyApp'

# shellcheck source=test_support/session.sh
source "$(dirname "$0")/../../test_support/session.sh"
session_at_exit() { [ -z "${session_runtime:-}" ] || rm -rf "$session_runtime"; }
# shellcheck source=shell/tests/kwin_session.sh
source "$(dirname "$0")/kwin_session.sh"
protocol_log=$work/protocol.log
# shellcheck source=shell/tests/wayland_protocol.sh
source "$(dirname "$0")/wayland_protocol.sh"

status=0
start_kwin "$work/session" "$scale" || status=$?
if [ $status -ne 0 ]; then
  echo "SKIP: no KWin session here"
  exit 77
fi

# What KWin knows of the window so titled: "FIELD VALUE" lines.
window() { # title
  kwin_script "
for (const c of allWindows()) {
    if (c.caption !== $(printf '"%s"' "$1"))
        continue;
    const g = c.frameGeometry;
    // KWin 5 says which windows are X11 ones; this session has no XWayland anyway.
    out('wayland ' + !c.x11Client);
    out('frame ' + g.width + 'x' + g.height);
    out('buffer ' + c.bufferGeometry.width + 'x' + c.bufferGeometry.height);
    out('resizeable ' + c.resizeable);
    out('maximizable ' + c.maximizable);
    out('transientFor ' + (c.transientFor ? c.transientFor.caption : ''));
    out('active ' + c.active);
    out('modal ' + c.modal);
}"
}
field() { # title field
  window "$1" | sed -n "s/^$2 //p"
}
shown() { [ -n "$(window "$1")" ]; }
on_window() { # title code: runs the code with c, the window so titled
  kwin_script "for (const c of allWindows()) if (c.caption === $(printf '"%s"' "$1")) { $2 }" >/dev/null
}

# No DISPLAY: at scale 2 the program runs natively on Wayland either way.
env -u QT_QPA_PLATFORM -u QT_SCALE_FACTOR -u QT_SCREEN_SCALE_FACTORS -u QT_ENABLE_HIGHDPI_SCALING \
  -u QT_WAYLAND_DISABLE_WINDOWDECORATION -u DISPLAY XDG_SESSION_TYPE=wayland \
  XDG_CURRENT_DESKTOP=KDE XDG_RUNTIME_DIR="$session_runtime" WAYLAND_DISPLAY="$kwin_wayland" \
  DBUS_SESSION_BUS_ADDRESS="$kwin_bus" WAYLAND_DEBUG=client LD_PRELOAD="$opener" \
  ASAN_OPTIONS="${ASAN_OPTIONS:-}:verify_asan_link_order=0:detect_leaks=0" \
  "$program" 2>"$protocol_log" &
app=$!
session_pids+=("$app")

wait_or_fail "no window titled «$main_title» within 60 s" shown "$main_title"
[ "$(field "$main_title" wayland)" = true ] ||
  fail "at scale $scale the main window is not a native Wayland window"
[ "$(field "$main_title" resizeable)" = false ] || fail "KWin lets the main window be resized"
[ "$(field "$main_title" maximizable)" = false ] || fail "KWin lets the main window be maximized"
grep -q "^wl_output@[0-9]*\.scale($scale)$" <<<"$(messages)" || fail "KWin's output is not at scale $scale"
main=$(toplevel "$main_title")
for size in min max; do
  grep -q "^-> xdg_toplevel@$main\.set_${size}_size(402, 244)$" <<<"$(messages)" ||
    fail "the main window does not ask for a $size size of 402 x 244"
done
# KWin's frame: its title bar over the window, and (Breeze of KWin 6) a line of a pixel at
# each side.
frame=$(field "$main_title" frame) buffer=$(field "$main_title" buffer)
[ "$buffer" = 402x244 ] || fail "the main window's surface is $buffer, not 402 x 244"
sides=$((${frame%x*} - 402))
if [ $sides -lt 0 ] || [ $sides -gt 2 ] || [ "${frame#*x}" -le $((244 + sides)) ]; then
  fail "a frame of $frame does not hold 402 x 244 below a title bar"
fi
echo "ok: a native window, titled, 402 x 244 (frame $frame at scale $scale)"

wait_or_fail "the About box did not open" shown "$about_title"
about=$(toplevel "$about_title")
tied() { [ "$(field "$about_title" transientFor)" = "$main_title" ]; }
wait_or_fail "the About box is not tied to the main window" tied
echo "ok: the About box is tied to the main window"

# KWin pings a window when it activates it: a ping after the close event, for the program's
# answer (the main window first, since the About box may be active already).
refused() { # how
  local sent
  on_window "$main_title" 'activate(c);'
  on_window "$about_title" 'activate(c);'
  sent=$(handled_close "$main" "$count")
  destroyed "$main" "$sent" && fail "$1 on the main window behind the About box closed it"
  destroyed "$about" "$sent" && fail "$1 on the main window behind the About box closed the About box"
  program_runs
  shown "$main_title" || fail "$1 on the main window behind the About box: KWin shows it no more"
  echo "ok: $1 on the main window behind the About box changes nothing"
}
count=$(($(close_events "$main") + 1))
on_window "$main_title" 'c.closeWindow();'
refused "KWin's close"
on_window "$main_title" 'activate(c);'
active() { [ "$(field "$1" active)" = true ]; }
# KWin gives the activation meant for a window to its modal dialog (xdg_dialog_v1).
to_front() { active "$main_title" || { [ "$(field "$about_title" modal)" = true ] && active "$about_title"; }; }
wait_or_fail "the main window did not become active" to_front
if active "$main_title"; then
  count=$(($(close_events "$main") + 1))
  DBUS_SESSION_BUS_ADDRESS=$kwin_bus gdbus call --session --dest org.kde.kglobalaccel \
    --object-path /component/kwin --method org.kde.kglobalaccel.Component.invokeShortcut \
    'Window Close' >/dev/null
  refused "KWin's Window Close shortcut (Alt+F4)"
else
  echo "known: KWin gives the main window's activation to the modal About box," \
    "so Alt+F4 cannot reach the main window"
fi

on_window "$about_title" 'c.closeWindow();'
about_closed() { destroyed "$about" "$(messages)"; }
wait_or_fail "KWin's close did not close the About box" about_closed
destroyed "$main" "$(messages)" && fail "KWin's close on the About box closed the main window"
program_runs
echo "ok: KWin's close on the About box closes it"

# The close comes once KWin has given the main window the activation back, as a person
# sees it before closing it: sent the moment the About box's surface is gone, it once met
# the program still in the box's modal loop, which refuses it (seen on a loaded machine).
wait_or_fail "the main window did not become active after the About box closed" active "$main_title"
on_window "$main_title" 'c.closeWindow();'
ends_with_status_0 "KWin's close on the main window"
echo "ok: then KWin's close on the main window ends the program with status 0"
