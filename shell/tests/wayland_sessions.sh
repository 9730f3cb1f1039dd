#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Wayland sessions under a headless Weston started here. With WAYLAND_DISPLAY alone the
# program runs natively: it must open its main window as a Wayland toplevel with its title
# and fixed size, and draw it. With an X display too (XWayland, here an Xvfb), even in a
# session that calls itself Wayland, on an output at scale 1 (where XWayland is pixel for
# pixel the same) it must open its window on X11 and never speak Wayland, and once it has
# asked the compositor for its scale keep neither libwayland-client nor GIO mapped;
# sharp_on_scaled_wayland.sh covers an output at scale 2. Exit status 77 (skipped) when Weston itself cannot start, or when Qt has no
# Wayland plugin here (the X11 half still runs and must pass first).
# Usage: wayland_sessions.sh PROGRAM WORK_DIR
set -euo pipefail
program=$1 work=$2
rm -rf "$work" && mkdir -p "$work"
# Weston's socket goes in a short folder of its own: a socket's path holds at most 108
# bytes, and a build tree can lie deeper than that.
runtime=$(mktemp -d /tmp/velmorix-run.XXXXXX)
socket=velmorix-test

XDG_RUNTIME_DIR="$runtime" weston --backend=headless-backend.so --no-config \
  --socket="$socket" --idle-time=0 >"$work/weston.log" 2>&1 &
weston=$!
pid=
xserver=
finish() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi
  if [ -n "$xserver" ]; then kill "$xserver" 2>/dev/null || true; fi
  kill "$weston" 2>/dev/null || true
  wait
  rm -rf "$runtime"
}
trap finish EXIT

for _ in $(seq 200); do
  [ -S "$runtime/$socket" ] && break
  kill -0 "$weston" 2>/dev/null || break
  sleep 0.05
done
if [ ! -S "$runtime/$socket" ]; then
  echo "SKIP: Weston did not start:"
  tail -n 20 "$work/weston.log"
  exit 77
fi

# The client's side of the protocol shows what the program asked the compositor for.
# libwayland writes each request it sends as "[time] -> interface@id.request(args)"; newer
# releases put the queue's name before the arrow and write objects as interface#id. The
# requests are read out in one form, "interface@id.request(args)", whatever the release.
requests() {
  sed -nE 's/^\[[^]]*\][^>]* -> //p' "$1" | sed -E 's/([a-z_0-9]+)#([0-9]+)/\1@\2/g'
}
env -u DISPLAY -u QT_QPA_PLATFORM XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$socket" \
  WAYLAND_DEBUG=client "$program" 2>"$work/protocol.log" &
pid=$!

wanted=(
  'xdg_toplevel@[0-9]+\.set_title\("Решение квадратных уравнений"\)'
  'xdg_toplevel@[0-9]+\.set_min_size\(402, 244\)'
  'xdg_toplevel@[0-9]+\.set_max_size\(402, 244\)'
  'wl_surface@[0-9]+\.attach\(wl_buffer@'
)
for _ in $(seq 400); do
  missing=0
  for pattern in "${wanted[@]}"; do
    requests "$work/protocol.log" | grep -qE "^$pattern" || missing=1
  done
  [ $missing -eq 0 ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.05
done
skip=
if ! kill -0 "$pid" 2>/dev/null; then
  status=0
  wait "$pid" || status=$?
  if [ $status -eq 1 ] && grep -q "Qt's Wayland plugin is not installed" "$work/protocol.log"; then
    skip="Wayland alone: no Wayland plugin for Qt here (qt6-wayland), and the program said so"
    echo "not checked: $skip"
  else
    echo "FAIL: the program ended by itself (status $status) on Wayland:"
    grep -v '^\[' "$work/protocol.log" | tail -n 20
    exit 1
  fi
else
  for pattern in "${wanted[@]}"; do
    if ! requests "$work/protocol.log" | grep -qE "^$pattern"; then
      echo "FAIL: no $pattern within 20 s:"
      grep -v '^\[' "$work/protocol.log" | tail -n 20
      exit 1
    fi
  done
  echo "ok: Wayland alone: a native window, titled, 402 x 244 and drawn"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
fi
pid=

# Xvfb on the first free display; it writes the number it took to file descriptor 3.
exec 3>"$work/display"
# -noreset: a server that resets when its last client leaves turns away whoever
# connects meanwhile, such as the manager or the program right after a check.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 2>/dev/null &
xserver=$!
exec 3>&-
for _ in $(seq 200); do
  [ -s "$work/display" ] && break
  sleep 0.05
done
display=:$(head -n 1 "$work/display")
env -u QT_QPA_PLATFORM DISPLAY="$display" XDG_SESSION_TYPE=wayland XDG_RUNTIME_DIR="$runtime" \
  WAYLAND_DISPLAY="$socket" WAYLAND_DEBUG=client LD_DEBUG=files LD_DEBUG_OUTPUT="$work/loader" \
  "$program" 2>"$work/protocol-xwayland.log" &
pid=$!
for _ in $(seq 400); do
  xwininfo -display "$display" -root -tree 2>/dev/null | grep ' 402x244+' >/dev/null && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.05
done
if ! xwininfo -display "$display" -root -tree 2>/dev/null | grep ' 402x244+' >/dev/null; then
  echo "FAIL: with DISPLAY and WAYLAND_DISPLAY, no 402 x 244 window on the X display"
  tail -n 20 "$work/protocol-xwayland.log"
  exit 1
fi
if requests "$work/protocol-xwayland.log" | grep -q '^xdg_'; then
  echo "FAIL: with DISPLAY set the program opened a native Wayland window"
  exit 1
fi
# The scale was asked for (the loader opened libwayland-client), and what asked for it has gone.
if ! grep -q 'file=libwayland-client\.so\.0 ' "$work/loader.$pid"; then
  echo "FAIL: with DISPLAY and WAYLAND_DISPLAY the compositor was not asked for its scale"
  exit 1
fi
for library in libwayland-client libgio-2.0; do
  if grep -q "/$library\.so" "/proc/$pid/maps"; then
    echo "FAIL: on X11 beside Wayland the window is up with $library mapped:"
    grep "/$library\.so" "/proc/$pid/maps" | sed 's/.* //' | sort -u
    exit 1
  fi
done
echo "ok: Wayland session with XWayland: the window is on X11, libwayland-client unloaded after the scale"
if [ -n "$skip" ]; then
  echo "SKIP: $skip"
  exit 77
fi
