#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The README tells users how to type numbers in the words of the Russian manual page: its
# text between the two marker comments reads, word for word, as the page's section
# «ЧТО МОЖНО ВВОДИТЬ В ПОЛЕ» rendered by groff. Markdown's list dashes, emphasis and code
# marks and roff's bullets are no words; line breaks and runs of blanks count as one.
# Usage: readme_agrees_test.sh README.md velmorix.ru.1.in GROFF WORK_DIR
set -euo pipefail
readme=$1 page=$2 groff=$3 work=$4
section='ЧТО МОЖНО ВВОДИТЬ В ПОЛЕ'
mkdir -p "$work"

# One word a line.
words() { tr -s '[:space:]' '\n' | sed '/^$/d'; }

# The page as man shows it on Linux, on lines long enough that nothing is broken or
# hyphenated, from the section's heading to the next one.
sed 's/@[A-Z_]*@/0/g' "$page" | "$groff" -K utf-8 -man -Tutf8 -P-cbou -rLL=10000n |
  awk -v heading="$section" '$0 == heading { inside = 1; next } inside && /^[^ ]/ { exit } inside' |
  sed 's/•//g' | words >"$work/page.words"

awk '/^<!-- end of the text shared with the manual page -->/ { exit }
     inside && !comment { print }
     /^<!-- The same text as the section/ { inside = 1; comment = 1 }
     comment && /-->/ { comment = 0 }' "$readme" |
  sed -E 's/^- //; s/[`*]//g' | words >"$work/readme.words"

[ -s "$work/page.words" ] || { echo "FAIL: no section «$section» in $page"; exit 1; }
[ -s "$work/readme.words" ] || { echo "FAIL: no text between the marker comments in $readme"; exit 1; }
if ! diff -u --label "man page" --label README "$work/page.words" "$work/readme.words"; then
  echo "FAIL: the README's «Как вводить числа» and the manual page's «$section» differ (above, one word a line)"
  exit 1
fi
echo "the README and the manual page agree, $(wc -l <"$work/page.words") words"
