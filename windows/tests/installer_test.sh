#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the installer and the zip with CPack into a folder of this test's own, then, in the
# Wine session:
# - on a prefix reporting Windows 7, the installer refuses: the interactive one with a
#   message that names Windows 10, the silent one with a non-zero exit; nothing installed;
# - the zip holds the program and the Russian user guide, which starts with its title;
# - on Windows 10: installs silently, checks the files (the exe, its licence notices and the
#   guide), the Start-menu shortcuts to the program and to the guide beside it, and the
#   uninstall entry, starts the installed program and checks its window, uninstalls silently,
#   and checks that no file or registry key of the program is left, while the shared
#   %LOCALAPPDATA%\Programs stays;
# - installs into a folder the user chose, then again without naming one: the second goes
#   into the same folder; uninstalls that.
# Usage: installer_test.sh BUILD_DIR SESSION_STATE VERSION WINDOW_CHECK.exe
#          VERSION_BLOCK_CHECK.exe MESSAGE_BOX_CHECK.exe
set -euo pipefail
build=$1 state=$2 version=$3 window_check=$4 version_check=$5 message_box_check=$6
here=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=windows/wine/environment.sh
source "$here/wine/environment.sh" "$state"

# shellcheck source=test_support/session.sh
source "$(dirname "$0")/../../test_support/session.sh"

# The test's own output folder: scripts/windows-installer.sh writes build/windows/packages.
packages=$build/installer-test
rm -rf "$packages"
(cd "$build" && cpack -B "$packages" >/dev/null)
installer=$packages/Velmorix-$version-win64.exe
zip=$packages/Velmorix-$version-win64.zip
[ -f "$installer" ] || fail "no $installer: $(ls "$packages")"
[ -f "$zip" ] || fail "no $zip"
echo "installer $(basename "$installer"): $(stat -c %s "$installer") bytes"
echo "zip $(basename "$zip"): $(stat -c %s "$zip") bytes"
# The Russian user guide (windows/packaging.cmake) and its Start-menu link.
guide=Velmorix-guide-ru.txt
guide_link='Velmorix — руководство.lnk'
listing=$(unzip -l "$zip")
grep ' Velmorix.exe$' <<<"$listing" >/dev/null || fail "Velmorix.exe is not in the zip"
grep " $guide\$" <<<"$listing" >/dev/null || fail "the guide $guide is not in the zip"
# The guide itself, not a manual page: byte-order mark and title on its first line. Its
# title names the program's version, which a snapshot's package version extends.
first_line=$(unzip -p "$zip" "$guide" | head -n1 | tr -d '\r')
[ "$first_line" = $'\xEF\xBB\xBF'"Velmorix ${version%%[+~]*} — руководство" ] ||
  fail "the guide in the zip does not start with its title: $first_line"

user_dir=$(wine cmd /c 'echo %LOCALAPPDATA%' 2>/dev/null | tr -d '\r')
app_data=$(wine cmd /c 'echo %APPDATA%' 2>/dev/null | tr -d '\r')
programs=$(winepath -u "$user_dir\\Programs")
install_dir=$programs/Velmorix
chosen_win="$user_dir\\Мои программы\\Velmorix"
chosen=$(winepath -u "$chosen_win")
start_menu="$app_data\\Microsoft\\Windows\\Start Menu\\Programs"
shortcut=$(winepath -u "$start_menu\\Velmorix.lnk")
guide_shortcut=$(winepath -u "$start_menu\\$guide_link")
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Velmorix'

has_key() { wine reg query "$key" >/dev/null 2>&1; }
nothing_installed() {
  [ ! -e "$install_dir" ] || fail "$1: $install_dir exists"
  [ ! -e "$shortcut" ] || fail "$1: the shortcut exists"
  [ ! -e "$guide_shortcut" ] || fail "$1: the guide's shortcut exists"
  ! has_key || fail "$1: the uninstall entry exists"
}

# Windows 7, below what the program runs on. Wine reads the version anew for each program.
set_windows() { wine reg add 'HKCU\Software\Wine' /v Version /d "$1" /f >/dev/null 2>&1; }
session_at_exit() { set_windows win10; }
set_windows win7
wine "$message_box_check" "$installer" "Windows 10" 1150 ||
  fail "the installer on Windows 7, with its window"
nothing_installed "after the refusal on Windows 7"
status=0
wine "$installer" /S || status=$?
[ "$status" -ne 0 ] || fail "the silent installer on Windows 7 exits with 0"
nothing_installed "after the silent installer on Windows 7"
echo "ok  : on Windows 7 the installer refuses, interactive and silent ($status), and installs nothing"
set_windows win10

# The shared folder of per-user programs, there before as on any Windows 10.
mkdir -p "$programs"
wine "$installer" /S
[ -f "$install_dir/Velmorix.exe" ] || fail "no $install_dir/Velmorix.exe after the silent install"
[ -f "$install_dir/Uninstall.exe" ] || fail "no uninstaller"
for notice in LICENSE.txt LGPL-3.txt GPL-2.txt GPL-3.txt THIRD-PARTY-NOTICES.txt; do
  [ -f "$install_dir/$notice" ] || fail "no licence notice $notice beside the installed Velmorix.exe"
done
[ -f "$shortcut" ] || fail "no Start-menu shortcut $shortcut"
[ -s "$install_dir/$guide" ] || fail "no guide $guide beside the program"
[ -f "$guide_shortcut" ] || fail "no Start-menu link to the guide: $(ls "$(dirname "$guide_shortcut")")"
# A shell link keeps its target's path in UTF-16 or in the ANSI code page: read without NULs.
tr -d '\0' <"$guide_shortcut" | grep -aF "$guide" >/dev/null ||
  fail "the Start-menu link «${guide_link%.lnk}» does not lead to $guide"
wine reg query "$key" /v DisplayVersion 2>/dev/null | tr -d '\r' |
  grep "REG_SZ *${version//./\\.}\$" >/dev/null || fail "no uninstall entry with the version $version"
echo "ok  : installed for the current user in $user_dir\\Programs\\Velmorix, with shortcut, guide, its link and uninstall entry"

installed_exe="$user_dir\\Programs\\Velmorix\\Velmorix.exe"
wine "$version_check" "$installed_exe" >/dev/null || fail "the installed program's version block"
wine "$window_check" "$installed_exe" || fail "the installed program's windows"

# The uninstaller runs a copy of itself from the temporary folder and returns at once; it
# removes the folder first and the registry key last.
uninstall() {
  local dir=$1
  wine "$dir/Uninstall.exe" /S
  # shellcheck disable=SC2317 # called through wait_until
  removed() { [ ! -e "$dir" ] && ! has_key; }
  wait_until 30000 removed && return 0
  [ ! -e "$dir" ] || fail "the install folder is left: $(ls -A "$dir")"
  fail "the uninstall entry is left"
}

nothing_left() {
  [ ! -e "$shortcut" ] || fail "the shortcut is left"
  [ ! -e "$guide_shortcut" ] || fail "the guide's shortcut is left"
  local left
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
}

uninstall "$install_dir"
nothing_left
[ -d "$programs" ] || fail "the uninstaller removed the shared $user_dir\\Programs"
echo "ok  : the silent uninstall leaves no file, shortcut or registry entry, and keeps $user_dir\\Programs"

# A folder of the user's choosing (/D=, the last argument, unquoted even with blanks: cmd
# hands the command line over as it is), then a reinstall that names none.
wine cmd /c "$(winepath -w "$installer") /S /D=$chosen_win"
[ -f "$chosen/Velmorix.exe" ] || fail "no Velmorix.exe in the chosen folder $chosen_win"
wine "$installer" /S
[ ! -e "$install_dir" ] || fail "the reinstall went to the default folder, not to $chosen_win"
[ -f "$chosen/Velmorix.exe" ] || fail "no Velmorix.exe in $chosen_win after the reinstall"
# reg query writes in the console's code page; regedit exports UTF-16, as the registry holds it.
wine regedit /E "$(winepath -w "$state/uninstall-entry.reg")" "HKEY_CURRENT_USER\\${key#HKCU\\}" 2>/dev/null
iconv -f UTF-16LE -t UTF-8 "$state/uninstall-entry.reg" |
  grep -F "\"InstallLocation\"=\"${chosen_win//\\/\\\\}\"" >/dev/null ||
  fail "the uninstall entry does not point to $chosen_win"
echo "ok  : a reinstall goes into the folder chosen before, $chosen_win"
uninstall "$chosen"
nothing_left
echo "ok  : and its uninstall leaves nothing either"
