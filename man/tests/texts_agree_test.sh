#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Two texts that tell users the same thing do it in the same words: a part of one reads,
# word for word, as a part of the other. A part is one of
#   readme FILE            the README's text between its two marker comments;
#   man PAGE SECTION       a section of a manual page source as man shows it on Linux;
#   guide FILE SECTION     a section of the Windows guide as the build writes it.
# Markdown's list dashes, emphasis and code marks and the bullets of the page and the
# guide are no words; line breaks and runs of blanks count as one.
# Usage: texts_agree_test.sh GROFF WORK_DIR PART PART
set -euo pipefail
groff=$1 work=$2
shift 2
mkdir -p "$work"

# One word a line.
words() { tr -s '[:space:]' '\n' | sed '/^$/d'; }

# The lines under the heading $1, up to the next heading (a line that starts at its left).
# It reads on to the end: a reader that left early would end the writer before it (groff,
# sed) with SIGPIPE, and pipefail would end this script with no word, now and then.
section() {
  awk -v heading="$1" '!done && $0 == heading { inside = 1; next }
                       inside && /^[^ ]/ { inside = 0; done = 1 } inside'
}

# part KIND FILE [SECTION] -> its words; sets $label, and $shift_by to the arguments it took.
part() {
  label="$1 ${2##*/}"
  case $1 in
    readme)
      shift_by=2
      awk '/^<!-- end of the text shared with the manual page -->/ { exit }
           inside && !comment { print }
           /^<!-- The same text as the section/ { inside = 1; comment = 1 }
           comment && /-->/ { comment = 0 }' "$2" |
        sed -E 's/^- //; s/[`*]//g' | words
      ;;
    man)
      shift_by=3 label+=" «$3»"
      # On lines long enough that nothing is broken or hyphenated; the page read as
      # UTF-8 whatever the locale.
      sed 's/@[A-Z_]*@/0/g' "$2" | "$groff" -K utf-8 -man -Tutf8 -P-cbou -rLL=10000n |
        section "$3" | sed 's/•//g' | words
      ;;
    guide)
      shift_by=3 label+=" «$3»"
      sed '1s/^\xEF\xBB\xBF//; s/\r$//' "$2" | section "$3" | sed 's/•//g' | words
      ;;
    *)
      echo "FAIL: no such kind of text: $1" >&2
      exit 2
      ;;
  esac
}

part "$@" >"$work/first.words"
first=$label
shift "$shift_by"
part "$@" >"$work/second.words"
second=$label

[ -s "$work/first.words" ] || { echo "FAIL: nothing in $first"; exit 1; }
[ -s "$work/second.words" ] || { echo "FAIL: nothing in $second"; exit 1; }
if ! diff -u --label "$first" --label "$second" "$work/first.words" "$work/second.words"; then
  echo "FAIL: $first and $second differ (above, one word a line)"
  exit 1
fi
echo "$first and $second agree, $(wc -l <"$work/first.words") words"
