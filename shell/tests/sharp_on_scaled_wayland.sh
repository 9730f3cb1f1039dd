#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real program as a user starts it in a Wayland session whose output is at scale 2
# (a HiDPI screen): WAYLAND_DISPLAY and DISPLAY (XWayland) both set, nothing else. Its
# window must be drawn at that scale, as sharp as a native window. A window drawn at
# scale 1 and stretched by the compositor turns every edge into a ramp over two pixels:
# no step between neighbouring pixels then reaches more than about half the contrast of
# the text. So the screen is taken before and after the window appears (ImageMagick reads
# the screenshots), and within what changed the largest step between neighbouring pixels
# must reach most of the contrast.
# Exit status 77 (skipped) when Weston, XWayland or Weston's screenshots cannot start.
# Usage: sharp_on_scaled_wayland.sh PROGRAM WORK_DIR
set -euo pipefail
program=$1 work=$2
rm -rf "$work" && mkdir -p "$work"
# Weston's sockets go in a short folder of their own: a socket's path holds at most 108
# bytes, and a build tree can lie deeper than that.
runtime=$(mktemp -d /tmp/velmorix-run.XXXXXX)
socket=velmorix-scaled
# A plain background and no panel: whatever changes on screen is the program's.
cat >"$work/weston.ini" <<'EOF'
[shell]
background-color=0xff3f6f8f
panel-position=none
EOF

# shellcheck source=test_support/session.sh
source "$(dirname "$0")/../../test_support/session.sh"
# shellcheck source=test_support/sharpness.sh
source "$(dirname "$0")/../../test_support/sharpness.sh"
session_remove+=("$runtime")
# Drawn by pixman (the headless default draws nothing); --debug lets weston-screenshooter
# read the screen. The log is there before Weston opens it, since it is read at once.
: >"$work/weston.log"
XDG_RUNTIME_DIR="$runtime" weston --backend=headless-backend.so --use-pixman --config="$work/weston.ini" \
  --socket="$socket" --idle-time=0 --width=1024 --height=768 --scale=2 --xwayland --debug \
  >"$work/weston.log" 2>&1 &
session_pids+=("$!")
x_display=
weston_up() {
  x_display=$(sed -nE 's/.*xserver listening on display (:[0-9]+).*/\1/p' "$work/weston.log")
  [ -S "$runtime/$socket" ] && [ -n "$x_display" ]
}
weston_up_or_gone() { weston_up || ! kill -0 "${session_pids[0]}" 2>/dev/null; }
wait_until 60000 weston_up_or_gone || true
if [ ! -S "$runtime/$socket" ] || [ -z "$x_display" ]; then
  echo "SKIP: Weston with XWayland did not start:"
  tail -n 20 "$work/weston.log"
  exit 77
fi

screenshot() { # prints the file of a new screenshot of the whole output
  local folder file
  folder=$(mktemp -d "$work/shot.XXXXXX")
  (cd "$folder" && XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$socket" timeout 20 \
    weston-screenshooter >/dev/null 2>&1) || true
  file=$(find "$folder" -name '*.png' | head -n 1)
  [ -n "$file" ] && mv "$file" "$folder.png" && echo "$folder.png"
  rmdir "$folder"
}


# The same screen gives the same file: the screen has come to rest once two screenshots in
# a row are the same. Prints the last one.
at_rest() { # file that it must differ from ("" for none)
  local previous='' shot
  for _ in $(seq 200); do
    if [ ${#session_pids[@]} -gt 1 ] && ! kill -0 "${session_pids[1]}" 2>/dev/null; then
      echo "FAIL: the program ended by itself:" >&2
      tail -n 20 "$work/program.log" >&2
      exit 1
    fi
    shot=$(screenshot) || true
    if [ -z "$shot" ]; then
      echo "SKIP: weston-screenshooter could not read the screen" >&2
      exit 77
    fi
    if [ -n "$previous" ] && cmp -s "$previous" "$shot" && ! cmp -s "$1" "$shot"; then
      echo "$shot"
      return
    fi
    previous=$shot
    sleep 0.1
  done
  echo "FAIL: the screen did not come to rest" >&2
  exit 1
}

desktop=$(at_rest "")
env -u QT_QPA_PLATFORM -u QT_SCALE_FACTOR -u QT_SCREEN_SCALE_FACTORS -u QT_ENABLE_HIGHDPI_SCALING \
  -u GDK_SCALE XDG_SESSION_TYPE=wayland XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$socket" \
  DISPLAY="$x_display" "$program" >"$work/program.log" 2>&1 &
session_pids+=("$!")
window=$(at_rest "$desktop")

# What changed: the window, its frame and shadow.
area=$(convert "$desktop" "$window" -compose difference -composite -colorspace Gray \
  -threshold 0 -format '%@' info:)
convert "$window" -crop "$area" +repage -colorspace Gray "$work/window.png"
read -r step contrast percent < <(sharpness "$work/window.png")
echo "window on screen: $area, largest step $step of contrast $contrast (screenshot: $window)"
# Drawn at scale 2, text and frame have steps of the full contrast; stretched, about half.
if [ "$percent" -lt 75 ]; then
  echo "FAIL: drawn at scale 1 and stretched: no step between neighbouring pixels exceeds" \
    "$percent % of the contrast"
  exit 1
fi
echo "ok: drawn at the output's scale (largest step $percent % of the contrast)"
