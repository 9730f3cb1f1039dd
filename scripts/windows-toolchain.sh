#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the libraries of the Windows program (static Qt, GMP, MPFR, GoogleTest) for
# x86_64-w64-mingw32 from the Debian source packages pinned for this release in
# scripts/windows-toolchain.lock. Each library goes to a folder of its own, named by a key
# of everything that shapes it: its pinned source, its build steps and flags, the toolchain
# file, the MinGW compiler and C run time, and for Qt the build machine's Qt (moc, rcc, uic).
# A change to any of these builds that library again, and MPFR again after GMP; nothing else.
# Usage: scripts/windows-toolchain.sh build|prefix|cached|lock
#   build   builds what is missing, then prints the prefix
#   prefix  prints the prefix: the four folders, separated by ";" (a CMAKE_PREFIX_PATH)
#   cached  exits 0 when all four folders are complete
#   lock    prints the lock lines for what this release's archive offers now
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
triplet=x86_64-w64-mingw32
toolchain_file=$repo/cmake/mingw-w64-x86_64.cmake
lock_file=$repo/scripts/windows-toolchain.lock
cache_root=${XDG_CACHE_HOME:-$HOME/.cache}/velmorix/windows
work=$cache_root/work
libraries=(gmp mpfr googletest qt)
declare -A package=([gmp]=gmp [mpfr]=mpfr4 [googletest]=googletest [qt]=qt6-base)
# shellcheck disable=SC1091
release=$(. /etc/os-release && echo "${VERSION_CODENAME:-unknown}")

fail() {
  echo "Windows toolchain: $*" >&2
  TIMEFORMAT='' # no "took" line for a library that failed
  exit 1
}

# The newest version of a source package in apt's index, with its epoch.
offered_version() {
  local best='' v
  for v in $(apt-cache showsrc --only-source "$1" 2>/dev/null | awk '/^Version:/{print $2}'); do
    if [ -z "$best" ] || dpkg --compare-versions "$v" gt "$best"; then best=$v; fi
  done
  echo "$best"
}

if [ "${1:-}" = lock ]; then
  for lib in "${libraries[@]}"; do
    v=$(offered_version "${package[$lib]}")
    [ -n "$v" ] || fail "apt knows no source package ${package[$lib]}; are the deb-src entries on?"
    echo "$release ${package[$lib]}=$v"
  done
  exit 0
fi

# The pinned version and source kind (debian or upstream) of each library, for this release.
declare -A version kind
for lib in "${libraries[@]}"; do
  read -r v k < <(awk -v r="$release" -v p="${package[$lib]}=" \
    '$1 == r && index($2, p) == 1 { print substr($2, length(p) + 1), ($3 == "" ? "debian" : $3) }' \
    "$lock_file") || true
  [ -n "${v:-}" ] ||
    fail "no ${package[$lib]} pinned for Debian '$release' in $lock_file" \
      "(scripts/windows-toolchain.sh lock prints the lines for this release)"
  case $k in debian | upstream) ;; *) fail "unknown source kind '$k' for ${package[$lib]} in $lock_file" ;; esac
  version[$lib]=$v
  kind[$lib]=$k
  v=''
done

# --- How each library is built. Each function's text is part of its library's key, so a
# changed flag builds that library again. They run in the library's empty build folder,
# with $src (the unpacked source), $dir (the folder to install to) and $jobs.

build_gmp() {
  # Debian's tarball leaves out the manual, but configure still lists its Makefile. With
  # --enable-fat, GMP picks the fastest code for the processor it runs on, as Debian's does.
  if [ ! -f "$src/doc/Makefile.in" ]; then
    mkdir -p "$src/doc"
    printf 'all install install-strip uninstall check installcheck clean distclean mostlyclean maintainer-clean:\n\t@:\n' \
      >"$src/doc/Makefile.in"
  fi
  stage configure "$src/configure" --host=$triplet --prefix="$dir" --enable-static --disable-shared \
    --enable-cxx --enable-fat CC=$triplet-gcc-posix CXX=$triplet-g++-posix
  stage build make -j"$jobs"
  stage install make install
}

build_mpfr() {
  stage configure "$src/configure" --host=$triplet --prefix="$dir" --enable-static --disable-shared \
    --with-gmp="${folder[gmp]}" CC=$triplet-gcc-posix
  stage build make -j"$jobs"
  stage install make install
}

build_googletest() {
  stage configure cmake -S "$src" -B . -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain_file" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$dir" -DBUILD_SHARED_LIBS=OFF \
    -DBUILD_GMOCK=ON
  stage build cmake --build . -j"$jobs"
  stage install cmake --install .
}

build_qt() {
  # Only Core, Gui, Widgets and Test, drawn by the raster engine: no OpenGL, and no Direct2D
  # platform plugin (the program links the Windows one). Fonts come from GDI's font
  # database, as Qt 6.4 does by default: the DirectWrite one, Qt 6.8's default, has no
  # bitmap faces such as the layouts' MS Sans Serif. Debian's tarball has no wintab.h, so
  # no tablet events. Moc, rcc and uic come from Debian's own Qt 6 on the build machine.
  stage configure cmake -S "$src" -B . -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain_file" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$dir" -DBUILD_SHARED_LIBS=OFF \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
    -DFEATURE_static_runtime=ON -DFEATURE_tabletevent=OFF \
    -DINPUT_opengl=no -DFEATURE_direct2d1_1=OFF -DFEATURE_directwrite3=OFF \
    -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_concurrent=OFF \
    -DFEATURE_xml=OFF -DFEATURE_printsupport=OFF -DFEATURE_vulkan=OFF \
    -DFEATURE_freetype=OFF -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF \
    -DFEATURE_icu=OFF -DFEATURE_zstd=OFF -DFEATURE_glib=OFF \
    -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_pcre2=OFF \
    -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_doubleconversion=OFF
  stage build cmake --build . -j"$jobs"
  stage install cmake --install .
}

# --- The keys.

# What every library shares: the toolchain file and the MinGW compiler, binutils and C run time.
machine_key() {
  echo "toolchain-file $(sha256sum <"$toolchain_file")"
  echo "compilers $($triplet-gcc-posix -dumpfullversion 2>&1) $($triplet-g++-posix -dumpfullversion 2>&1)"
  dpkg-query -W -f='${Package} ${Version}\n' gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix \
    mingw-w64-x86-64-dev binutils-mingw-w64-x86-64 2>&1
}

declare -A folder key
machine=$(machine_key)
for lib in "${libraries[@]}"; do
  key[$lib]=$(
    echo "source ${package[$lib]}=${version[$lib]} ${kind[$lib]}"
    declare -f "build_$lib"
    echo "$machine"
    case $lib in
      mpfr) echo "gmp ${folder[gmp]##*/}" ;;
      googletest) cmake --version 2>&1 | head -n1 ;;
      qt)
        cmake --version 2>&1 | head -n1
        dpkg-query -W -f='${Package} ${Version}\n' qt6-base-dev qt6-base-dev-tools 2>&1
        ;;
    esac
  )
  v=${version[$lib]}
  folder[$lib]=$cache_root/$lib-${v#*:}-$(sha256sum <<<"${key[$lib]}" | cut -c1-16)
done
prefix="${folder[gmp]};${folder[mpfr]};${folder[googletest]};${folder[qt]}"

complete() { [ -f "${folder[$1]}/.complete" ]; }
all_complete() {
  local lib
  for lib in "${libraries[@]}"; do complete "$lib" || return 1; done
}

case "${1:-build}" in
  prefix) echo "$prefix"; exit 0 ;;
  cached) all_complete; exit ;;
  build) ;;
  *) echo "usage: $0 build|prefix|cached|lock" >&2; exit 2 ;;
esac

# --- Building, one run at a time.

mkdir -p "$cache_root"
exec 9>"$cache_root/.lock"
if ! flock -n 9; then
  echo "Windows toolchain: waiting for another build in $cache_root" >&2
  flock 9
fi
jobs=$(nproc)

# Runs one stage of the current library's build, its output going to the library's log;
# a failure stops everything, naming the library, the stage and the log.
stage() {
  local name=$1
  shift
  if ! "$@" >>"$log" 2>&1; then
    tail -n 30 "$log" >&2
    fail "${package[$lib]} ${version[$lib]}: $name failed; the lines above end its log, $log"
  fi
}

# Unpacks the pinned source of the current library into $src. It is unpacked in a folder of
# its own and renamed when complete, so a folder of that name is always whole.
fetch() {
  local pkg=${package[$lib]} v=${version[$lib]} k=${kind[$lib]}
  local name=${pkg}_${v#*:}-$k uris unpacked
  src=$work/src/$name
  [ -d "$src" ] && return
  rm -rf "$work/src/${pkg}_"*
  local tmp=$src.partial
  mkdir -p "$tmp"
  # apt took these checksums from its source index, whose Release file it checked against
  # the archive's signing key.
  if ! uris=$(apt-get source --print-uris -qq "$pkg=$v" 2>&1) || [ -z "$uris" ]; then
    echo "$uris" >&2
    fail "$pkg=$v, pinned for '$release' in $lock_file, is not in apt's source index" \
      "(it offers '$(offered_version "$pkg")'; are the deb-src entries on?)"
  fi
  echo "Windows toolchain: fetching $pkg=$v ($k)" >&2
  unpacked=$tmp
  if [ "$k" = debian ]; then
    # apt-get source fetches the files, checks them, and unpacks them with Debian's patches.
    if ! (cd "$tmp" && apt-get source -q "$pkg=$v") >>"$log" 2>&1; then
      local file missing=''
      while read -r _ file _; do
        [ -s "$tmp/$file" ] || missing+=" $file"
      done <<<"$uris"
      grep '^[EW]:' "$log" | tail -n 5 >&2 || true
      [ -z "$missing" ] || fail "fetching $pkg=$v failed; not fetched:$missing (log: $log)"
      fail "unpacking $pkg=$v failed; the end of $log:" "$(tail -n 20 "$log")"
    fi
  else
    # The .dsc and the upstream tarball, each checked against the index's checksum, and
    # the tarball once more against the .dsc.
    local uri file hash
    while read -r uri file _ hash; do
      case $file in *.dsc | *.orig.tar.*) ;; *) continue ;; esac
      /usr/lib/apt/apt-helper download-file "${uri//\'/}" "$tmp/$file" "$hash" >>"$log" 2>&1 ||
        fail "fetching $file ($pkg=$v) failed; the end of $log:" "$(tail -n 5 "$log")"
    done <<<"$uris"
    (cd "$tmp" && awk '/^Checksums-Sha256:/ { on = 1; next } /^[^ ]/ { on = 0 }
        on && $3 ~ /\.orig\.tar\./ { print $1 "  " $3 }' ./*.dsc | grep . | sha256sum -c --quiet) >>"$log" 2>&1 ||
      fail "the upstream tarball of $pkg=$v does not match its .dsc (log: $log)"
    unpacked=$tmp/unpacked
    mkdir "$unpacked"
    tar -xf "$tmp"/*.orig.tar.* -C "$unpacked" >>"$log" 2>&1 ||
      fail "unpacking the upstream tarball of $pkg=$v failed (log: $log)"
  fi
  local tree
  tree=$(find "$unpacked" -mindepth 1 -maxdepth 1 -type d)
  if [ -z "$tree" ] || [ "$(wc -l <<<"$tree")" != 1 ]; then
    fail "unpacking $pkg=$v left no single source folder in $unpacked"
  fi
  mv "$tree" "$src"
  rm -rf "$tmp"
}

# What the notices of the Windows packages (windows/notices) are made from, kept beside the
# library: the source package's debian/copyright; Qt's attribution files for the parts it
# bundles, with the licence texts they name; every file of the source, and what each file
# includes (Qt builds some bundled parts by including their sources into its own).
keep_notices() {
  local notices=${folder[$lib]}/notices
  rm -rf "$notices"
  mkdir -p "$notices"
  (
    cd "$src"
    find . -path ./.pc -prune -o -type f \( -path ./debian/copyright -o -name qt_attribution.json \
      -o -iname '*licen[cs]e*' -o -iname 'copying*' -o -path './LICENSES/*' \) \
      -exec cp --parents -t "$notices" {} +
    find . -type f -not -path './debian/*' -not -path './.pc/*' -printf '%P\n' |
      LC_ALL=C sort >"$notices/source-files"
    grep -rEo --exclude-dir=.pc --include='*.[ch]' --include='*.cc' --include='*.cpp' \
      --include='*.hh' --include='*.hpp' \
      '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"][^">]+[">]' . |
      sed -E 's|^\./||; s|:[^<"]*[<"]([^">]+)[">]$|\t\1|' | LC_ALL=C sort >"$notices/includes" || true
  )
  echo "${package[$lib]}=${version[$lib]} ${kind[$lib]}" >"$notices/source"
}

# A library built before its notices were kept gets them from its source once more.
for lib in "${libraries[@]}"; do
  if complete "$lib" && [ ! -f "${folder[$lib]}/notices/source" ]; then
    log=$work/$lib-notices.log
    : >"$log"
    mkdir -p "$work/src"
    fetch
    keep_notices
    rm -rf "$src" "$log"
  fi
done

if all_complete; then
  echo "Windows toolchain: reusing $prefix" >&2
  echo "$prefix"
  exit 0
fi
started=$(date +%s)
mkdir -p "$work/src"
rm -rf "$work"/src/*.partial
for lib in "${libraries[@]}"; do
  complete "$lib" && continue
  dir=${folder[$lib]}
  log=$work/$lib.log
  : >"$log"
  TIMEFORMAT="Windows toolchain: ${package[$lib]} ${version[$lib]} took %0R s (CPU %0U s user, %0S s system)"
  time {
    fetch
    build=$work/build-$lib
    rm -rf "$build" "$dir"
    mkdir -p "$build"
    echo "Windows toolchain: building ${package[$lib]} ${version[$lib]} into $dir (log: $log)" >&2
    cd "$build"
    "build_$lib"
    cd "$repo"
    keep_notices
    rm -rf "$build" "$src"
  }
  echo "${key[$lib]}" >"$dir/.key"
  mv "$log" "$dir/build.log"
  # The folders of this library's earlier keys are superseded.
  for old in "$cache_root/$lib-"*; do
    [ "$old" = "$dir" ] || rm -rf "$old"
  done
  touch "$dir/.complete"
done
all_complete || fail "a library's folder is incomplete"
echo "Windows toolchain: ready after $(($(date +%s) - started)) s: $prefix" >&2
echo "$prefix"
