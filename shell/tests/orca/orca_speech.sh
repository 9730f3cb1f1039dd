#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# What Orca says about the real program, driven from the keyboard under a real window
# manager on a virtual screen of its own (test_support/session.sh); the rest is in
# orca_speech_test.py.
# Usage: orca_speech.sh PROGRAM WINDOW_MANAGER [ARGS...]
# WINDOW_MANAGER_PING names the round-trip tool built beside the tests.
set -euo pipefail
program=$1
shift
manager=("$@")
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=test_support/session.sh
source "$here/../../../test_support/session.sh"
start_virtual_screen
start_window_manager "${manager[@]}"
status=0
/usr/bin/python3 "$here/orca_speech_test.py" "$program" "$session_work" "${manager[0]##*/}" || status=$?
exit "$status"
