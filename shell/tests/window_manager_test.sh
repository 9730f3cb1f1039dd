#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real program under a real window manager on a virtual screen of its own: the
# hints the windows give the manager, both windows kept off the taskbar, minimize, resize,
# maximize and full-screen requests undone, the About box owned by the main window and
# modal, the keyboard focus in the main window at start and back on the control that
# opened a box once the box closes, and close requests acting as EXIT and OK. Works with any X11 window manager; the
# suite runs it under openbox, icewm and fluxbox.
# Usage: window_manager_test.sh [--close-offered] PROGRAM WINDOW_MANAGER [ARGS...]
# With --close-offered, the manager must pass close requests on; without it, a manager
# may refuse them (the windows ask for no close button), and EXIT ends the program.
# WINDOW_MANAGER_PING names the round-trip tool built beside the tests
# (shell/tests/window_manager_ping under the build folder of PROGRAM by default).
# Nothing waits a fixed time: each step waits for what it expects, and "refused" is said
# only once the manager has answered a round trip sent after the request. The limits,
# ten seconds, only end a run that has failed, on however loaded a machine.
set -euo pipefail
close_offered=false
if [ "$1" = --close-offered ]; then
  close_offered=true
  shift
fi
program=$1
shift
manager=("$@")
ping=${WINDOW_MANAGER_PING:-$(dirname "$program")/shell/tests/window_manager_ping}
[ -x "$ping" ] || { echo "FAIL: no window manager ping at $ping"; exit 1; }
limit=10000 # ms

# shellcheck source=test_support/session.sh
source "$(dirname "$0")/../../test_support/session.sh"
start_virtual_screen
start_window_manager "${manager[@]}"

"$program" 2>"$session_work/program.log" &
app=$!
session_pids+=("$app")

# shellcheck source=shell/tests/program_windows.sh
source "$(dirname "$0")/program_windows.sh"
# A start on a loaded machine reads Qt and the fonts from disk first: more time for that.
main=$(find_window 'Решение квадратных уравнений' 30000) ||
  fail "the main window did not appear within 30 s"

geometry() { # window -> "x y width height" of the client area on the screen
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
                           /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}'
}
size_of() { geometry "$1" | awk '{print $3 "x" $4}'; }

check_hints() { # window size
  local motif normal
  motif=$(xprop -id "$1" _MOTIF_WM_HINTS)
  [[ $motif == *"= 0x3, 0x4, 0xa, 0x0, 0x0" ]] || fail "$1: $motif"
  normal=$(xprop -id "$1" WM_NORMAL_HINTS)
  [[ $normal == *"minimum size: ${2/x/ by }"* && $normal == *"maximum size: ${2/x/ by }"* ]] ||
    fail "$1: min and max size not $2: $normal"
}

# Normal, on the screen, at its own size, with no state a manager might have added.
fixed() { # window size
  local info
  info=$(xwininfo -id "$1" -stats -wm 2>/dev/null) || return 1
  [[ $info == *"Map State: IsViewable"* && $info == *"Width: ${2%x*}"$'\n'* &&
     $info == *"Height: ${2#*x}"$'\n'* ]] && ! grep -qE 'Hidden|Maximized|Fullscreen' <<<"$info"
}

# Sends a request and waits until the window is back as it was, and says how long that
# took. The X events on the window tell whether the manager carried the request out at
# all. If not, the window must be as it was once the manager has answered a round trip
# sent after the request: then the manager has dealt with the request and refused it.
undone() { # window size description request...
  local window=$1 size=$2 what=$3
  shift 3
  # A file of its own for each request: the shell opens it for xev only once xev has
  # started, and what an earlier xev wrote must not pass for this one's.
  requests=$((requests + 1))
  local events="$session_work/events-$requests"
  stdbuf -oL xev -id "$window" -event structure -event property >"$events" 2>/dev/null &
  local spy=$!
  session_pids+=("$spy")
  # A property of the test's own marks the moment xev listens.
  xev_listens() {
    xprop -id "$window" -f _VELMORIX_TEST_MARK 8s -set _VELMORIX_TEST_MARK "$spy"
    grep -q _VELMORIX_TEST_MARK "$events"
  }
  wait_until "$limit" xev_listens || fail "xev did not start"
  local before start
  before=$(wc -l <"$events")
  "$@"
  start=$(now_ms)
  "$ping" "$window" &
  local pinger=$!
  session_pids+=("$pinger")
  since() { tail -n +"$((before + 1))" "$events"; }
  # Unmapped (iconified) or given another size by the manager.
  carried_out() {
    local events_since
    events_since=$(since)
    grep -q UnmapNotify <<<"$events_since" ||
      grep -A1 '^ConfigureNotify.*synthetic NO' <<<"$events_since" |
      grep -oE 'width [0-9]+, height [0-9]+' | grep -qv "width ${size%x*}, height ${size#*x}"
  }
  # The ping's mark comes after every event the manager caused before it answered.
  answered() { since | grep -q _VELMORIX_MANAGER_ANSWERED; }
  local applied=""
  settled() {
    fixed "$window" "$size" || return 1
    carried_out && applied=yes && return 0
    answered
  }
  wait_until "$limit" settled ||
    fail "$what: the window is not back after $(($(now_ms) - start)) ms ($(size_of "$window"), $(xprop -id "$window" WM_STATE _NET_WM_STATE | tr -s '\n\t ' ' ')$(answered || echo ', no answer from the manager yet'))"
  local took=$(($(now_ms) - start))
  if [ -n "$applied" ]; then
    echo "ok: $what undone after $took ms"
  else
    echo "ok: $what refused by the manager (answered after $took ms)"
  fi
  wait "$pinger" || fail "$what: the manager did not answer the round trip"
  kill "$spy" 2>/dev/null || true
  wait "$spy" 2>/dev/null || true
}
requests=0

net_state() { # window add|remove state...
  local window=$1 action=$2
  shift 2
  wmctrl -i -r "$window" -b "$action,$(IFS=,; echo "$*")"
}

check_window() { # window size
  check_hints "$1" "$2"
  # Hints written over the program's own, as Qt does when a window's flags change.
  xprop -id "$1" -f _MOTIF_WM_HINTS 32c -set _MOTIF_WM_HINTS 2,0,1,0,0
  hints_back() { xprop -id "$1" _MOTIF_WM_HINTS | grep '= 0x3, 0x4, 0xa, 0x0, 0x0' >/dev/null; }
  wait_until "$limit" hints_back "$1" || fail "$1: hints replaced for good: $(xprop -id "$1" _MOTIF_WM_HINTS)"
  echo "ok: hints written over are written again"
  undone "$1" "$2" "minimize" xdotool windowminimize "$1"
  undone "$1" "$2" "resize to 600×400" xdotool windowsize "$1" 600 400
  undone "$1" "$2" "maximize" net_state "$1" add maximized_vert maximized_horz
  # Qt calls a window maximized only in both directions; the program undoes either alone.
  undone "$1" "$2" "maximize vertically" net_state "$1" add maximized_vert
  undone "$1" "$2" "maximize horizontally" net_state "$1" add maximized_horz
  undone "$1" "$2" "full screen" net_state "$1" add fullscreen
}

echo "main window $main under ${manager[0]}"
# The keyboard focus, as X sees it: where a key typed now goes.
focused_in() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }
wait_until "$limit" focused_in "$main" ||
  fail "the main window does not have the keyboard focus; $(xdotool getwindowfocus 2>&1) has"
echo "ok: the main window has the keyboard focus when it starts"
states=$(xprop -id "$main" _NET_WM_STATE)
[[ $states == *_NET_WM_STATE_SKIP_TASKBAR* ]] || fail "main window in the taskbar: $states"
echo "ok: the main window stays off the taskbar"
check_window "$main" 402x244

# Real clicks through XTest, at the centre of a control given in client coordinates.
click() { # window x y
  xdotool mousemove --window "$1" "$2" "$3" click 1
}
# Out of the About box's way, to the lower right of the screen, wherever the manager put it.
moved() { read -r main_x main_y _ _ < <(geometry "$main") && ((main_x >= 560 && main_y >= 480)); }
xdotool windowmove "$main" 580 500
wait_until "$limit" moved || fail "the main window did not move: $(geometry "$main")"
solve_x=60 solve_y=208 # «Решить!» (Command1: 16,192, 89×33)

# A coefficient that overflows: a click on «Решить!» that gets through shows a message box.
click "$main" 108 73 # field a
xdotool type --delay 20 1e400
about_opens() {
  click "$main" 332 208 # «О программе»
  find_window 'About MyApp'
}
about=$(about_opens) || fail "the About box did not open"
echo "About box $about"
transient=$(xprop -id "$about" WM_TRANSIENT_FOR)
[ "$(printf '%d' "${transient##* }")" = "$main" ] || fail "About box: $transient, main window $main"
states=$(xprop -id "$about" _NET_WM_STATE)
[[ $states == *_NET_WM_STATE_MODAL* ]] || fail "About box not modal: $states"
[[ $states == *_NET_WM_STATE_SKIP_TASKBAR* ]] || fail "About box in the taskbar: $states"
read -r about_x about_y about_w about_h < <(geometry "$about")
[ "$about_x,$about_y" = "156,129" ] || fail "About box at $about_x,$about_y"
check_window "$about" 343x216

# «Решить!» must lie outside the About box, or the click below would prove nothing.
x=$((main_x + solve_x)) y=$((main_y + solve_y))
if ((x >= about_x && x < about_x + about_w && y >= about_y && y < about_y + about_h)); then
  fail "«Решить!» at $x,$y lies under the About box"
fi
click "$main" "$solve_x" "$solve_y"
click "$about" 170 179 # OK (cmdOK: 128,168, 84×23)
wait_until "$limit" gone "$about" || fail "OK did not close the About box"
[ -z "$(visible_window Velmorix)" ] || fail "«Решить!» ran behind the About box"
echo "ok: a click on «Решить!» behind the About box changed nothing"
# The focus is back on «О программе», which the click gave it: Space opens the box again.
wait_until "$limit" focused_in "$main" ||
  fail "the focus did not come back to the main window after the About box"
xdotool key space
about=$(find_window 'About MyApp') || fail "Space after the About box did not reach «О программе»"
click "$about" 170 179
wait_until "$limit" gone "$about" || fail "OK did not close the About box"
wait_until "$limit" focused_in "$main" ||
  fail "the focus did not come back to the main window after the About box"
echo "ok: the focus and the keys come back to «О программе» after the About box"

# The same click with the About box closed does reach the button.
click "$main" "$solve_x" "$solve_y"
message=$(find_window Velmorix) || fail "«Решить!» did not react once the About box was closed"
xdotool windowactivate --sync "$message" key Return
wait_until "$limit" gone "$message" || fail "the message box did not close"
# Back on «Решить!», which the click gave the focus: Space solves, and overflows, again.
wait_until "$limit" focused_in "$main" ||
  fail "the focus did not come back to the main window after the message box"
xdotool key space
message=$(find_window Velmorix) || fail "Space after the message box did not reach «Решить!»"
xdotool key Return
wait_until "$limit" gone "$message" || fail "Return did not close the message box"
wait_until "$limit" focused_in "$main" ||
  fail "the focus did not come back to the main window after the message box"
echo "ok: the focus and the keys come back to «Решить!» after the message box"

# Close requests from the manager: OK on the About box, EXIT on the main window.
# A manager passes a close request on to the program as WM_DELETE_WINDOW. Where it may
# refuse, a window still there once the manager and then the program have answered a
# round trip was refused.
close_request() { # window description
  wmctrl -i -c "$1"
  if $close_offered; then
    wait_until "$limit" gone "$1" || fail "a close request on the $2 did nothing"
    echo "ok: a close request on the $2 acts as $3"
    return 0
  fi
  "$ping" --client "$1" 2>"$session_work/ping.log" &
  local pinger=$!
  session_pids+=("$pinger")
  ping_ended() { ! kill -0 "$pinger" 2>/dev/null; }
  gone_or_answered() { gone "$1" || ping_ended; }
  wait_until "$limit" gone_or_answered "$1" || fail "a close request on the $2: neither closed nor answered"
  if gone "$1"; then
    kill "$pinger" 2>/dev/null || true # a window that is gone answers no ping
    echo "ok: a close request on the $2 acts as $3"
    return 0
  fi
  wait "$pinger" || fail "a close request on the $2: $(cat "$session_work/ping.log")"
  echo "ok: a close request on the $2 refused by the manager"
  return 1
}
about=$(about_opens) || fail "the About box did not open again"
close_request "$about" "About box" OK || click "$about" 170 179
wait_until "$limit" gone "$about" || fail "the About box did not close"
kill -0 "$app" || fail "closing the About box ended the program"
close_request "$main" "main window" EXIT || click "$main" 240 208 # EXIT (Command3: 208,192, 65×33)
ended() { ! kill -0 "$app" 2>/dev/null; }
wait_until "$limit" ended || fail "the program did not end"
status=0
wait "$app" || status=$?
[ "$status" -eq 0 ] || fail "the program ended with status $status"
