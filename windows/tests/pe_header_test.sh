#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Reads Velmorix.exe's PE header and symbols on the build machine (binutils-mingw-w64):
# - DllCharacteristics keep DYNAMIC_BASE, HIGH_ENTROPY_VA and NX_COMPAT (ASLR, also above
#   4 GiB, and no code run from data);
# - the stack protector's check (libssp's __stack_chk_fail) is linked in, which only code
#   built with it calls. The fortified functions (__*_chk) linked in are shown, not required:
#   MinGW fortifies only memory and string calls whose buffer size the compiler knows, and
#   the program makes none (it has no printf family checks, unlike glibc);
# - the header's time stamp is SOURCE_DATE_EPOCH, not the time of the link.
# Usage: pe_header_test.sh OBJDUMP NM EXE SOURCE_DATE_EPOCH
set -euo pipefail
objdump=$1 nm=$2 exe=$3 epoch=$4
failed=0
fail() {
  echo "FAIL: $*" >&2
  failed=1
}

header=$("$objdump" -p "$exe")
grep -E '^(Time/Date|DllCharacteristics)' <<<"$header"
characteristics=$(sed -n '/^DllCharacteristics/,/^[A-Z]/p' <<<"$header")
for flag in DYNAMIC_BASE HIGH_ENTROPY_VA NX_COMPAT; do
  grep -w "$flag" <<<"$characteristics" >/dev/null || fail "DllCharacteristics lack $flag"
done

symbols=$("$nm" "$exe")
grep -E ' T __stack_chk_fail$' <<<"$symbols" >/dev/null ||
  fail "no stack protector: __stack_chk_fail is not linked in"
fortified=$(grep -E ' T __[a-z]+_chk$' <<<"$symbols" | grep -v __stack_chk_fail |
  awk '{ printf "%s ", $3 }' || true)
echo "fortified functions linked in: ${fortified:-none}"

# The COFF header follows the "PE\0\0" signature, whose offset is at 0x3c; the time stamp
# is its third field, 4 bytes at offset 8 from the signature (little-endian).
read_le32() { od -A n -t u4 --endian=little -j "$2" -N 4 "$1" | tr -d ' '; }
signature=$(read_le32 "$exe" 60)
stamp=$(read_le32 "$exe" $((signature + 8)))
echo "PE time stamp: $stamp, SOURCE_DATE_EPOCH: $epoch"
[ "$stamp" = "$epoch" ] || fail "the PE time stamp is $stamp, not SOURCE_DATE_EPOCH $epoch"
exit "$failed"
