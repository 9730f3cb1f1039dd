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
rm -rf "$work" && mkdir -p "$work/runtime" && chmod 700 "$work/runtime"
runtime=$(cd "$work/runtime" && pwd)
socket=velmorix-close
main_title='Решение квадратных уравнений'
about_title='About MyApp'
limit=400 # tries 50 ms apart; only ends a run that has failed
cat >"$work/weston.ini" <<'EOF'
[shell]
background-color=0xff3f6f8f
panel-position=none
EOF
mkfifo "$work/requests"

pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  wait
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  screenshot at-failure
  exit 1
}

# Drawn by pixman, so that weston-screenshooter (--debug) can read the screen.
VELMORIX_CLOSE_REQUESTS=$work/requests XDG_RUNTIME_DIR="$runtime" \
  weston --backend=headless-backend.so --use-pixman --config="$work/weston.ini" \
  --socket="$socket" --idle-time=0 --width=1024 --height=768 --scale=2 --xwayland --debug \
  --modules="$module" >"$work/weston.log" 2>&1 &
pids+=($!)
x_display=
for _ in $(seq 1200); do
  x_display=$(sed -nE 's/.*xserver listening on display (:[0-9]+).*/\1/p' "$work/weston.log")
  [ -S "$runtime/$socket" ] && [ -n "$x_display" ] && break
  kill -0 "${pids[0]}" 2>/dev/null || break
  sleep 0.05
done
if [ ! -S "$runtime/$socket" ] || [ -z "$x_display" ]; then
  echo "SKIP: Weston with XWayland and the close module did not start:"
  tail -n 20 "$work/weston.log"
  exit 77
fi
exec 4>"$work/requests"

# The client's side of the protocol, one message a line: "-> interface@id.request(args)" for
# what the program sent, "interface@id.event(args)" for what it received. libwayland writes
# "[time] "; newer releases put the queue's name after it and write objects as interface#id.
messages() {
  sed -nE 's/^\[[^]]*\] *(\{[^}]*\} *)?//p' "$work/protocol.log" |
    sed -E 's/([a-z_0-9]+)#([0-9]+)/\1@\2/g'
}
program_runs() {
  kill -0 "$app" 2>/dev/null || fail "the program ended: $(grep -v '^\[' "$work/protocol.log" | tail -n 5)"
}
# Sends the module a request and waits for its answer.
ask() { # verb title
  local answered=$(($(grep -c '^velmorix-close: ' "$work/weston.log" || true) + 1))
  echo "$1 $2" >&4
  # The module gives up after 60 s (a start on a loaded machine reads Qt from disk first).
  for _ in $(seq 1300); do
    [ "$(grep -c '^velmorix-close: ' "$work/weston.log" || true)" -ge $answered ] && break
    sleep 0.05
  done
  local reply
  reply=$(grep '^velmorix-close: ' "$work/weston.log" | sed -n "${answered}p")
  case $reply in
    "velmorix-close: no window $2") fail "no window titled «$2» on the screen" ;;
    velmorix-close:*) ;;
    *) fail "the close module did not answer «$1 $2»" ;;
  esac
}
toplevel() { # title: the xdg_toplevel of the program's window so titled
  messages | sed -nE "s/^-> xdg_toplevel@([0-9]+)\.set_title\(\"$1\"\)$/\1/p" | tail -n 1
}
# Waits until the program has answered a ping after its window's close event; prints the
# messages it sent in between.
handled_close() { # toplevel
  local handled
  for _ in $(seq $limit); do
    handled=$(messages | sed -n "/^xdg_toplevel@$1\.close()$/,\$p" | sed -n '2,$p')
    grep -q '^-> xdg_wm_base@[0-9]*\.pong(' <<<"$handled" && break
    if ! kill -0 "$app" 2>/dev/null; then break; fi
    sleep 0.05
  done
  grep -q '^-> xdg_wm_base@[0-9]*\.pong(' <<<"$handled" ||
    fail "the program did not answer a ping after the close event"
  sed '/^-> xdg_wm_base@[0-9]*\.pong(/,$d' <<<"$handled"
}
destroyed() { # toplevel messages
  grep -q "^-> xdg_toplevel@$1\.destroy()$" <<<"$2"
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

env -u QT_QPA_PLATFORM -u QT_SCALE_FACTOR -u QT_SCREEN_SCALE_FACTORS -u QT_ENABLE_HIGHDPI_SCALING \
  -u QT_WAYLAND_DISABLE_WINDOWDECORATION XDG_SESSION_TYPE=wayland XDG_RUNTIME_DIR="$runtime" \
  WAYLAND_DISPLAY="$socket" DISPLAY="$x_display" WAYLAND_DEBUG=client LD_PRELOAD="$opener" \
  ASAN_OPTIONS="${ASAN_OPTIONS:-}:verify_asan_link_order=0" "$program" 2>"$work/protocol.log" &
app=$!
pids+=("$app")

ask shown "$main_title"
program_runs
main=$(toplevel "$main_title")
[ -n "$main" ] || fail "the main window is on the screen but not a native Wayland window"
ask shown "$about_title"
about=$(toplevel "$about_title")
screenshot about-open

# The About box open: the main window is asked to close.
ask close "$main_title"
sent=$(handled_close "$main")
destroyed "$main" "$sent" && fail "a close request behind the About box closed the main window"
destroyed "$about" "$sent" && fail "a close request behind the About box closed the About box"
program_runs
screenshot about-open-after-close
echo "ok: a close request on the main window behind the About box changes nothing"

ask close "$about_title"
sent=$(handled_close "$about")
destroyed "$about" "$sent" || fail "a close request on the About box did not close it"
destroyed "$main" "$sent" && fail "a close request on the About box closed the main window"
program_runs
screenshot about-closed
echo "ok: a close request on the About box closes it"

ask close "$main_title"
for _ in $(seq $limit); do
  kill -0 "$app" 2>/dev/null || break
  sleep 0.05
done
kill -0 "$app" 2>/dev/null && fail "a close request on the main window did not end the program"
status=0
wait "$app" || status=$?
[ $status -eq 0 ] || fail "a close request on the main window ended the program with status $status"
echo "ok: then a close request on the main window ends the program with status 0"
