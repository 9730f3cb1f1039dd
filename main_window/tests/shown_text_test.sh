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
rm -rf "$work"
mkdir -p "$work"
session_work=$work
# shellcheck source=test_support/session.sh
source "$root/test_support/session.sh"

# The table of equations, one a line (also read by the Windows run of shown_text_check).
mapfile -t rows < <(grep -v '^#' "$(dirname "$0")/shown_text_rows.txt")
# The centres of a, b, c and «Решить!» in the layout (main_window/form1.ui), at scale 1.
field_a=(108 73) field_b=(108 105) field_c=(108 137) solve=(60 208)
title='Решение квадратных уравнений'

start_virtual_screen --scale "$scale"

# A point of the layout at this scale.
at() { awk -v x="$1" -v y="$2" -v s="$scale" 'BEGIN { printf "%d %d", x * s + 0.5, y * s + 0.5 }'; }

# The program's main window once it is mapped; up to twenty seconds.
main_window() {
  local id=""
  # shellcheck disable=SC2317 # called through wait_until
  mapped() { id=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | head -n1) && [ -n "$id" ]; }
  wait_until 20000 mapped || { echo "FAIL: the main window did not appear" >&2; return 1; }
  echo "$id"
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
