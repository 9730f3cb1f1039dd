#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The titles of the real program's windows as a window manager reads them from WM_NAME,
# the property older managers, pagers, xdotool and wmctrl go by, under every kind of
# locale: one that is installed, plain C, and one that is not installed (which the C
# library replaces by C). Each must read as the title itself, as _NET_WM_NAME does.
# Usage: window_titles_any_locale.sh PROGRAM WORK_DIR
set -euo pipefail
program=$1 work=$2
rm -rf "$work" && mkdir -p "$work/runtime" && chmod 700 "$work/runtime"
main_title='Решение квадратных уравнений'
about_title='About MyApp'

session_work=$work
# shellcheck source=test_support/session.sh
source "$(dirname "$0")/../../test_support/session.sh"
start_virtual_screen

# The tools read properties in a UTF-8 locale of their own, whatever the program's.
property() { # window name
  LC_ALL=C.UTF-8 xprop -id "$1" "$2"
}
# Waits for a mapped window of the program; xdotool's --sync waits for the event itself.
window_of() { # pid | --name title
  if [ "$1" = --name ]; then
    LC_ALL=C.UTF-8 timeout 30 xdotool search --sync --onlyvisible --name "^$2\$" | head -n 1
  else
    LC_ALL=C.UTF-8 timeout 30 xdotool search --sync --onlyvisible --pid "$1" | head -n 1
  fi
}
failed=0
title_reads() { # locale window title
  local wm_name net_wm_name
  wm_name=$(property "$2" WM_NAME) || true
  net_wm_name=$(property "$2" _NET_WM_NAME) || true
  if [[ $wm_name =~ ^WM_NAME\((UTF8_STRING|COMPOUND_TEXT|STRING)\)\ =\ \"$3\"$ &&
    $net_wm_name == "_NET_WM_NAME(UTF8_STRING) = \"$3\"" ]]; then
    echo "ok (LC_ALL=$1): $wm_name"
  else
    echo "FAIL (LC_ALL=$1): $wm_name; $net_wm_name"
    failed=1
  fi
}

# C.UTF-8 comes with the C library; the others are not installed on any system.
for locale in C.UTF-8 C POSIX xx_XX.UTF-8 ru_RU.KOI8-R; do
  LC_ALL=$locale "$program" 2>"$work/program.log" &
  app=$!
  session_pids+=("$app")
  main=$(window_of "$app") || true
  [ -n "$main" ] || fail "(LC_ALL=$locale): no window: $(tail -n 5 "$work/program.log")"
  title_reads "$locale" "$main" "$main_title"
  # «О программе» (Command2: 280,192, 105×33)
  xdotool mousemove --window "$main" 332 208 click 1
  about=$(window_of --name "$about_title") || true
  [ -n "$about" ] || fail "(LC_ALL=$locale): the About box did not open"
  title_reads "$locale" "$about" "$about_title"
  kill "$app"
  wait "$app" 2>/dev/null || true
done
exit $failed
