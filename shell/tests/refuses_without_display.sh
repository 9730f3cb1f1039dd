#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real program where Qt could not open its window: each time its own message, in
# Russian and English, and exit status 1, never Qt's abort. Some cases are refused before
# Qt starts; the others reach Qt, which fails and falls back on the platform the program
# added for it.
# Usage: refuses_without_display.sh PROGRAM WORK_DIR
set -euo pipefail
program=$1 work=$2
rm -rf "$work" && mkdir -p "$work"
# The runtime folder, where Wayland's sockets are looked for, is a short one of its own:
# a socket's path holds at most 108 bytes, and a build tree can lie deeper than that.
runtime=$(mktemp -d /tmp/velmorix-run.XXXXXX)
trap 'rm -rf "$runtime"' EXIT
failed=0
program_args=() # Qt's own options, for the case at hand

# case [--before-qt] NAME EXPECTED_REGEX [VARIABLE=VALUE...]: the program run with only these
# display variables. With --before-qt, the program must refuse before Qt tries a platform,
# so Qt's own complaints must not appear.
case_() {
  local before_qt=false
  if [ "$1" = --before-qt ]; then
    before_qt=true
    shift
  fi
  local name=$1 expected=$2
  shift 2
  local output status=0
  output=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_RUNTIME_DIR="$runtime" "$@" \
    timeout 20 "$program" "${program_args[@]}" 2>&1) || status=$?
  if [ "$status" -ne 1 ] || ! grep -qE -- "$expected" <<<"$output" ||
    grep -q "Reinstalling the application" <<<"$output" ||
    { $before_qt && grep -qE "qt\.qpa|wl_display" <<<"$output"; }; then
    echo "FAIL ($name): status $status, output:"
    echo "$output"
    failed=1
  else
    echo "ok ($name)"
  fi
}

case_ --before-qt "no display at all" "No display to show the window on"
case_ --before-qt "QT_QPA_PLATFORM=xcb without DISPLAY" "QT_QPA_PLATFORM=xcb asks for an X11 display" \
  QT_QPA_PLATFORM=xcb
# Wayland alone: without Qt's Wayland plugin the program says so; with it, it finds that
# nothing listens at that name. Either way the program, not Qt, tells the user.
case_ --before-qt "WAYLAND_DISPLAY alone, no compositor" \
  "Only WAYLAND_DISPLAY is set|WAYLAND_DISPLAY=velmorix-nowhere: no Wayland compositor" \
  WAYLAND_DISPLAY=velmorix-nowhere

# Display numbers where nothing listens: no socket, no lock file of a server, no TCP port.
free_display() { # first number to try
  local n=$1
  while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] ||
    (exec 3<>"/dev/tcp/127.0.0.1/$((6000 + n))") 2>/dev/null; do
    n=$((n + 1))
  done
  echo "$n"
}
# Far from the numbers other tests' servers take while this one runs: Xvfb -displayfd counts
# up from 0, xvfb-run -a down from 99.
local_display=$(free_display 5097)
tcp_display=$(free_display 10)
case_ --before-qt "DISPLAY=:$local_display, no X server there" \
  "DISPLAY=:$local_display: no X server answers there" DISPLAY=":$local_display"
case_ --before-qt "DISPLAY=localhost:$tcp_display, nothing listening (an ssh forward that has ended)" \
  "DISPLAY=localhost:$tcp_display: no X server answers there" DISPLAY="localhost:$tcp_display"
case_ --before-qt "QT_QPA_PLATFORM=xcb, no X server" "DISPLAY=:$local_display: no X server answers there" \
  DISPLAY=":$local_display" QT_QPA_PLATFORM=xcb
case_ --before-qt "QT_QPA_PLATFORM=wayland, no compositor" \
  "QT_QPA_PLATFORM=wayland: Qt's Wayland plugin|WAYLAND_DISPLAY=wayland-0: no Wayland compositor" \
  QT_QPA_PLATFORM=wayland
case_ "QT_QPA_PLATFORM=nosuchplatform" "QT_QPA_PLATFORM=nosuchplatform: Qt can start none" \
  QT_QPA_PLATFORM=nosuchplatform
# Past the program's own looks: Qt tries each platform and fails.
case_ "QT_QPA_PLATFORM=xcb;nosuchplatform, no X server" \
  "QT_QPA_PLATFORM=xcb;nosuchplatform: Qt can start none" \
  DISPLAY=":$local_display" QT_QPA_PLATFORM="xcb;nosuchplatform"
# A compositor's socket left behind by one that has ended: it exists, and nothing accepts.
python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' "$runtime/wayland-gone"
[ -S "$runtime/wayland-gone" ] || { echo "FAIL: could not leave a socket behind"; exit 1; }
case_ "QT_QPA_PLATFORM=wayland, compositor gone" \
  "QT_QPA_PLATFORM=wayland: Qt's Wayland plugin|QT_QPA_PLATFORM=wayland: Qt can start none" \
  QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=wayland-gone
case_ "WAYLAND_DISPLAY alone, compositor gone" \
  "Only WAYLAND_DISPLAY is set|WAYLAND_DISPLAY=wayland-gone: no Wayland compositor" \
  WAYLAND_DISPLAY=wayland-gone
# Plugins that give up on their device by a fatal error of their own, at start or at the
# first window: Qt would abort with a core dump.
case_ "QT_QPA_PLATFORM=linuxfb, no framebuffer" \
  "QT_QPA_PLATFORM=linuxfb:fb=/nonexistent/fb0: Qt can start none" \
  QT_QPA_PLATFORM=linuxfb:fb=/nonexistent/fb0
echo '{"device": "/nonexistent/card0"}' >"$work/kms.json"
case_ "QT_QPA_PLATFORM=eglfs, no DRM device" "QT_QPA_PLATFORM=eglfs: Qt can start none" \
  QT_QPA_PLATFORM=eglfs QT_QPA_EGLFS_INTEGRATION=eglfs_kms QT_QPA_EGLFS_KMS_CONFIG="$work/kms.json"
# Qt's -platform option stands over QT_QPA_PLATFORM.
program_args=(-platform nosuchplatform)
case_ "-platform nosuchplatform" "-platform nosuchplatform: Qt can start none" \
  QT_QPA_PLATFORM=offscreen
program_args=(--platform xcb)
case_ --before-qt "--platform xcb, no X server" \
  "DISPLAY=:$local_display: no X server answers there" DISPLAY=":$local_display"
program_args=()
exit $failed
