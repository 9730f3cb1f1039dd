#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real program as a user starts it in a Wayland session whose output is at scale 2
# (a HiDPI screen): WAYLAND_DISPLAY and DISPLAY (XWayland) both set, nothing else. Its
# window must be drawn at that scale, as sharp as a native window. A window drawn at
# scale 1 and stretched by the compositor turns every edge into a ramp over two pixels:
# no step between neighbouring pixels then reaches more than about half the contrast of
# the text. So the screen is taken before and after the window appears, and within what
# changed the largest step between neighbouring pixels must reach most of the contrast.
# Exit status 77 (skipped) when Weston, XWayland or Weston's screenshots cannot start.
# Usage: sharp_on_scaled_wayland.sh PROGRAM WORK_DIR
set -euo pipefail
program=$1 work=$2
rm -rf "$work" && mkdir -p "$work/runtime" && chmod 700 "$work/runtime"
runtime=$(cd "$work/runtime" && pwd)
socket=velmorix-scaled
# A plain background and no panel: whatever changes on screen is the program's.
cat >"$work/weston.ini" <<'EOF'
[shell]
background-color=0xff3f6f8f
panel-position=none
EOF

pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  wait
}
trap cleanup EXIT
# Drawn by pixman (the headless default draws nothing); --debug lets weston-screenshooter
# read the screen.
XDG_RUNTIME_DIR="$runtime" weston --backend=headless-backend.so --use-pixman --config="$work/weston.ini" \
  --socket="$socket" --idle-time=0 --width=1024 --height=768 --scale=2 --xwayland --debug \
  >"$work/weston.log" 2>&1 &
pids+=($!)
x_display=
for _ in $(seq 400); do
  x_display=$(sed -nE 's/.*xserver listening on display (:[0-9]+).*/\1/p' "$work/weston.log")
  [ -S "$runtime/$socket" ] && [ -n "$x_display" ] && break
  kill -0 "${pids[0]}" 2>/dev/null || break
  sleep 0.05
done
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


# Grey levels of a screenshot, one byte a pixel.
grey() { # png raw
  convert "$1" -colorspace Gray -depth 8 "gray:$2"
}
# What changed between two screenshots, and how sharp it is drawn: the largest step between
# neighbouring pixels, across and down, against the contrast (brightest less darkest) there.
measure() { # width before after
  python3 -c '
import sys
width = int(sys.argv[1])
before, after = (open(path, "rb").read() for path in sys.argv[2:4])
rows = [after[y:y + width] for y in range(0, len(after), width)]
changed = [y for y, row in enumerate(rows) if row != before[y * width:(y + 1) * width]]
if not changed:
    print("none")
    sys.exit()
top, bottom = changed[0], changed[-1]
left = min(next(x for x in range(width) if rows[y][x] != before[y * width + x]) for y in changed)
right = max(next(x for x in reversed(range(width)) if rows[y][x] != before[y * width + x])
            for y in changed)
area = [rows[y][left:right + 1] for y in range(top, bottom + 1)]
step = max(max((abs(a - b) for row in area for a, b in zip(row, row[1:])), default=0),
           max((abs(a - b) for up, down in zip(area, area[1:]) for a, b in zip(up, down)),
               default=0))
contrast = max(map(max, area)) - min(map(min, area))
print(f"{right - left + 1}x{bottom - top + 1}+{left}+{top} step={step} contrast={contrast} "
      f"percent={100 * step // max(contrast, 1)}")
' "$@"
}
# The desktop is ready once two screenshots in a row are the same.
desktop=
for _ in $(seq 100); do
  shot=$(screenshot) || true
  if [ -z "$shot" ]; then
    echo "SKIP: weston-screenshooter could not read the screen"
    exit 77
  fi
  grey "$shot" "$work/window.grey"
  [ -n "$desktop" ] && cmp -s "$work/desktop.grey" "$work/window.grey" && break
  desktop=$shot
  mv "$work/window.grey" "$work/desktop.grey"
  sleep 0.1
done
width=$(identify -format '%w' "$desktop")

env -u QT_QPA_PLATFORM -u QT_SCALE_FACTOR -u QT_SCREEN_SCALE_FACTORS -u QT_ENABLE_HIGHDPI_SCALING \
  -u GDK_SCALE XDG_SESSION_TYPE=wayland XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$socket" \
  DISPLAY="$x_display" "$program" >"$work/program.log" 2>&1 &
pids+=($!)

# The window is there once two screenshots in a row show the same change from the desktop.
previous=
result=none
for _ in $(seq 100); do
  if ! kill -0 "${pids[1]}" 2>/dev/null; then
    echo "FAIL: the program ended by itself:"
    tail -n 20 "$work/program.log"
    exit 1
  fi
  shot=$(screenshot) || true
  [ -n "$shot" ] || continue
  grey "$shot" "$work/window.grey"
  result=$(measure "$width" "$work/desktop.grey" "$work/window.grey")
  [ "$result" != none ] && [ "$result" = "$previous" ] && break
  previous=$result
  sleep 0.1
done
if [ "$result" = none ] || [ "$result" != "$previous" ]; then
  echo "FAIL: no window came to rest on the screen within 10 s ($result)"
  tail -n 20 "$work/program.log"
  exit 1
fi
echo "window on screen: $result (screenshot: $shot)"
percent=${result##*percent=}
# Drawn at scale 2, text and frame have steps of the full contrast; stretched, about half.
if [ "$percent" -lt 75 ]; then
  echo "FAIL: drawn at scale 1 and stretched: no step between neighbouring pixels exceeds" \
    "$percent % of the contrast"
  exit 1
fi
echo "ok: drawn at the output's scale (largest step $percent % of the contrast)"
