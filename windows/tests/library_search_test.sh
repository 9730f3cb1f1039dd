#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A DLL planted beside Velmorix.exe under the name of a system DLL is not loaded:
# - the exe imports at start-up only KnownDLLs, which Windows always takes from the system
#   folder (the others are delay-loaded, windows/delay_load.cmake);
# - in the Wine session, a folder holds a copy of the exe and, under the name of each
#   delay-loaded DLL, a beacon DLL that leaves NAME.loaded when it is loaded. Wine is told
#   to take a DLL of those names from the search path before its own, as Windows, which
#   has no built-in ones, does. The program is started and its windows checked
#   (window_check); no beacon may have been loaded. A beacon loaded directly first shows
#   that a loaded beacon is seen.
# Usage: library_search_test.sh SESSION_STATE Velmorix.exe BEACON.dll WINDOW_CHECK.exe
#          OBJDUMP DELAY_LOADED_DLL_FILES (file names, separated by ";")
set -euo pipefail
state=$1 exe=$2 beacon=$3 window_check=$4 objdump=$5 delay_loaded=$6
here=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=../wine/environment.sh
source "$here/wine/environment.sh" "$state"

fail() { echo "FAIL: $*"; exit 1; }

# Windows 10's KnownDLLs (HKLM\SYSTEM\CurrentControlSet\Control\Session Manager\KnownDLLs),
# with ntdll and kernelbase, which the loader maps before any other.
known=" advapi32 clbcatq combase comdlg32 coml2 difxapi gdi32 gdiplus imagehlp imm32 kernel32 "
known+=" kernelbase msctf msvcrt normaliz nsi ntdll ole32 oleaut32 psapi rpcrt4 sechost setupapi "
known+=" shcore shell32 shlwapi user32 wldap32 ws2_32 "
imports=$("$objdump" -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr '[:upper:]' '[:lower:]' |
  sed 's/\.dll$//' | tr '\n' ' ')
[ -n "$imports" ] || fail "no import table in $exe"
searched=()
for dll in $imports; do
  case $known in *" $dll "*) continue ;; esac
  # API sets are resolved by the loader itself, never searched for on disk.
  case $dll in api-ms-win-*) continue ;; esac
  searched+=("$dll")
done
[ ${#searched[@]} = 0 ] ||
  fail "Velmorix.exe imports at start-up DLLs that Windows looks for beside it first: ${searched[*]}"
echo "ok  : the exe imports at start-up only KnownDLLs: $imports"

folder=$state/library-search
rm -rf "$folder"
mkdir -p "$folder"
cp "$beacon" "$folder/control.dll"
# regsvr32 loads the DLL and, silent (/s), fails quietly for want of DllRegisterServer.
wine regsvr32 /s "$(winepath -w "$folder/control.dll")" >/dev/null 2>&1 || true
[ -f "$folder/control.dll.loaded" ] || fail "a beacon loaded on purpose leaves no trace under this Wine"
echo "ok  : a beacon loaded on purpose leaves control.dll.loaded"
rm -f "$folder/control.dll" "$folder/control.dll.loaded"

cp "$exe" "$folder/Velmorix.exe"
overrides=$WINEDLLOVERRIDES
IFS=';' read -r -a planted <<<"$delay_loaded"
for dll in "${planted[@]}"; do
  cp "$beacon" "$folder/$dll"
  overrides+=";${dll%.dll}=n,b"
done
# A planted DLL that does get loaded lacks what the program then calls, and Wine's crash
# dialog would wait for a click: for this run a crash ends the program at once.
crash_dialog='HKCU\Software\Wine\WineDbg'
trap 'wine reg delete "$crash_dialog" /v ShowCrashDialog /f >/dev/null 2>&1 || true' EXIT
wine reg add "$crash_dialog" /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
status=0
WINEDLLOVERRIDES=$overrides wine "$window_check" "$(winepath -w "$folder/Velmorix.exe")" || status=$?
loaded=$(cd "$folder" && find . -maxdepth 1 -name '*.loaded' -printf '%f ' | sed 's/\.loaded//g')
[ -z "$loaded" ] || fail "planted DLLs beside the program were loaded: $loaded"
[ "$status" = 0 ] || fail "the program beside the planted DLLs (window_check exit $status)"
echo "ok  : none of the planted ${planted[*]} was loaded"
