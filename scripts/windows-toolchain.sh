#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the libraries of the Windows program (static Qt, GMP, MPFR, GoogleTest) for
# x86_64-w64-mingw32 from Debian's source packages, once per machine, into a cache folder
# named by their versions. Later runs find the folder and reuse it.
# Usage: scripts/windows-toolchain.sh build|prefix|cached
#   build   builds what is missing and prints the folder
#   prefix  prints the folder without building
#   cached  exits 0 when the folder is complete
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
triplet=x86_64-w64-mingw32
cache_root=${XDG_CACHE_HOME:-$HOME/.cache}/velmorix

# The version apt would fetch for a source package, without its epoch.
source_version() {
  apt-get source --print-uris -qq "$1" | awk '/\.dsc /{print $2}' | sed -E 's/^[^_]+_//; s/\.dsc$//'
}

qt_ver=$(source_version qt6-base)
gmp_ver=$(source_version gmp)
mpfr_ver=$(source_version mpfr4)
gtest_ver=$(source_version googletest)
for v in "$qt_ver" "$gmp_ver" "$mpfr_ver" "$gtest_ver"; do
  [ -n "$v" ] || { echo "no deb-src entry for a package; enable deb-src in the apt sources" >&2; exit 1; }
done
prefix=$cache_root/mingw-qt$qt_ver-gmp$gmp_ver-mpfr$mpfr_ver-gtest$gtest_ver

case "${1:-build}" in
  prefix) echo "$prefix"; exit 0 ;;
  cached) [ -f "$prefix/.complete" ]; exit ;;
  build) ;;
  *) echo "usage: $0 build|prefix|cached" >&2; exit 2 ;;
esac

if [ -f "$prefix/.complete" ]; then
  echo "Windows toolchain: reusing $prefix" >&2
  echo "$prefix"
  exit 0
fi

jobs=$(nproc)
work=$prefix.work
mkdir -p "$work" "$prefix"
toolchain_file=$repo/cmake/mingw-w64-x86_64.cmake
started=$(date +%s)

# apt verifies the signed source index and the checksums of each file it fetches.
fetch() {
  local pkg=$1 dir
  dir=$(find "$work" -maxdepth 1 -type d -name "$2-*" | head -n1)
  if [ -z "$dir" ]; then
    (cd "$work" && apt-get source -qq "$pkg" >&2)
    dir=$(find "$work" -maxdepth 1 -type d -name "$2-*" | head -n1)
  fi
  echo "$dir"
}

step_done() { [ -f "$work/$1.done" ]; }
mark_done() { touch "$work/$1.done"; echo "Windows toolchain: $1 done after $(($(date +%s) - started)) s" >&2; }

if ! step_done gmp; then
  src=$(fetch gmp gmp)
  # Debian's tarball leaves out the manual, but configure still lists its Makefile. With
  # --enable-fat, GMP picks the fastest code for the processor it runs on, as Debian's does.
  if [ ! -f "$src/doc/Makefile.in" ]; then
    mkdir -p "$src/doc"
    printf 'all install install-strip uninstall check installcheck clean distclean mostlyclean maintainer-clean:\n\t@:\n' \
      >"$src/doc/Makefile.in"
  fi
  rm -rf "$work/build-gmp" && mkdir -p "$work/build-gmp"
  (cd "$work/build-gmp" &&
    "$src/configure" --host=$triplet --prefix="$prefix" --enable-static --disable-shared --enable-cxx --enable-fat \
      CC=$triplet-gcc-posix CXX=$triplet-g++-posix >&2 &&
    make -j"$jobs" >&2 && make install >&2)
  mark_done gmp
fi

if ! step_done mpfr; then
  src=$(fetch mpfr4 mpfr4)
  rm -rf "$work/build-mpfr" && mkdir -p "$work/build-mpfr"
  (cd "$work/build-mpfr" &&
    "$src/configure" --host=$triplet --prefix="$prefix" --enable-static --disable-shared \
      --with-gmp="$prefix" CC=$triplet-gcc-posix >&2 &&
    make -j"$jobs" >&2 && make install >&2)
  mark_done mpfr
fi

if ! step_done googletest; then
  src=$(fetch googletest googletest)
  cmake -S "$src" -B "$work/build-googletest" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain_file" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF \
    -DBUILD_GMOCK=ON >&2
  cmake --build "$work/build-googletest" -j"$jobs" >&2
  cmake --install "$work/build-googletest" >&2
  mark_done googletest
fi

if ! step_done qt; then
  src=$(fetch qt6-base qt6-base)
  # Only Core, Gui, Widgets and Test. Debian's tarball has no wintab.h, so no tablet events;
  # the Windows platform plugin needs OpenGL, loaded at run time. Moc, rcc and uic come from
  # Debian's own Qt 6 on the build machine.
  cmake -S "$src" -B "$work/build-qt" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain_file" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
    -DFEATURE_static_runtime=ON -DFEATURE_tabletevent=OFF -DFEATURE_opengl_dynamic=ON \
    -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_concurrent=OFF \
    -DFEATURE_xml=OFF -DFEATURE_printsupport=OFF -DFEATURE_vulkan=OFF \
    -DFEATURE_freetype=OFF -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF \
    -DFEATURE_icu=OFF -DFEATURE_zstd=OFF -DFEATURE_glib=OFF \
    -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_pcre2=OFF \
    -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_doubleconversion=OFF >&2
  cmake --build "$work/build-qt" -j"$jobs" >&2
  cmake --install "$work/build-qt" >&2
  mark_done qt
fi

rm -rf "$work"
touch "$prefix/.complete"
echo "Windows toolchain: built $prefix in $(($(date +%s) - started)) s" >&2
echo "$prefix"
