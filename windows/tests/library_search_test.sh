#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A DLL planted beside Velmorix.exe under the name of a system DLL is not loaded:
# - the exe imports at start-up only KnownDLLs, which Windows always takes from the system
#   folder (the others are delay-loaded, windows/delay_load.cmake);
# - in the Wine session, a folder holds a copy of the exe and, under the name of each
#   delay-loaded DLL, a beacon DLL that leaves NAME.loaded when it is loaded. Wine is told
#   to take a DLL of those names from the search path before its own, as Windows, which
#   has no built-in ones, does. A beacon loaded directly first shows that a loaded beacon
#   is seen. Wine's own DLLs import some of these DLLs where Windows' do not (Wine's
#   user32 imports version.dll), and load them from the program's folder for any program:
#   a control program that imports only KnownDLLs, started there, shows which; those
#   beacons can prove nothing under Wine and are taken away. Then the program is started
#   and its windows checked (window_check): no other beacon may have been loaded, and
#   Wine's log must show planted names loaded from the system folder, so the program did
#   load them.
# Usage: library_search_test.sh SESSION_STATE Velmorix.exe BEACON.dll CONTROL.exe
#          WINDOW_CHECK.exe OBJDUMP DELAY_LOADED_DLL_FILES (file names, separated by ";")
set -euo pipefail
state=$1 exe=$2 beacon=$3 control=$4 window_check=$5 objdump=$6 delay_loaded=$7
here=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=windows/wine/environment.sh
source "$here/wine/environment.sh" "$state"

# shellcheck source=test_support/session.sh
source "$(dirname "$0")/../../test_support/session.sh"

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
regsvr32_status=0
wine regsvr32 /s "$(winepath -w "$folder/control.dll")" >"$folder/regsvr32.log" 2>&1 || regsvr32_status=$?
session_logs+=("$folder/regsvr32.log")
[ -f "$folder/control.dll.loaded" ] ||
  fail "a beacon loaded on purpose leaves no trace under this Wine (regsvr32 exit $regsvr32_status)"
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
session_at_exit() { wine reg delete "$crash_dialog" /v ShowCrashDialog /f >/dev/null 2>&1; }
wine reg add "$crash_dialog" /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
beacons_loaded() {
  (cd "$folder" && find . -maxdepth 1 -name '*.loaded' -printf '%f\n' | sed 's/\.loaded$//' | sort)
}
cp "$control" "$folder/control.exe"
# Wine's DLLs may well fail on a beacon they loaded and end the control early: it runs
# again without the beacons it loaded until it loads none.
wine_own=()
while :; do
  rm -f "$folder"/*.loaded
  WINEDLLOVERRIDES=$overrides wine "$folder/control.exe" >/dev/null 2>&1 || true
  found=$(beacons_loaded)
  [ -n "$found" ] || break
  for dll in $found; do
    # Once loaded, a DLL of that name would also be the one the program gets.
    rm "$folder/$dll"
    planted=("${planted[@]/$dll/}")
    wine_own+=("$dll")
  done
done
echo "note: Wine's own DLLs load these planted ones at start-up, so they are taken away:" \
  "${wine_own[*]}"
rm -f "$folder"/*.loaded "$folder/control.exe"

status=0
WINEDEBUG=+loaddll WINEDLLOVERRIDES=$overrides wine "$window_check" \
  "$(winepath -w "$folder/Velmorix.exe")" 2>"$folder/loaddll.log" || status=$?
loaded=$(beacons_loaded)
[ -z "$loaded" ] || fail "planted DLLs beside the program were loaded: $(tr '\n' ' ' <<<"$loaded")"
[ "$status" = 0 ] || fail "the program beside the planted DLLs (window_check exit $status)"
shown=()
for dll in "${planted[@]}"; do
  [ -n "$dll" ] || continue
  grep -iF "Loaded L\"C:\\\\windows\\\\system32\\\\$dll\"" "$folder/loaddll.log" >/dev/null && shown+=("$dll")
done
[ ${#shown[@]} -gt 0 ] || fail "the program loaded none of ${planted[*]}: the check proves nothing"
echo "ok  : none of the planted DLLs was loaded; the program took ${shown[*]} from the system folder"
