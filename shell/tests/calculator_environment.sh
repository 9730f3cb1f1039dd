#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The calculator starts with the environment the user started the program with: the real
# program on a virtual screen with no session bus, a stand-in calculator that writes down
# the environment it gets, and a click on «Калькулятор», then on «EXIT». What the program
# set for itself (DBUS_SESSION_BUS_ADDRESS=disabled:, QT_XCB_GL_INTEGRATION=none,
# QT_QPA_PLATFORM=xcb) must not reach it. Both ways the program finds a calculator: on
# PATH, and through a desktop entry in a data folder of our own, started by GIO, which
# adds GIO_LAUNCHED_DESKTOP_FILE and GIO_LAUNCHED_DESKTOP_FILE_PID as for any entry.
# What the dynamic loader opens (LD_DEBUG=files): GIO (with libmount, libselinux and
# libblkid) only once «Калькулятор» is clicked, and neither it nor libwayland-client nor an
# image plugin (the icon is PNG, which Qt reads itself) for a start in an X11 session that
# is shown and closed.
# Usage: calculator_environment.sh PROGRAM WINDOW_PROBE WORK_DIR
# shellcheck disable=SC2016 # each $ in single quotes is meant as written
set -euo pipefail
program=$1 probe=$2 work=$3

rm -rf "$work" && mkdir -p "$work"
work=$(cd "$work" && pwd)
session_work=$work/session
# shellcheck source=test_support/session.sh
source "$(dirname "$0")/../../test_support/session.sh"
start_virtual_screen

# A shell keeps its own PWD, SHLVL, OLDPWD and _ up to date; everything else must match.
clean() { grep -v -E '^(PWD|OLDPWD|SHLVL|_|GIO_LAUNCHED_DESKTOP_FILE|GIO_LAUNCHED_DESKTOP_FILE_PID)=' "$1" | sort; }

# The libraries the loader opened for the program, as named or as paths, from the files
# that LD_DEBUG=files with LD_DEBUG_OUTPUT=PREFIX wrote, one for each process: the
# program's own is the one that names it as what needs its libraries.
loaded() {
  local log
  log=$(grep -l -F "needed by $program [0]" "$1".*) ||
    fail "the loader wrote down nothing for $program"
  sed -n 's/^ *[0-9]*:[[:space:]]*file=\([^ ]*\) .*/\1/p' "$log"
}

# Starts the program, clicks «Калькулятор», and checks what the stand-in got.
# way: "path" (the stand-in is gnome-calculator on PATH) or "entry" (a desktop entry
# of the category Calculator names the stand-in by its full path, off PATH).
run_once() {
  local way=$1 root="$work/$1"
  mkdir -p "$root/bin" "$root/runtime" "$root/data/applications" "$root/calculator"
  chmod 700 "$root/runtime"
  local calculator="$root/bin/gnome-calculator" path="$root/bin:$PATH"
  if [ "$way" = entry ]; then
    calculator="$root/calculator/stand-in calculator" path=$PATH
    printf '[Desktop Entry]\nType=Application\nName=Stand-in\nCategories=Utility;Calculator;\nExec="%s"\n' \
      "$calculator" >"$root/data/applications/stand-in.desktop"
  fi
  cat >"$calculator" <<SCRIPT
#!/bin/sh
env >"$root/calculator.env.tmp" && mv "$root/calculator.env.tmp" "$root/calculator.env"
SCRIPT
  chmod +x "$calculator"

  # What the program is started with is written down by the same kind of shell, so that
  # variables a shell adds by itself appear on both sides.
  # Window-relative centres of «Калькулятор» (Calc: 232,136, 113×25) and EXIT (208,192, 65×33).
  env -u DBUS_SESSION_BUS_ADDRESS -u QT_XCB_GL_INTEGRATION \
    PATH="$path" XDG_RUNTIME_DIR="$root/runtime" VELMORIX_TEST_VARIABLE='two words; $HOME' \
    XDG_DATA_HOME="$root/data" XDG_DATA_DIRS="$root/data" \
    sh -c 'export LD_DEBUG=files LD_DEBUG_OUTPUT="$1/loader"
           env >"$1/user.env" && exec "$2" --click 288,148 --click 240,208 -- "$3"' \
    sh "$root" "$probe" "$program"

  # Up to a minute: a loaded machine starts the program and the calculator slowly.
  wait_until 60000 test -f "$root/calculator.env" || fail "($way): the stand-in calculator was not started"

  diff <(clean "$root/user.env") <(clean "$root/calculator.env") ||
    fail "($way): the calculator's environment (>) is not the user's (<)"
  grep -qx 'VELMORIX_TEST_VARIABLE=two words; $HOME' "$root/calculator.env" ||
    fail "($way): the user's variable did not arrive as set"
  for own in DBUS_SESSION_BUS_ADDRESS QT_XCB_GL_INTEGRATION QT_QPA_PLATFORM; do
    ! grep -q "^$own=" "$root/calculator.env" ||
      fail "($way): $own, set by the program for itself, reached the calculator"
  done
  local launched=""
  if [ "$way" = entry ]; then launched="$root/data/applications/stand-in.desktop"; fi
  [ "$(sed -n 's/^GIO_LAUNCHED_DESKTOP_FILE=//p' "$root/calculator.env")" = "$launched" ] ||
    fail "($way): GIO_LAUNCHED_DESKTOP_FILE does not name the entry that was started"
  # The desktop's entries are asked for first, whichever way the calculator is found.
  loaded "$root/loader" | grep -qE '(^|/)libgio-2\.0\.so\.0$' ||
    fail "($way): GIO was not loaded when «Калькулятор» was clicked"
  echo "ok ($way): the calculator got the user's environment, $(clean "$root/user.env" | wc -l) variables"
}

# A start on X11 alone, the window shown and closed without a click.
start_loads() {
  local root="$work/start" libraries
  mkdir -p "$root/runtime" && chmod 700 "$root/runtime"
  XDG_RUNTIME_DIR="$root/runtime" \
    "$probe" --close -- env LD_DEBUG=files LD_DEBUG_OUTPUT="$root/loader" "$program" >/dev/null
  libraries=$(loaded "$root/loader")
  grep -qE '(^|/)libQt6Widgets\.so\.6$' <<<"$libraries" || fail "(start): the loader's record names no Qt"
  for library in libgio-2.0 libmount libselinux libblkid libwayland-client; do
    ! grep -qE "(^|/)$library\.so" <<<"$libraries" ||
      fail "(start): $library is loaded at start, before «Калькулятор» is clicked"
  done
  ! grep /imageformats/ <<<"$libraries" || fail "(start): image plugins (above) are loaded at start, for a PNG icon"
  echo "ok (start): neither GIO nor libwayland-client nor an image plugin is loaded to show the window"
}

start_loads
run_once path
run_once entry
