#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs one Windows program under Wine in the tests' session, starting the session first if
# no test has yet (CMAKE_CROSSCOMPILING_EMULATOR of the Windows build).
# Usage: run.sh STATE PROGRAM.exe [ARGUMENTS...]
set -euo pipefail
state=$1
shift
here=$(cd "$(dirname "$0")" && pwd)
if [ ! -f "$state/ready" ]; then
  mkdir -p "$(dirname "$state")"
  (
    flock 9
    # The session lasts as long as the test run that started this.
    [ -f "$state/ready" ] || bash "$here/session.sh" start "$state" "$PPID" >&2
  ) 9>"$state.lock"
fi
# shellcheck source=windows/wine/environment.sh
source "$here/environment.sh" "$state"
# A program with no console window of its own sends Qt's messages, and a Qt test its
# results, to the debugger's output, where no test run sees them; to the console instead.
export QT_FORCE_STDERR_LOGGING=${QT_FORCE_STDERR_LOGGING:-1}
# Wine keeps QT_* variables from Windows programs unless they come as WINEQT_*: pass the
# test's own (QT_SCALE_FACTOR, QT_QPA_PLATFORM) that way.
while IFS= read -r name; do
  export "WINE$name=${!name}"
done < <(compgen -e | grep '^QT_' || true)
exec wine "$@"
