#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the MSI into a folder of this test's own, at the build's version and at a higher
# one, and the first once more in another time zone, under another umask and with the clock
# moved on (faketime), which must give the same bytes. Then, in the Wine session (a
# per-machine install, as an administrator's):
# - on a prefix set to Windows 7 (winecfg, which sets the build number the MSI reads), the
#   MSI refuses: interactive with the Russian message that names Windows 10, silent with
#   1603; nothing installed;
# - on Windows 10: installs silently into Program Files with exactly the files of the
#   install tree, the Start-menu shortcut and an uninstall entry with version, publisher and
#   icon; starts the installed program and checks its window;
# - the higher version replaces it: one entry left, with the higher version;
# - the lower version is then refused, interactive with its Russian message, silent with
#   1603, and the higher one stays;
# - the silent uninstall leaves no file, shortcut or registry entry of the program.
# msiexec's exit codes are read whole, through cmd's %ERRORLEVEL%: Wine's own exit status
# gives them modulo 256.
# Usage: msi_test.sh BUILD_DIR SESSION_STATE VERSION CONFIGURED.wxs TEXTS.tsv PROGRAM.exe
#          WINDOW_CHECK.exe VERSION_BLOCK_CHECK.exe MESSAGE_BOX_CHECK.exe
set -euo pipefail
build=$1 state=$2 version=$3 wxs=$4 texts=$5 program=$6 window_check=$7 version_check=$8
message_box_check=$9
here=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=windows/wine/environment.sh
source "$here/wine/environment.sh" "$state"

# shellcheck source=test_support/session.sh
source "$(dirname "$0")/../../test_support/session.sh"

# The messages as the build wrote them; the boxes must show them whole.
text_of() { awk -F '\t' -v stand_in="$1" '$3 == stand_in { print $4 }' "$texts"; }
old_windows_text=$(text_of VELMORIX_TEXT_OLD_WINDOWS)
downgrade_text=$(text_of VELMORIX_TEXT_DOWNGRADE)
if [ -z "$old_windows_text" ] || [ -z "$downgrade_text" ]; then fail "no messages in $texts"; fi

# strip writes the time it runs into a Windows program's header, unless told a fixed one:
# the MSIs' files and the tree they are compared with get the same.
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(date +%s)}
work=$build/msi-test
rm -rf "$work"
mkdir -p "$work"
if [[ $version =~ ^([0-9]+\.[0-9]+)\.([0-9]+)$ ]]; then
  newer_version=${BASH_REMATCH[1]}.$((BASH_REMATCH[2] + 1))
else
  newer_version=$version.1
fi
msi=$work/Velmorix-$version-win64.msi
newer_msi=$work/Velmorix-$newer_version-win64.msi
bash "$here/msi/build_msi.sh" "$wxs" "$texts" "$build" "$version" "$program" "$msi"
bash "$here/msi/build_msi.sh" "$wxs" "$texts" "$build" "$newer_version" "$program" "$newer_msi"
echo "MSI $(basename "$msi"): $(stat -c %s "$msi") bytes"
again=$work/again/$(basename "$msi")
clock=()
if command -v faketime >/dev/null; then
  # The clock alone, not the times stat() reads off files (newer libfaketime moves those).
  clock=(env NO_FAKE_STAT=1 faketime -f +400d)
else
  echo "note: faketime missing (faketime): the MSI is built again at the same clock"
fi
(umask 002 && TZ=Pacific/Kiritimati "${clock[@]}" \
  bash "$here/msi/build_msi.sh" "$wxs" "$texts" "$build" "$version" "$program" "$again") >/dev/null
cmp "$msi" "$again" || fail "the same tree built again gives another MSI (msidiff shows how)"
echo "ok  : the same tree built again, elsewhere in time, gives the same MSI"
# The install tree the MSI is to carry, as CPack stages it for the NSIS installer.
cmake --install "$build" --prefix "$work/tree" --strip >/dev/null

property() { msiinfo export "$1" Property | tr -d '\r' | awk -F '\t' -v name="$2" '$1 == name { print $2 }'; }
product=$(property "$msi" ProductCode)
newer_product=$(property "$newer_msi" ProductCode)
upgrade_code=$(property "$msi" UpgradeCode)
[ "$product" != "$newer_product" ] || fail "both versions have the product code $product"
[ "$upgrade_code" = "$(property "$newer_msi" UpgradeCode)" ] || fail "the versions' upgrade codes differ"

# Windows Installer's registry keys name a GUID packed: each of its first three parts
# reversed, then each byte of the rest with its two digits swapped.
packed() {
  local hex=${1//[\{\}-]/} result i
  result=$(rev <<<"${hex:0:8}")$(rev <<<"${hex:8:4}")$(rev <<<"${hex:12:4}")
  for ((i = 16; i < 32; i += 2)); do result+=${hex:i+1:1}${hex:i:1}; done
  printf '%s' "$result"
}

# msiexec ARGUMENTS... -> its exit code, whole. Wine hands cmd the command as one argument,
# with any quotes inside escaped in a way cmd does not undo: the paths go unquoted.
msiexec_status() {
  local output
  output=$(wine cmd /v:on /c "msiexec $* & echo msiexec status !ERRORLEVEL!" 2>/dev/null | tr -d '\r') || true
  sed -n 's/^msiexec status \([0-9]*\)$/\1/p' <<<"$output" | grep . || fail "msiexec $* gave no exit code: $output"
}
windows_msi=$(winepath -w "$msi")
windows_newer_msi=$(winepath -w "$newer_msi")
[[ $windows_msi != *" "* ]] || fail "the build folder's path has a blank, which cmd would split: $windows_msi"

program_files=$(wine cmd /c 'echo %ProgramW6432%' 2>/dev/null | tr -d '\r')
install_dir=$(winepath -u "$program_files\\Velmorix")
installed_exe="$program_files\\Velmorix\\$program"
uninstall_root='HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Uninstall'

# The shortcut: Windows puts a per-machine one in the Start menu of all users, Wine in the
# user's; either counts, one of them must be there.
shortcuts() {
  find "$WINEPREFIX/drive_c/users" "$WINEPREFIX/drive_c/ProgramData" -path '*/Temp' -prune -o \
    -ipath '*/Start Menu/Programs/Velmorix.lnk' -print
}
# The uninstall entries of the program: KEY<TAB>VALUE<TAB>DATA lines, from regedit's export
# (UTF-16, as the registry holds it; reg query writes in the console's code page).
uninstall_entries() {
  wine regedit /E "$(winepath -w "$work/uninstall.reg")" "$uninstall_root" 2>/dev/null
  iconv -f UTF-16LE -t UTF-8 "$work/uninstall.reg" | tr -d '\r' | awk '
    /^\[/ { key = $0; next }
    match($0, /^"[^"]*"=/) { print key "\t" substr($0, 2, RLENGTH - 3) "\t" substr($0, RLENGTH + 1) }'
}
entry_keys() { uninstall_entries | awk -F '\t' '$2 == "DisplayName" && $3 == "\"Velmorix\"" { print $1 }'; }
entry_value() { uninstall_entries | awk -F '\t' -v key="$1" -v name="$2" '$1 == key && $2 == name { print $3 }'; }

product_icon() {
  local key
  key="HKEY_LOCAL_MACHINE\\Software\\Classes\\Installer\\Products\\$(packed "$1")"
  wine regedit /E "$(winepath -w "$work/product.reg")" "$key" 2>/dev/null || return 0
  iconv -f UTF-16LE -t UTF-8 "$work/product.reg" | tr -d '\r' |
    sed -n 's/^"ProductIcon"="\(.*\)"$/\1/p' | sed 's/\\\\/\\/g'
}
nothing_installed() {
  [ ! -e "$install_dir" ] || fail "$1: $install_dir exists"
  [ -z "$(shortcuts)" ] || fail "$1: the shortcut exists: $(shortcuts)"
  [ -z "$(entry_keys)" ] || fail "$1: an uninstall entry exists"
}
# The installed files are the install tree's, each the same.
same_files_as_tree() {
  diff -r "$work/tree" "$install_dir" >"$work/diff.txt" || fail "$1: the installed files differ from the install tree: $(head -n5 "$work/diff.txt")"
}
# One uninstall entry, of VERSION and PRODUCT, with publisher, and the product's icon there.
one_entry() {
  local want_version=$1 want_product=$2 keys icon
  keys=$(entry_keys)
  if [ -z "$keys" ] || [ "$(wc -l <<<"$keys")" != 1 ]; then fail "not one uninstall entry but: ${keys:-none}"; fi
  [[ $keys == *"\\$want_product]" ]] || fail "the uninstall entry $keys is not of $want_product"
  [ "$(entry_value "$keys" DisplayVersion)" = "\"$want_version\"" ] ||
    fail "the entry's version is $(entry_value "$keys" DisplayVersion), not $want_version"
  [ "$(entry_value "$keys" Publisher)" = '"Velmorix developers"' ] || fail "the entry names no publisher"
  # Programs and Features shows an MSI product with the icon the product registers
  # (ARPPRODUCTICON, kept in the Installer folder), not with a DisplayIcon.
  icon=$(product_icon "$want_product")
  if [ -z "$icon" ] || [ ! -s "$(winepath -u "$icon")" ]; then fail "the product's icon '$icon' is not there"; fi
}

set_windows() { wine winecfg -v "$1" >/dev/null 2>&1; }
session_at_exit() { set_windows win10; }

# Windows 7: refused, and nothing installed.
set_windows win7
wine "$message_box_check" 'C:\windows\system32\msiexec.exe' "$old_windows_text" 1603 /i "$windows_msi" ||
  fail "the MSI on Windows 7, interactive"
status=$(msiexec_status /i "$windows_msi" /qn)
[ "$status" = 1603 ] || fail "the silent install on Windows 7 ends with $status, not 1603"
nothing_installed "after the refusals on Windows 7"
echo "ok  : on Windows 7 the MSI refuses, with the Russian message and silently (1603), and installs nothing"
set_windows win10

status=$(msiexec_status /i "$windows_msi" /qn)
[ "$status" = 0 ] || fail "the silent install ends with $status"
same_files_as_tree "after the install"
shortcut=$(shortcuts)
[ -n "$shortcut" ] || fail "no Start-menu shortcut"
one_entry "$version" "$product"
echo "ok  : installed for all users in $program_files\\Velmorix, with the install tree's $(find "$work/tree" -type f | wc -l) files, shortcut ${shortcut#"$WINEPREFIX"/} and uninstall entry with icon"
wine "$version_check" "$installed_exe" >/dev/null || fail "the installed program's version block"
wine "$window_check" "$installed_exe" || fail "the installed program's windows"

status=$(msiexec_status /i "$windows_newer_msi" /qn)
[ "$status" = 0 ] || fail "the upgrade to $newer_version ends with $status"
same_files_as_tree "after the upgrade"
one_entry "$newer_version" "$newer_product"
echo "ok  : $newer_version replaces $version: one uninstall entry left, of $newer_version"

wine "$message_box_check" 'C:\windows\system32\msiexec.exe' "$downgrade_text" 1603 /i "$windows_msi" ||
  fail "the older MSI over the newer, interactive"
status=$(msiexec_status /i "$windows_msi" /qn)
[ "$status" = 1603 ] || fail "the silent downgrade ends with $status, not 1603"
same_files_as_tree "after the refused downgrade"
one_entry "$newer_version" "$newer_product"
echo "ok  : $version over $newer_version is refused, with the Russian message and silently (1603); $newer_version stays"

status=$(msiexec_status /x "$windows_newer_msi" /qn)
[ "$status" = 0 ] || fail "the silent uninstall ends with $status"
nothing_installed "after the uninstall"
left=$(find "$WINEPREFIX/drive_c" -path '*/Temp' -prune -o -iname '*velmorix*' -print)
[ -z "$left" ] || fail "files left: $left"
for code in "$product" "$newer_product" "$upgrade_code"; do
  [ -z "$(find "$WINEPREFIX/drive_c/windows/Installer" -iname "*$code*")" ] || fail "the package cache of $code is left"
done
for hive in HKEY_CURRENT_USER HKEY_LOCAL_MACHINE; do
  wine regedit /E "$(winepath -w "$work/registry-$hive.reg")" "$hive" 2>/dev/null
  # The whole export is read: a grep that stopped early would end iconv with SIGPIPE, and
  # pipefail would make a match look like none.
  left=$(iconv -f UTF-16LE -t UTF-8 "$work/registry-$hive.reg" |
    grep -i -e velmorix -e "${product//[\{\}]/}" -e "${newer_product//[\{\}]/}" -e "${upgrade_code//[\{\}]/}" \
      -e "$(packed "$product")" -e "$(packed "$newer_product")" -e "$(packed "$upgrade_code")" || true)
  [ -z "$left" ] || fail "registry keys or values of the program are left in $hive: $(head -n3 <<<"$left")"
done
echo "ok  : the silent uninstall leaves no file, shortcut or registry entry"
