#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the installer and the zip with CPack, then, in the Wine session: installs silently,
# checks the files, the Start-menu shortcut and the uninstall entry, starts the installed
# program and checks its window, uninstalls silently, and checks that no file or registry
# key of the program is left.
# Usage: installer_test.sh BUILD_DIR SESSION_STATE WINDOW_CHECK.exe VERSION_BLOCK_CHECK.exe
set -euo pipefail
build=$1 state=$2 window_check=$3 version_check=$4
here=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=../wine/environment.sh
source "$here/wine/environment.sh" "$state"

packages=$build/packages
rm -rf "$packages"
(cd "$build" && cpack -B "$packages" >/dev/null)
installer=$(ls "$packages"/Velmorix-*-win64.exe)
zip=$(ls "$packages"/Velmorix-*-win64.zip)
echo "installer $(basename "$installer"): $(stat -c %s "$installer") bytes"
echo "zip $(basename "$zip"): $(stat -c %s "$zip") bytes"
unzip -l "$zip" | grep ' Velmorix.exe$' >/dev/null || { echo "FAIL: Velmorix.exe is not in the zip"; exit 1; }

fail() { echo "FAIL: $*"; exit 1; }
user_dir=$(wine cmd /c 'echo %LOCALAPPDATA%' 2>/dev/null | tr -d '\r')
app_data=$(wine cmd /c 'echo %APPDATA%' 2>/dev/null | tr -d '\r')
install_dir=$(winepath -u "$user_dir\\Programs\\Velmorix")
shortcut=$(winepath -u "$app_data\\Microsoft\\Windows\\Start Menu\\Programs\\Velmorix.lnk")
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Velmorix'

wine "$installer" /S
[ -f "$install_dir/Velmorix.exe" ] || fail "no $install_dir/Velmorix.exe after the silent install"
[ -f "$install_dir/Uninstall.exe" ] || fail "no uninstaller"
[ -f "$shortcut" ] || fail "no Start-menu shortcut $shortcut"
wine reg query "$key" /v DisplayVersion 2>/dev/null | tr -d '\r' | grep 'REG_SZ *1\.1$' >/dev/null ||
  fail "no uninstall entry with the version 1.1"
echo "ok  : installed for the current user in $user_dir\\Programs\\Velmorix, with shortcut and uninstall entry"

installed_exe="$user_dir\\Programs\\Velmorix\\Velmorix.exe"
wine "$version_check" "$installed_exe" >/dev/null || fail "the installed program's version block"
wine "$window_check" "$installed_exe" || fail "the installed program's windows"

wine "$install_dir/Uninstall.exe" /S
# The uninstaller runs a copy of itself from the temporary folder and returns at once.
for _ in $(seq 100); do
  [ -e "$install_dir" ] || break
  sleep 0.2
done
[ ! -e "$install_dir" ] || fail "the install folder is left: $(ls -A "$install_dir")"
[ ! -e "$shortcut" ] || fail "the shortcut is left"
left=$(find "$WINEPREFIX/drive_c/users" "$WINEPREFIX/drive_c/ProgramData" \
  "$WINEPREFIX/drive_c/Program Files" -path '*/Temp' -prune -o -iname '*velmorix*' -print)
[ -z "$left" ] || fail "files left: $left"
for hive in HKEY_CURRENT_USER HKEY_LOCAL_MACHINE; do
  export_file=$state/registry-$hive.reg
  wine regedit /E "$(winepath -w "$export_file")" "$hive" 2>/dev/null
  # The whole export is read: a grep that stopped early would end iconv with SIGPIPE, and
  # pipefail would make a match look like none.
  left=$(iconv -f UTF-16LE -t UTF-8 "$export_file" | grep -i velmorix || true)
  [ -z "$left" ] || fail "registry keys or values of the program are left in $hive: $(head -n3 <<<"$left")"
done
echo "ok  : the silent uninstall leaves no file, shortcut or registry entry"
