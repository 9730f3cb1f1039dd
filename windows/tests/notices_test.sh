#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The portable zip carries the licence notices beside Velmorix.exe, and the notice file
# names every library linked into the exe. Builds the zip with CPack into a folder of this
# test's own, then checks:
# - LICENSE.txt is the program's LICENSE, and LGPL-3.txt, GPL-2.txt and GPL-3.txt are
#   Debian's texts of those licences (line ends aside);
# - for each library of windows/notices/libraries.txt whose symbol is in the exe (read from
#   the unstripped exe the zip's one was stripped from), THIRD-PARTY-NOTICES.txt has an
#   entry of that name: the exe's symbols decide, not how the notice file was made;
# - every entry gives version, licence, copyright and source, and the notice holds nothing
#   that only a Debian system would have (its paths), no documentation licence and no file
#   list.
# Usage: notices_test.sh BUILD_DIR VERSION Velmorix.exe NM LICENSE
set -euo pipefail
build=$1 version=$2 exe=$3 nm=$4 license=$5

# shellcheck source=test_support/session.sh
source "$(dirname "$0")/../../test_support/session.sh"

packages=$build/notices-test
rm -rf "$packages"
(cd "$build" && cpack -G ZIP -B "$packages" >/dev/null)
zip=$packages/Velmorix-$version-win64.zip
[ -f "$zip" ] || fail "no $zip: $(ls "$packages")"
unpacked=$packages/unpacked
unzip -q "$zip" -d "$unpacked"
for file in Velmorix.exe LICENSE.txt LGPL-3.txt GPL-2.txt GPL-3.txt THIRD-PARTY-NOTICES.txt; do
  [ -f "$unpacked/$file" ] || fail "$file is not beside Velmorix.exe in the zip: $(ls "$unpacked")"
done
same_text() { cmp -s <(tr -d '\r' <"$1") "$2" || fail "$(basename "$1") in the zip is not $2"; }
same_text "$unpacked/LICENSE.txt" "$license"
for text in LGPL-3 GPL-2 GPL-3; do
  same_text "$unpacked/$text.txt" "/usr/share/common-licenses/$text"
done
echo "ok  : the zip carries LICENSE.txt, LGPL-3.txt, GPL-2.txt, GPL-3.txt and THIRD-PARTY-NOTICES.txt"

notice=$(tr -d '\r' <"$unpacked/THIRD-PARTY-NOTICES.txt")
symbols=$("$nm" "$exe" | awk '{ print $NF }' | sort -u)
# The libraries that can be linked in and a symbol only each brings: the list the notice
# is written from. Each whose symbol is in the exe has an entry: its name, alone or with
# its version, underlined.
list=$(dirname "$0")/../notices/libraries.txt
headings=$(awk '/^-+$/ { print previous } { previous = $0 }' <<<"$notice")
found=() missing=()
while IFS='|' read -r library symbol _; do
  grep -E "$symbol" <<<"$symbols" >/dev/null || continue
  found+=("$library")
  awk -v name="$library" '$0 == name || (index($0, name " ") == 1 &&
    substr($0, length(name) + 2) !~ / /) { hit = 1 } END { exit !hit }' <<<"$headings" ||
    missing+=("$library")
done < <(grep -v '^#' "$list")
for library in Qt "GNU MP (GMP)" "GNU MPFR"; do
  [[ " ${found[*]} " == *" $library "* ]] || fail "no symbol of $library in $exe: is it stripped?"
done
[ ${#missing[@]} = 0 ] ||
  fail "linked into Velmorix.exe, but without an entry in THIRD-PARTY-NOTICES.txt: ${missing[*]}"
echo "ok  : THIRD-PARTY-NOTICES.txt has an entry for each library found in the exe: ${found[*]}"

# Each entry says what a reader needs: its version, licence, holders and exact source.
incomplete=$(awk '
  function check() { if (name != "" && fields != 4) print name }
  /^Licence texts$/ { check(); exit }
  /^(-+|=+)$/ { check(); name = (previous ~ /^[^ ]/ && $0 ~ /^-/) ? previous : ""; fields = 0 }
  /^  \* / { check(); name = substr($0, 5); fields = 0 }
  name != "" && /^ +(Version|Licence|Copyright|Source): / { fields++ }
  { previous = $0 }
  ' <<<"$notice")
[ -z "$incomplete" ] ||
  fail "entries without all of Version, Licence, Copyright and Source: $(paste -sd, <<<"$incomplete")"
# What is no use to a reader on Windows: paths of a Debian system, documentation licences of
# what is not shipped, lists of source files.
for unwanted in 'On Debian systems' '/usr/share/' 'Free Documentation License' '^ *Files: '; do
  ! grep -E "$unwanted" <<<"$notice" >/dev/null ||
    fail "THIRD-PARTY-NOTICES.txt has «$(grep -m1 -E "$unwanted" <<<"$notice")»"
done
echo "ok  : every entry has its version, licence, copyright and source; no Debian paths, no documentation licences, no file lists"
