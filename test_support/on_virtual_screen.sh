#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a command on a virtual screen of its own (test_support/session.sh), with a private
# session bus too if asked, and passes its exit status on: the way in for the tests that
# are programs themselves (a Qt test, a Python script) rather than shell scripts.
# QT_QPA_PLATFORM is passed on as the caller set it: such a test asks for its platform.
# Usage: on_virtual_screen.sh [--bus] [--size WxH] [--scale F] -- COMMAND [ARGS...]
set -euo pipefail
# shellcheck source=test_support/session.sh
source "$(dirname "$0")/session.sh"
bus=false screen=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do
  case "$1" in
    --bus) bus=true ;;
    --size | --scale) screen+=("$1" "$2") && shift ;;
    *) fail "on_virtual_screen.sh: no option $1" ;;
  esac
  shift
done
[ $# -gt 1 ] || { echo "usage: $0 [--bus] [--size WxH] [--scale F] -- COMMAND [ARGS...]" >&2; exit 2; }
shift
platform=${QT_QPA_PLATFORM-}
start_virtual_screen "${screen[@]}"
[ -z "$platform" ] || export QT_QPA_PLATFORM=$platform
if $bus; then start_session_bus; fi
status=0
"$@" || status=$?
exit "$status"
