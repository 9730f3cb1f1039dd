#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# What the fields show after a Solve, on the screen: the real program on a virtual screen of
# its own at scale factor SCALE, coefficients typed and «Решить!» clicked as a user does,
# then its window photographed and each written field compared with its text drawn by Qt
# in the field's font (shown_text_check). Every text the program writes must be shown from
# its first character, a long root's sign and whole part included.
# Usage: shown_text_test.sh PROGRAM CHECK WORK_DIR SCALE
set -euo pipefail
program=$1 check=$2 work=$3 scale=$4
root=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=shell/tests/virtual_screen.sh
source "$root/shell/tests/virtual_screen.sh"

# The table of equations, one a line (also read by the Windows run of shown_text_check).
mapfile -t rows < <(grep -v '^#' "$(dirname "$0")/shown_text_rows.txt")
# The centres of a, b, c and «Решить!» in the layout (main_window/form1.ui), at scale 1.
field_a=(108 73) field_b=(108 105) field_c=(108 137) solve=(60 208)
title='Решение квадратных уравнений'

rm -rf "$work"
mkdir -p "$work"
# shellcheck disable=SC2064 # the folder is known now; the server's pid is read at exit
trap "kill \$virtual_screen_pid 2>/dev/null || true" EXIT
start_virtual_screen "$work"
export DISPLAY=$virtual_display QT_SCALE_FACTOR=$scale
unset QT_QPA_PLATFORM WAYLAND_DISPLAY

now_ms() { echo $((${EPOCHREALTIME/./} / 1000)); }
# A point of the layout at this scale.
at() { awk -v x="$1" -v y="$2" -v s="$scale" 'BEGIN { printf "%d %d", x * s + 0.5, y * s + 0.5 }'; }

# The program's main window once it is mapped; up to twenty seconds.
main_window() {
  local deadline=$(($(now_ms) + 20000)) id
  while [ "$(now_ms)" -lt "$deadline" ]; do
    id=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | head -n1 || true)
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    sleep 0.02
  done
  echo "FAIL: the main window did not appear" >&2
  return 1
}

# Clicks the point $2 $3 of the layout in window $1, then types $4 there if given.
click_and_type() {
  # shellcheck disable=SC2046 # at() gives two numbers
  xdotool mousemove --window "$1" $(at "$2" "$3") click 1
  if [ -n "${4:-}" ]; then
    xdotool type --delay 5 -- "$4"
  fi
}

failed=0
for row in "${rows[@]}"; do
  IFS='|' read -r name folder a b c fields <<<"$row"
  # Blanks in the texts are written as _ in the table.
  read -ra expected <<<"$fields"
  expected=("${expected[@]//_/ }")
  echo "— $name, scale $scale"
  "$program" &
  pid=$!
  status=0
  {
    id=$(main_window) &&
      click_and_type "$id" "${field_a[@]}" "$a" &&
      click_and_type "$id" "${field_b[@]}" "$b" &&
      click_and_type "$id" "${field_c[@]}" "$c" &&
      click_and_type "$id" "${solve[@]}" &&
      "$check" "$id" "$work/$folder" "${expected[@]}"
  } || status=$?
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  [ "$status" -eq 0 ] || failed=1
done
exit "$failed"
