#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real program under a real window manager on a virtual screen of its own: the
# hints the windows give the manager, minimize, resize, maximize and full-screen
# requests undone within a second, the About box owned by the main window and modal,
# and close requests acting as EXIT and OK. Works with any X11 window manager; the
# suite runs it under openbox and icewm.
# Usage: window_manager_test.sh [--close-offered] PROGRAM WINDOW_MANAGER [ARGS...]
# With --close-offered, the manager must pass close requests on; without it, a manager
# may refuse them (the windows ask for no close button), and EXIT ends the program.
set -euo pipefail
close_offered=false
if [ "$1" = --close-offered ]; then
  close_offered=true
  shift
fi
program=$1
shift
manager=("$@")

work=$(mktemp -d)
pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  exit 1
}

now_ms() { echo $((${EPOCHREALTIME/./} / 1000)); }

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

# A virtual screen on a display number the server picks itself, so that runs in
# parallel never meet.
# -noreset: a server that resets when its last client leaves turns away whoever
# connects meanwhile, such as the manager or the program right after a check.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
pids+=("$xvfb")
wait_for 10000 test -s "$work/display" || fail "Xvfb did not start: $(tail -n 5 "$work/xvfb.log")"
export DISPLAY=":$(cat "$work/display")"
server_up() { kill -0 "$xvfb" 2>/dev/null && xprop -root _NET_SUPPORTING_WM_CHECK >/dev/null 2>&1; }
wait_for 10000 server_up || fail "Xvfb on $DISPLAY does not answer: $(tail -n 5 "$work/xvfb.log")"
mkdir -p "$work/home"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/home"
chmod 700 "$work/home"
unset QT_QPA_PLATFORM QT_SCALE_FACTOR

manager_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep 'window id' >/dev/null; }
# Should a manager still fail to open the display and exit at once, it is started again
# rather than failing the run.
for attempt in 1 2 3 4 5; do
  "${manager[@]}" >"$work/manager.log" 2>&1 &
  manager_pid=$!
  pids+=("$manager_pid")
  manager_gone() { ! kill -0 "$manager_pid" 2>/dev/null; }
  ready_or_gone() { manager_ready || manager_gone; }
  wait_for 30000 ready_or_gone
  manager_ready && break
  echo "attempt $attempt: ${manager[0]} ended before it was ready: $(tail -n 2 "$work/manager.log")"
  sleep 0.5
done
manager_ready ||
  fail "${manager[0]} did not start$(kill -0 "$xvfb" 2>/dev/null || echo ", Xvfb has ended"):
$(tail -n 5 "$work/manager.log")
$(tail -n 5 "$work/xvfb.log")"

"$program" 2>"$work/program.log" &
app=$!
pids+=("$app")

visible_window() { # name
  xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1
}
# The window, once the manager has put it on the screen in the normal state.
shown() { # window
  xwininfo -id "$1" 2>/dev/null | grep 'Map State: IsViewable' >/dev/null &&
    xprop -id "$1" WM_STATE 2>/dev/null | grep 'window state: Normal' >/dev/null
}
find_window() { # name
  local id=""
  find_once() { id=$(visible_window "$1") && [ -n "$id" ] && shown "$id"; }
  wait_for 10000 find_once "$1" || return 1
  echo "$id"
}
main=$(find_window 'Решение квадратных уравнений') || fail "the main window did not appear"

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

# Sends a request and waits until the window is back as it was, at most a second after
# the request has been sent. The X events on the window tell whether the manager carried the request
# out at all; a manager that refuses it gets a moment to do so before the check.
undone_within_a_second() { # window size description request...
  local window=$1 size=$2 what=$3
  shift 3
  local events="$work/events-$window"
  stdbuf -oL xev -id "$window" -event structure -event property >"$events" 2>/dev/null &
  local spy=$!
  pids+=("$spy")
  # A property of the test's own marks the moment xev listens.
  xev_listens() {
    xprop -id "$window" -f _VELMORIX_TEST_MARK 8s -set _VELMORIX_TEST_MARK "$spy"
    grep -q _VELMORIX_TEST_MARK "$events"
  }
  wait_for 5000 xev_listens || fail "xev did not start"
  local before start
  before=$(wc -l <"$events")
  "$@"
  start=$(now_ms)
  # Unmapped (iconified) or given another size by the manager.
  carried_out() {
    local since
    since=$(tail -n +"$((before + 1))" "$events")
    grep -q UnmapNotify <<<"$since" ||
      grep -A1 '^ConfigureNotify.*synthetic NO' <<<"$since" | grep -oE 'width [0-9]+, height [0-9]+' |
      grep -qv "width ${size%x*}, height ${size#*x}"
  }
  local applied=""
  settled() {
    fixed "$window" "$size" || return 1
    [ -n "$applied" ] && return 0
    carried_out && applied=yes && return 0
    [ $(($(now_ms) - start)) -ge 300 ]
  }
  wait_for 1000 settled || fail "$what was not undone within a second ($(size_of "$window"), $(xprop -id "$window" WM_STATE _NET_WM_STATE | tr -s '\n\t ' ' '))"
  if [ -n "$applied" ] || carried_out; then
    echo "ok: $what undone after $(($(now_ms) - start)) ms"
  else
    echo "ok: $what refused by the manager"
  fi
  kill "$spy" 2>/dev/null || true
}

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
  wait_for 1000 hints_back "$1" || fail "$1: hints replaced for good: $(xprop -id "$1" _MOTIF_WM_HINTS)"
  echo "ok: hints written over are written again"
  undone_within_a_second "$1" "$2" "minimize" xdotool windowminimize "$1"
  undone_within_a_second "$1" "$2" "resize to 600×400" xdotool windowsize "$1" 600 400
  undone_within_a_second "$1" "$2" "maximize" net_state "$1" add maximized_vert maximized_horz
  undone_within_a_second "$1" "$2" "full screen" net_state "$1" add fullscreen
}

echo "main window $main under ${manager[0]}"
check_window "$main" 402x244

# Real clicks through XTest, at the centre of a control given in client coordinates.
click() { # window x y
  xdotool mousemove --window "$1" "$2" "$3" click 1
}
# Out of the About box's way, to the lower right of the screen, wherever the manager put it.
moved() { read -r main_x main_y _ _ < <(geometry "$main") && ((main_x >= 560 && main_y >= 480)); }
xdotool windowmove "$main" 580 500
wait_for 5000 moved || fail "the main window did not move: $(geometry "$main")"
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
gone() { ! xwininfo -id "$1" >/dev/null 2>&1 || ! shown "$1"; }
wait_for 5000 gone "$about" || fail "OK did not close the About box"
[ -z "$(visible_window Velmorix)" ] || fail "«Решить!» ran behind the About box"
echo "ok: a click on «Решить!» behind the About box changed nothing"

# The same click with the About box closed does reach the button.
click "$main" "$solve_x" "$solve_y"
message=$(find_window Velmorix) || fail "«Решить!» did not react once the About box was closed"
xdotool windowactivate --sync "$message" key Return
wait_for 5000 gone "$message" || fail "the message box did not close"

# Close requests from the manager: OK on the About box, EXIT on the main window.
close_request() { # window description
  wmctrl -i -c "$1"
  if wait_for 2000 gone "$1"; then
    echo "ok: a close request on the $2 acts as $3"
    return 0
  fi
  $close_offered && fail "a close request on the $2 did nothing"
  echo "ok: a close request on the $2 refused by the manager"
  return 1
}
about=$(about_opens) || fail "the About box did not open again"
close_request "$about" "About box" OK || click "$about" 170 179
wait_for 5000 gone "$about" || fail "the About box did not close"
kill -0 "$app" || fail "closing the About box ended the program"
close_request "$main" "main window" EXIT || click "$main" 240 208 # EXIT (Command3: 208,192, 65×33)
ended() { ! kill -0 "$app" 2>/dev/null; }
wait_for 5000 ended || fail "the program did not end"
status=0
wait "$app" || status=$?
[ "$status" -eq 0 ] || fail "the program ended with status $status"
