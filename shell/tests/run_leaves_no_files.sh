#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Starts the real program on a virtual screen with its home and XDG folders pointed at an
# empty directory, ends it the two ways a user can (the EXIT button, the window manager's
# close), and checks that it ended cleanly and left no file behind.
# Usage: run_leaves_no_files.sh PROGRAM WINDOW_PROBE WORK_DIR
set -euo pipefail
program=$1 probe=$2 work=$3
# shellcheck source=test_support/session.sh
source "$(dirname "$0")/../../test_support/session.sh"
start_virtual_screen

# Window-relative centre of EXIT (Command3: 208,192, 65×33).
for ending in "--click 240,208" "--close"; do
  rm -rf "$work" && mkdir -p "$work"
  root=$(cd "$work" && pwd)
  mkdir -p "$root/home" "$root/config" "$root/cache" "$root/data" "$root/state" "$root/runtime"
  chmod 700 "$root/runtime"
  # shellcheck disable=SC2086 # $ending is two words on purpose
  env HOME="$root/home" XDG_CONFIG_HOME="$root/config" XDG_CACHE_HOME="$root/cache" \
    XDG_DATA_HOME="$root/data" XDG_STATE_HOME="$root/state" XDG_RUNTIME_DIR="$root/runtime" \
    "$probe" $ending -- "$program" || fail "($ending): the program did not end cleanly"
  left=$(find "$root" -mindepth 2)
  [ -z "$left" ] || fail "($ending): files left behind:
$left"
  echo "ok ($ending)"
done
