#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# What Orca says about the real program, driven from the keyboard under a real window
# manager on a virtual screen of its own (shell/tests/x11_session.sh); the rest is in
# orca_speech_test.py.
# Usage: orca_speech.sh PROGRAM WINDOW_MANAGER [ARGS...]
# WINDOW_MANAGER_PING names the round-trip tool built beside the tests.
set -euo pipefail
program=$1
shift
manager=("$@")
ping=${WINDOW_MANAGER_PING:?names no round-trip tool (shell/tests/window_manager_ping)}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=shell/tests/x11_session.sh
source "$(dirname "$0")/../x11_session.sh"
status=0
/usr/bin/python3 "$here/orca_speech_test.py" "$program" "$work" "${manager[0]##*/}" || status=$?
exit "$status"
