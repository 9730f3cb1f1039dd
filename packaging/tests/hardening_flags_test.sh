#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# VELMORIX_DEBIAN_HARDENING beside a caller that has flags of its own, as dh has: the
# caller's DEB_BUILD_MAINT_OPTIONS have their way over hardening=+all, and a flag the
# caller's CXXFLAGS or LDFLAGS give already is not given twice. Each row configures a small
# project that includes the module, and reads the flags it ends up with.
# Usage: hardening_flags_test.sh CMAKE MODULE_DIR
set -euo pipefail
cmake=$1 module_dir=$2
work=$(mktemp -d /tmp/velmorix-hardening.XXXXXX)
trap 'rm -rf "$work"' EXIT
cat >"$work/CMakeLists.txt" <<PROJECT
cmake_minimum_required(VERSION 3.25)
project(hardening_probe LANGUAGES CXX)
include($module_dir/VelmorixHardening.cmake)
get_directory_property(compile_options COMPILE_OPTIONS)
get_directory_property(link_options LINK_OPTIONS)
string(REPLACE ";" " " compile_options "\${compile_options}")
string(REPLACE ";" " " link_options "\${link_options}")
file(WRITE \${CMAKE_BINARY_DIR}/compile "\${CMAKE_CXX_FLAGS} \${compile_options}")
file(WRITE \${CMAKE_BINARY_DIR}/link "\${CMAKE_EXE_LINKER_FLAGS} \${link_options}")
PROJECT

# What dh passes: dpkg-buildflags' own flags, CPPFLAGS among the compiler's.
dh_cxxflags="$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get CXXFLAGS) $(
  DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get CPPFLAGS)"
dh_ldflags=$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get LDFLAGS)

failed=0
fail() { echo "FAIL ($row): $*"; failed=1; }
has() { [[ " $(cat "$build/$1") " == *" $2 "* ]]; }
# row NAME VARIABLE=VALUE...: configures with only these of the caller's variables.
row() {
  row=$1
  shift
  build=$work/build-$((++rows))
  if ! env -u CXXFLAGS -u LDFLAGS -u CPPFLAGS -u DEB_BUILD_MAINT_OPTIONS "$@" \
    "$cmake" -S "$work" -B "$build" -DVELMORIX_DEBIAN_HARDENING=ON >"$build.log" 2>&1; then
    fail "configure failed: $(tail -n 20 "$build.log")"
    return 1
  fi
  local twice
  twice=$(for flags in compile link; do
    tr -s ' ' '\n' <"$build/$flags" | sed '/^$/d' | sort | uniq -d
  done | tr '\n' ' ')
  [ -z "$twice" ] || fail "given twice: $twice"
}
rows=0

row "nothing from the caller"
has compile -D_FORTIFY_SOURCE=2 || fail "no fortify: $(cat "$build/compile")"
has compile -fstack-protector-strong || fail "no stack protector: $(cat "$build/compile")"
has compile -fstack-clash-protection || fail "no stack clash protection: $(cat "$build/compile")"
has link -Wl,-z,now || fail "no immediate binding: $(cat "$build/link")"

row "the caller turns fortify off" DEB_BUILD_MAINT_OPTIONS="noautodbgsym hardening=-fortify"
! grep -q -- -D_FORTIFY_SOURCE "$build/compile" || fail "fortified all the same: $(cat "$build/compile")"
has link -Wl,-z,now || fail "the other features went with it: $(cat "$build/link")"

row "the caller turns all hardening off" DEB_BUILD_MAINT_OPTIONS=hardening=-all
for flag in -D_FORTIFY_SOURCE=2 -fstack-protector-strong -fstack-clash-protection -fcf-protection; do
  ! has compile "$flag" || fail "$flag all the same: $(cat "$build/compile")"
done
! has link -Wl,-z,now || fail "immediate binding all the same: $(cat "$build/link")"

row "dh's flags in CXXFLAGS and LDFLAGS" DEB_BUILD_MAINT_OPTIONS=hardening=+all \
  CXXFLAGS="$dh_cxxflags" LDFLAGS="$dh_ldflags"
has compile -D_FORTIFY_SOURCE=2 || fail "no fortify: $(cat "$build/compile")"
has link -Wl,-z,now || fail "no immediate binding: $(cat "$build/link")"

row "the caller's own fortify level" CXXFLAGS="-O2 -D_FORTIFY_SOURCE=3"
! has compile -D_FORTIFY_SOURCE=2 || fail "a second fortify level: $(cat "$build/compile")"

[ $failed -eq 0 ] && echo "ok: $rows rows"
exit $failed
