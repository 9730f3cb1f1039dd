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
session_work=$work
# shellcheck source=test_support/session.sh
source "$(dirname "$0")/../../test_support/session.sh"
# Weston's socket goes in a short folder of its own: a socket's path holds at most 108
# bytes, and a build tree can lie deeper than that.
runtime=$(mktemp -d /tmp/velmorix-run.XXXXXX)
session_remove+=("$runtime")
socket=velmorix-test

XDG_RUNTIME_DIR="$runtime" weston --backend=headless-backend.so --no-config \
  --socket="$socket" --idle-time=0 >"$work/weston.log" 2>&1 &
weston=$!
session_pids+=("$weston")
weston_up() { [ -S "$runtime/$socket" ] || ! kill -0 "$weston" 2>/dev/null; }
wait_until 10000 weston_up || true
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
session_pids+=("$pid")

wanted=(
  'xdg_toplevel@[0-9]+\.set_title\("Решение квадратных уравнений"\)'
  'xdg_toplevel@[0-9]+\.set_min_size\(402, 244\)'
  'xdg_toplevel@[0-9]+\.set_max_size\(402, 244\)'
  'wl_surface@[0-9]+\.attach\(wl_buffer@'
)
all_asked() {
  local pattern
  for pattern in "${wanted[@]}"; do
    requests "$work/protocol.log" | grep -qE "^$pattern" || return 1
  done
}
asked_or_ended() { all_asked || ! kill -0 "$pid" 2>/dev/null; }
wait_until 20000 asked_or_ended || true
skip=
if ! kill -0 "$pid" 2>/dev/null; then
  status=0
  wait "$pid" || status=$?
  if [ $status -eq 1 ] && grep -q "Qt's Wayland plugin is not installed" "$work/protocol.log"; then
    skip="Wayland alone: no Wayland plugin for Qt here (qt6-wayland), and the program said so"
    echo "not checked: $skip"
  else
    fail "the program ended by itself (status $status) on Wayland:
$(grep -v '^\[' "$work/protocol.log" | tail -n 20)"
  fi
else
  for pattern in "${wanted[@]}"; do
    requests "$work/protocol.log" | grep -qE "^$pattern" ||
      fail "no $pattern within 20 s:
$(grep -v '^\[' "$work/protocol.log" | tail -n 20)"
  done
  echo "ok: Wayland alone: a native window, titled, 402 x 244 and drawn"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
fi

# XWayland's stand-in: an X server of the session's own, beside the compositor.
start_virtual_screen
XDG_SESSION_TYPE=wayland XDG_RUNTIME_DIR="$runtime" \
  WAYLAND_DISPLAY="$socket" WAYLAND_DEBUG=client LD_DEBUG=files LD_DEBUG_OUTPUT="$work/loader" \
  "$program" 2>"$work/protocol-xwayland.log" &
pid=$!
session_pids+=("$pid")
fixed_window_shown() { xwininfo -root -tree 2>/dev/null | grep ' 402x244+' >/dev/null; }
shown_or_ended() { fixed_window_shown || ! kill -0 "$pid" 2>/dev/null; }
wait_until 20000 shown_or_ended || true
fixed_window_shown || fail "with DISPLAY and WAYLAND_DISPLAY, no 402 x 244 window on the X display
$(tail -n 20 "$work/protocol-xwayland.log")"
! requests "$work/protocol-xwayland.log" | grep -q '^xdg_' ||
  fail "with DISPLAY set the program opened a native Wayland window"
# The scale was asked for (the loader opened libwayland-client), and what asked for it has gone.
grep -q 'file=libwayland-client\.so\.0 ' "$work/loader.$pid" ||
  fail "with DISPLAY and WAYLAND_DISPLAY the compositor was not asked for its scale"
for library in libwayland-client libgio-2.0; do
  ! grep -q "/$library\.so" "/proc/$pid/maps" ||
    fail "on X11 beside Wayland the window is up with $library mapped:
$(grep "/$library\.so" "/proc/$pid/maps" | sed 's/.* //' | sort -u)"
done
echo "ok: Wayland session with XWayland: the window is on X11, libwayland-client unloaded after the scale"
if [ -n "$skip" ]; then
  echo "SKIP: $skip"
  exit 77
fi
