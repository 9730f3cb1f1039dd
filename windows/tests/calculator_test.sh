#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs calculator_check in the Wine session with stand-in calculators planted where the
# program must never start one from:
# - C:\WINDOWS\CALC.EXE as a folder of its own: Wine finds a name by its exact case first,
#   so a folder "WINDOWS" beside the prefix's "windows" is what the literal path C:\WINDOWS
#   names, while the Windows folder (GetWindowsDirectoryW) stays C:\windows; as on a system
#   installed elsewhere, where C:\WINDOWS is an ordinary folder any user can make;
# - CALC.EXE and calc.exe in the current folder, which a search by bare name would find.
# Everything planted goes again on exit, however the check ends.
# Usage: calculator_test.sh SESSION_STATE CALCULATOR_CHECK.exe VELMORIX.exe STAND_IN.exe
set -euo pipefail
state=$1 check=$2 program=$3 stand_in=$4
here=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=windows/wine/environment.sh
source "$here/wine/environment.sh" "$state"
# shellcheck source=test_support/session.sh
source "$here/../test_support/session.sh"

literal=$WINEPREFIX/drive_c/WINDOWS
[ ! -e "$literal" ] || fail "$literal is there already"
current=$(mktemp -d "$state/calculator-cwd.XXXXXX")
session_remove+=("$literal" "$current")
mkdir "$literal"
cp "$stand_in" "$literal/CALC.EXE"
cp "$stand_in" "$current/CALC.EXE"
cp "$stand_in" "$current/calc.exe"

cd "$current"
planted=('C:\WINDOWS\CALC.EXE' "$current/CALC.EXE")
[ "$current/calc.exe" -ef "$current/CALC.EXE" ] || planted+=("$current/calc.exe")
wine "$check" "$program" "$stand_in" "${planted[@]}"
