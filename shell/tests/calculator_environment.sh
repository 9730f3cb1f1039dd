#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The calculator starts with the environment the user started the program with: the real
# program on a virtual screen with no session bus, a stand-in calculator that writes down
# the environment it gets, and a click on «Калькулятор», then on «EXIT». What the program
# set for itself (DBUS_SESSION_BUS_ADDRESS=disabled:, QT_XCB_GL_INTEGRATION=none,
# QT_QPA_PLATFORM=xcb) must not reach it.
# Usage: calculator_environment.sh PROGRAM WINDOW_PROBE WORK_DIR
set -euo pipefail
program=$1 probe=$2 work=$3

rm -rf "$work" && mkdir -p "$work/bin" "$work/runtime"
root=$(cd "$work" && pwd)
chmod 700 "$root/runtime"
cat >"$root/bin/gnome-calculator" <<SCRIPT
#!/bin/sh
env >"$root/calculator.env.tmp" && mv "$root/calculator.env.tmp" "$root/calculator.env"
SCRIPT
chmod +x "$root/bin/gnome-calculator"

# What the program is started with is written down by the same kind of shell, so that
# variables a shell adds by itself appear on both sides.
# Window-relative centres of «Калькулятор» (Calc: 232,136, 113×25) and EXIT (208,192, 65×33).
env -u DBUS_SESSION_BUS_ADDRESS -u QT_XCB_GL_INTEGRATION -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY \
  PATH="$root/bin:$PATH" XDG_RUNTIME_DIR="$root/runtime" VELMORIX_TEST_VARIABLE='two words; $HOME' \
  xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp -noreset" \
  sh -c 'env >"$1/user.env" && exec "$2" --click 288,148 --click 240,208 -- "$3"' \
  sh "$root" "$probe" "$program"

for _ in $(seq 100); do
  [ -f "$root/calculator.env" ] && break
  sleep 0.05
done
[ -f "$root/calculator.env" ] || { echo "FAIL: the stand-in calculator was not started"; exit 1; }

# A shell keeps its own PWD, SHLVL, OLDPWD and _ up to date; everything else must match.
clean() { grep -v -E '^(PWD|OLDPWD|SHLVL|_)=' "$1" | sort; }
if ! diff <(clean "$root/user.env") <(clean "$root/calculator.env"); then
  echo "FAIL: the calculator's environment (>) is not the user's (<)"
  exit 1
fi
grep -qx 'VELMORIX_TEST_VARIABLE=two words; $HOME' "$root/calculator.env" ||
  { echo "FAIL: the user's variable did not arrive as set"; exit 1; }
for own in DBUS_SESSION_BUS_ADDRESS QT_XCB_GL_INTEGRATION QT_QPA_PLATFORM; do
  if grep -q "^$own=" "$root/calculator.env"; then
    echo "FAIL: $own, set by the program for itself, reached the calculator"
    exit 1
  fi
done
echo "ok: the calculator got the user's environment, $(clean "$root/user.env" | wc -l) variables"
