#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real program in a KDE Plasma session's compositor, KWin, started headless and
# privately with XWayland, and the program started as a user starts it there
# (WAYLAND_DISPLAY and DISPLAY, no QT_* variables): at scale 1 it runs on XWayland, at
# scale 2 natively on Wayland, unless Plasma is set to let X11 programs "Apply scaling
# themselves" (X11_SCALING "themselves"), where X11 is as sharp and the program runs on
# XWayland again. KWin's own view of the windows, read through KWin scripts
# loaded over D-Bus, must show what the program promises:
# - the main window titled «Решение квадратных уравнений», 402 × 244 logical pixels, back at
#   that size after a resize and a maximize, with the title-bar buttons below, and on
#   XWayland kept off the taskbar (native Wayland has no way to ask: said, not checked);
# - the About box attached to the main window, on XWayland modal and off the taskbar (KWin
#   has no word for modal from a Wayland program), closed by Esc;
# - a close request on the main window while the About box is open refused: the program
#   runs on and the window stays; EXIT ends the program with status 0;
# - at scale 2, the text drawn at the output's scale: the largest step between neighbouring
#   pixels reaches most of the text's contrast.
# Keys come through KWin's fake-input protocol (kwin_fake_input); screenshots through
# KWin's screenshot interface, and are left in WORK_DIR.
# Exit status 77 (skipped) when KWin is missing or does not start here.
# Usage: kwin_session_test.sh PROGRAM FAKE_INPUT SCALE WORK_DIR PYTHON3 [X11_SCALING]
# PYTHON3 has GObject's introspection (python3-gi), for kwin_screenshot.py. X11_SCALING is
# Plasma's setting for X11 programs: "system" (its default, "Scaled by the system": KWin
# stretches them) or "themselves".
set -euo pipefail
program=$1 fake_input=$2 scale=$3 work=$4 python=$5 x11_scaling=${6:-system}
shooter=$(cd "$(dirname "$0")" && pwd)/kwin_screenshot.py
main_title='Решение квадратных уравнений'
about_title='About MyApp'
limit=30000 # ms; only ends a run that has failed, on however loaded a machine

kwin=$(command -v kwin_wayland) || { echo "SKIP: no kwin_wayland (kwin-wayland)"; exit 77; }
rm -rf "$work" && mkdir -p "$work/home/.config" "$work/home/.local/share/applications"
work=$(cd "$work" && pwd)
# KWin's sockets go in a short folder of their own: a socket's path holds at most 108
# bytes, and a build tree can lie deeper than that.
runtime=$(mktemp -d /tmp/velmorix-run.XXXXXX)
# The installed binary carries a file capability (cap_sys_resource), which a sandbox that
# runs the suite as root may refuse to grant; a plain copy runs as any other program.
cp "$kwin" "$work/kwin_wayland"
# X11 programs drawn by themselves at the output's scale: what Plasma's display settings
# write for "Apply scaling themselves", XWayland's screen in the output's own pixels here
# and Xft.dpi in the X resources below. In X11 pixels the windows are then SCALE times
# their logical size.
x_scale=1
if [ "$x11_scaling" = themselves ]; then
  printf '[Xwayland]\nScale=%s\n' "$scale" >"$work/home/.config/kwinrc"
  x_scale=$scale
fi

# shellcheck source=test_support/session.sh
source "$(dirname "$0")/../../test_support/session.sh"
# shellcheck source=test_support/sharpness.sh
source "$(dirname "$0")/../../test_support/sharpness.sh"
session_remove+=("$runtime")
# dbus-run-session ends without its child: KWin (and its XWayland) would run on.
session_at_exit() { [ -z "${session:-}" ] || pkill -TERM -P "$session" 2>/dev/null || true; }

# KWin lets a program take screenshots over D-Bus only if a desktop entry with its
# executable grants the interface: dbus-send asks KWin 5's org.kde.kwin.Screenshot, which
# writes a PNG; where KWin has only org.kde.KWin.ScreenShot2 (KWin 6), which writes into a
# pipe, Python runs kwin_screenshot.py.
for asking in dbus-send "$python"; do
  cat >"$work/home/.local/share/applications/velmorix-test-$(basename "$asking").desktop" <<EOF
[Desktop Entry]
Type=Application
Name=Screenshots for the tests
Exec=$(readlink -f "$(command -v "$asking")")
X-KDE-DBUS-Restricted-Interfaces=org.kde.kwin.Screenshot,org.kde.KWin.ScreenShot2
EOF
done
# The output's scale, as KWin 6 reads it (kwin_session.sh; its kwin_script is not this
# test's, which comes below).
# shellcheck source=shell/tests/kwin_session.sh
source "$(dirname "$0")/kwin_session.sh"
kwin_output_config "$work/home/.config" "$scale"
# KWin finds the entry through KService's database of desktop entries, built here before
# KWin starts: built by KWin on the way, it may not have the entry yet.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share \
  XDG_CACHE_HOME=$work/home/.cache
for sycoca in kbuildsycoca6 kbuildsycoca5; do
  if command -v "$sycoca" >/dev/null; then
    "$sycoca" --noincremental >"$work/sycoca.log" 2>&1 || { echo "FAIL: $sycoca failed"; cat "$work/sycoca.log"; exit 1; }
    break
  fi
done
# KWin starts this once Wayland and XWayland are up, with their addresses in its
# environment.
cat >"$work/ready.sh" <<EOF
#!/bin/sh
env >"$work/session.tmp" && mv "$work/session.tmp" "$work/session"
EOF
chmod +x "$work/ready.sh"

# A session bus of its own, whose address KWin's first child writes down. A script's
# print() goes to KWin's log under kwin_scripting. Stopping dbus-run-session would leave
# KWin and the bus running: KWin writes down its own process (the shell's, which it
# replaces), which is stopped instead.
# shellcheck disable=SC2016 # the inner shell's $$, $1 and $@
XDG_RUNTIME_DIR=$runtime KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 \
  QT_LOGGING_RULES='kwin_scripting.debug=true' \
  dbus-run-session -- sh -c 'echo $$ >"$1.tmp" && mv "$1.tmp" "$1" && shift && exec "$@"' sh \
  "$work/kwin.pid" "$work/kwin_wayland" --virtual --xwayland --socket velmorix-kwin \
  --width 1280 --height 800 --scale "$scale" --no-lockscreen "$work/ready.sh" \
  >"$work/kwin.log" 2>&1 &
session=$!
session_pids+=("$session")
kwin_started() { [ -s "$work/kwin.pid" ] || ! kill -0 "$session" 2>/dev/null; }
wait_until "$limit" kwin_started || true
# KWin itself is stopped first; dbus-run-session then stops its bus and ends.
[ ! -s "$work/kwin.pid" ] || session_pids+=("$(cat "$work/kwin.pid")")
session_up() { [ -s "$work/session" ] || ! kill -0 "$session" 2>/dev/null; }
wait_until "$limit" session_up
if [ ! -s "$work/session" ]; then
  echo "SKIP: KWin with XWayland did not start:"
  tail -n 20 "$work/kwin.log"
  exit 77
fi
session_value() { sed -n "s/^$1=//p" "$work/session"; }
DBUS_SESSION_BUS_ADDRESS=$(session_value DBUS_SESSION_BUS_ADDRESS)
x_display=$(session_value DISPLAY)
export DBUS_SESSION_BUS_ADDRESS XDG_RUNTIME_DIR=$runtime WAYLAND_DISPLAY=velmorix-kwin
[ -n "$x_display" ] || { echo "FAIL: KWin started no XWayland"; exit 1; }
if [ "$x11_scaling" = themselves ]; then
  DISPLAY=$x_display xprop -root -f RESOURCE_MANAGER 8s \
    -set RESOURCE_MANAGER "$(printf 'Xft.dpi:\t%s\n' $((96 * scale)))"
fi

echo 0 >"$work/shots"
screenshot() { # name -> prints the file of a screenshot of the whole output, in its pixels
  local file shots
  shots=$(($(cat "$work/shots") + 1))
  echo "$shots" >"$work/shots"
  file=$work/$shots-$1.png
  if [ ! -e "$work/screenshot2" ]; then
    local taken
    if taken=$(timeout 20 dbus-send --session --print-reply=literal --dest=org.kde.KWin \
      /Screenshot org.kde.kwin.Screenshot.screenshotScreen int32:0 boolean:false 2>"$work/shot.log"); then
      taken=${taken//[[:space:]]/}
      [ -f "$taken" ] && mv "$taken" "$file" && echo "$file"
      return
    fi
    grep -qE "Unknown(Method|Object|Interface)" "$work/shot.log" || { cat "$work/shot.log" >&2; return 1; }
    touch "$work/screenshot2"
  fi
  timeout 30 "$python" "$shooter" "$file" >&2 && echo "$file"
}
session_at_failure() { screenshot at-failure >/dev/null; }

# Runs JavaScript in KWin with "windows", the program's windows, at hand, and prints what it
# prints through say(). Waits until the script has ended.
# Counted in a file: the scripts also run in command substitutions.
echo 0 >"$work/scripts"
kwin_script() { # javascript
  local count
  count=$(($(cat "$work/scripts") + 1))
  echo "$count" >"$work/scripts"
  local name=velmorix-$count file=$work/script-$count.js
  cat >"$file" <<EOF
const say = (text) => print("$name: " + text);
// KWin 6 calls them windowList, KWin 5 clientList.
const all = workspace.windowList ? workspace.windowList() : workspace.clientList();
const windows = all.filter((w) => w.pid === $app);
const find = (caption) => windows.find((w) => w.caption === caption);
$1
say("end");
EOF
  local id
  id=$(dbus-send --session --print-reply=literal --dest=org.kde.KWin /Scripting \
    org.kde.kwin.Scripting.loadScript string:"$file" string:"$name") || fail "KWin loaded no script"
  id=${id##* }
  # The script's object: /N in KWin 5, /Scripting/ScriptN in KWin 6.
  dbus-send --session --print-reply --dest=org.kde.KWin "/$id" org.kde.kwin.Script.run \
    >/dev/null 2>&1 ||
    dbus-send --session --print-reply --dest=org.kde.KWin "/Scripting/Script$id" \
      org.kde.kwin.Script.run >/dev/null || fail "KWin ran no script"
  # shellcheck disable=SC2317 # called through wait_until
  ended() { grep -a "$name: end" "$work/kwin.log" >/dev/null || grep -a "$file:" "$work/kwin.log" >/dev/null; }
  wait_until "$limit" ended || fail "script $name did not end"
  dbus-send --session --print-reply --dest=org.kde.KWin /Scripting \
    org.kde.kwin.Scripting.unloadScript string:"$name" >/dev/null
  grep -a "$file:" "$work/kwin.log" && fail "script $name failed"
  sed -n "s/^js: $name: //p" "$work/kwin.log" | grep -v '^end$' || true
}
# One line a window: caption, then name=value pairs.
report='for (const w of windows) {
  const c = w.bufferGeometry;
  say([w.caption, "client=" + c.width + "x" + c.height + "+" + c.x + "+" + c.y,
       "frame=" + w.width + "x" + w.height + "+" + w.x + "+" + w.y,
       // KWin 5 gives the id of an X11 window; KWin 6 does not say (see x11_id).
       "x11=" + (w.windowId !== undefined ? w.windowId : workspace.windowList ? "ask" : ""),
       "skipTaskbar=" + w.skipTaskbar, "minimizable=" + w.minimizable,
       "maximizable=" + w.maximizable, "closeable=" + w.closeable,
       "resizeable=" + w.resizeable,
       "modal=" + w.modal, "transientFor=" + (w.transientFor ? w.transientFor.caption : ""),
       "noBorder=" + w.noBorder, "active=" + w.active].join("|"));
}'
windows() { kwin_script "$report"; }
# The X window of a window-line, none for a native one. Where KWin does not say, the X server
# knows the program's windows by its process and their titles.
x11_id() { # window-line
  local id
  id=$(value "$1" x11)
  if [ "$id" = ask ]; then
    id=$(DISPLAY=$x_display xdotool search --onlyvisible --pid "$app" --name "^${1%%|*}\$" 2>/dev/null |
      head -n 1 || true)
  fi
  echo "$id"
}
window() { windows | grep -a "^$1|" | head -n 1; }
value() { # window-line name
  tr '|' '\n' <<<"$1" | sed -n "s/^$2=//p"
}

# KWin makes a fake input device, with a pointer, for each client of its fake input, and
# XWayland tells its clients of each pointer device that comes and goes, which Qt 6.8's xcb
# plugin can crash on (QXcbConnection::populateTouchDevices). A person's seat keeps its
# devices: one client holds the fake input from before the program starts to the end.
"$fake_input" hold >"$work/hold.log" 2>&1 &
session_pids+=($!)
holding() { grep -q '^holding$' "$work/hold.log" || ! kill -0 "${session_pids[-1]}" 2>/dev/null; }
wait_until "$limit" holding || true
grep -q '^holding$' "$work/hold.log" || fail "no fake input: $(cat "$work/hold.log")"
env -u QT_QPA_PLATFORM -u QT_SCALE_FACTOR -u QT_SCREEN_SCALE_FACTORS -u QT_ENABLE_HIGHDPI_SCALING \
  -u QT_LOGGING_RULES -u QT_PLUGIN_PATH -u GDK_SCALE XDG_SESSION_TYPE=wayland DISPLAY="$x_display" \
  "$program" >"$work/program.log" 2>&1 &
app=$!
session_pids+=("$app")
program_runs() {
  kill -0 "$app" 2>/dev/null || fail "the program ended: $(tail -n 5 "$work/program.log")"
}
main_shown() { program_runs && main=$(window "$main_title") && [ -n "$main" ]; }
wait_until "$limit" main_shown || fail "KWin shows no window «$main_title»"
echo "main window: $main"

# The client area, in logical pixels: KWin's buffer of a Wayland window, the X window of an
# X11 one (whose buffer KWin counts with the title bar), in X11 pixels over x_scale.
client_of() { # window-line -> WxH+X+Y
  local id
  id=$(x11_id "$1")
  if [ -z "$id" ]; then
    value "$1" client
    return
  fi
  DISPLAY=$x_display xwininfo -id "$id" | awk '/Absolute upper-left X/ {x=$4}
    /Absolute upper-left Y/ {y=$4} /Width:/ {w=$2} /Height:/ {h=$2}
    END {print w / s "x" h / s "+" x / s "+" y / s}' s="$x_scale"
}
platform=Wayland
[ -z "$(x11_id "$main")" ] || platform=XWayland
echo "ok: «$main_title» shown by KWin at scale $scale, on $platform"
expected_platform=Wayland
[ "$scale" != 1 ] && [ "$x11_scaling" != themselves ] || expected_platform=XWayland
[ "$platform" = "$expected_platform" ] || fail "on $platform at scale $scale, not $expected_platform"
client=$(client_of "$main")
[ "${client%%+*}" = 402x244 ] || fail "the main window is ${client%%+*}, not 402x244"
echo "ok: 402 × 244 logical pixels"

# KWin's Breeze title bar shows the window menu (the program's icon) and, of minimize,
# maximize and close, those the window allows.
buttons() { # window-line
  local shown=(menu)
  [ "$(value "$1" minimizable)" = false ] || shown+=(minimize)
  [ "$(value "$1" maximizable)" = false ] || shown+=(maximize)
  [ "$(value "$1" closeable)" = false ] || shown+=(close)
  echo "${shown[*]}"
}
echo "title-bar buttons: $(buttons "$main")"
if [ "$platform" = XWayland ]; then
  # KWin reads the Motif hints' functions for close; minimize it always offers.
  [ "$(buttons "$main")" = "menu minimize" ] || fail "title-bar buttons: $(buttons "$main")"
fi
[ "$(value "$main" maximizable)" = false ] || fail "the main window offers maximize"
[ "$(value "$main" resizeable)" = false ] || fail "the main window offers resize"
if [ "$platform" = XWayland ]; then
  [ "$(value "$main" skipTaskbar)" = true ] || fail "the main window is in the taskbar"
  echo "ok: off the taskbar"
else
  # xdg-shell has no word for it; KWin's own org_kde_plasma_shell has, which the program
  # does not use.
  echo "known: on native Wayland in the taskbar (skipTaskbar=$(value "$main" skipTaskbar))"
fi

# Asked of KWin as a person asks with the mouse, or a script: a new size, maximized.
kwin_script "const w = find('$main_title');
w.frameGeometry = {x: w.x, y: w.y, width: 600, height: 400};
w.setMaximize(true, true);" >/dev/null
# KWin refuses a maximize, but carries out a script's resize of an X11 window, which the
# program then undoes: either way the window must come back to its size, in KWin's eyes too.
frame=$(value "$main" frame)
sizes=""
back() {
  main=$(window "$main_title") && client=$(client_of "$main") || return 1
  sizes+=" ${client%%+*}"
  [ "${client%%+*}" = 402x244 ] && [ "$(value "$main" frame)" = "$frame" ]
}
wait_until "$limit" back || fail "resize or maximize carried out: the main window is ${client%%+*}"
echo "ok: after a resize and a maximize the window is 402 × 244 (sizes seen:$sizes)"

# A person's keys. Focus starts in field a; Shift+Tab goes back along the tab order, round
# the end: «Калькулятор», «Очистить», EXIT, «О программе»; space presses the button that
# has the focus.
keys() { "$fake_input" "$@" || fail "no input through KWin's fake input"; }
back_tab() { keys press 42 key 15 release 42; }
# KWin's screenshots come from an effect that needs OpenGL: a KWin that composites with
# QPainter (KWin 6 where no GPU's render node is there) takes none.
sharpness=yes
if [ "$scale" != 1 ] && [ "$(dbus-send --session --print-reply=literal --dest=org.kde.KWin /Effects \
  org.kde.kwin.Effects.isEffectSupported string:screenshot 2>/dev/null | tr -d ' ')" = booleanfalse ]; then
  echo "known: this KWin composites without OpenGL and takes no screenshots: sharpness not measured"
  sharpness=no
fi
if [ "$scale" != 1 ] && [ $sharpness = yes ]; then
  # The screen at rest: two screenshots in a row the same.
  previous=$(screenshot main) || fail "KWin took no screenshot"
  at_rest() {
    shot=$(screenshot main) || return 1
    cmp -s "$previous" "$shot" && return 0
    rm -f "$previous"
    previous=$shot
    return 1
  }
  wait_until "$limit" at_rest || fail "the screen did not come to rest"
  read -r w h x y < <(tr 'x+' '  ' <<<"$client")
  convert "$shot" -crop "$((w * scale))x$((h * scale))+$((x * scale))+$((y * scale))" +repage \
    -colorspace Gray "$work/window.png"
  read -r step contrast percent < <(sharpness "$work/window.png")
  ((percent >= 75)) ||
    fail "drawn at scale 1 and stretched: the largest step is $percent % of the contrast ($shot)"
  echo "ok: sharp, the largest step $step of the contrast $contrast ($percent %, $shot)"
fi

back_tab && back_tab && back_tab && back_tab && keys key 57 # «О программе»
about_shown() { program_runs && about=$(window "$about_title") && [ -n "$about" ]; }
wait_until "$limit" about_shown || fail "the About box did not open"
echo "About box: $about"
[ "$(value "$about" transientFor)" = "$main_title" ] || fail "the About box is not attached to the main window"
if [ "$platform" = XWayland ]; then
  [ "$(value "$about" modal)" = true ] || fail "the About box is not modal"
  echo "ok: the About box is modal and attached to the main window"
else
  # xdg-shell gives a parent but has no word for modal: the program itself keeps the
  # main window from input and from closing, as the steps below check.
  echo "ok: the About box is attached to the main window (known: KWin's modal=$(value "$about" modal))"
fi
echo "About box title-bar buttons: $(buttons "$about"), skipTaskbar=$(value "$about" skipTaskbar)"
if [ "$platform" = XWayland ]; then
  [ "$(value "$about" skipTaskbar)" = true ] || fail "the About box is in the taskbar"
  [ "$(value "$about" closeable)" = false ] || fail "the About box offers a close button"
fi
[ "$scale" = 1 ] || [ $sharpness = no ] || screenshot about >/dev/null || true

# A close request on the main window, as KWin's close button, Alt+F4 or the taskbar asks
# it. Esc, given after it, reaches the program only once it has dealt with the request.
kwin_script "find('$main_title').closeWindow();" >/dev/null
keys key 1 # Esc
about_gone() { program_runs && [ -z "$(window "$about_title")" ]; }
wait_until "$limit" about_gone || fail "Esc did not close the About box"
program_runs
main=$(window "$main_title")
[ -n "$main" ] || fail "the main window closed behind the About box"
echo "ok: a close request behind the About box refused, Esc closed the About box"
client=$(client_of "$main")
[ "${client%%+*}" = 402x244 ] || fail "the main window is ${client%%+*} by now"

keys key 15 key 57 # from «О программе», where the focus is back, Tab to EXIT
ended() { ! kill -0 "$app" 2>/dev/null; }
wait_until "$limit" ended || fail "EXIT did not end the program"
status=0
wait "$app" || status=$?
[ "$status" -eq 0 ] || fail "the program ended with status $status"
echo "ok: EXIT ended the program with status 0"
