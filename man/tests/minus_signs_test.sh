#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# In a formula a minus is the minus sign − (U+2212, \(mi in roff); what one types into a
# field keeps the hyphen-minus - of the keyboard. Checked in the text a reader gets: the
# manual pages as man shows them (read as UTF-8 whatever the locale) and the Windows guide.
# Usage: minus_signs_test.sh GROFF WORK_DIR english|russian|guide FILE
set -euo pipefail
groff=$1 work=$2 kind=$3 file=$4
mkdir -p "$work"
text=$work/$kind.txt
case $kind in
  english | russian)
    sed 's/@[A-Z_]*@/0/g' "$file" | "$groff" -K utf-8 -man -Tutf8 -P-cbou -rLL=10000n >"$text" ;;
  guide) sed '1s/^\xEF\xBB\xBF//; s/\r$//' "$file" >"$text" ;;
  *) echo "FAIL: no such text: $kind"; exit 2 ;;
esac

failed=0
fail() { echo "FAIL: $kind: $*"; failed=1; }

# name | what the text must hold
rows=(
  "the root with minus the root of D|−√D"
  "the discriminant|D = b·b − 4·a·c"
  "the root of the linear equation|−c/b"
  "the example whose coefficients are 1 and −1|x² − x − 2 = 0"
  "a typed exponent keeps the hyphen-minus|1,5e-3"
  "typed coefficients keep the hyphen-minus|1, -1"
)
for row in "${rows[@]}"; do
  name=${row%%|*} want=${row#*|}
  grep -F -- "$want" "$text" >/dev/null || fail "$name: no «$want»"
done
# A hyphen between blanks in a formula, or before a root sign, is a minus set wrong. The
# line under NAME keeps man's own \- (whatis reads it), the hyphen-minus may be named.
lone=$(sed 's/ - (hyphen-minus)//' "$text" |
  grep -n -E -- '[A-Za-z0-9²·)] - [A-Za-z0-9√(]|-√' | grep -v -E '^[0-9]+: *velmorix - ' || true)
[ -z "$lone" ] || fail "a hyphen where a minus sign belongs: $lone"
# A hyphen (U+2010) never stands for a minus; these lines are too long to be hyphenated.
hyphen=$(grep -n -- '‐' "$text" || true)
[ -z "$hyphen" ] || fail "the hyphen U+2010: $hyphen"

[ "$failed" = 0 ] || exit 1
echo "$kind: formulas have minus signs, typed texts the hyphen-minus (${#rows[@]} rows)"
