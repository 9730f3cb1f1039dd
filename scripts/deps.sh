#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages that building, running or testing needs, if any are missing.
# Usage: scripts/deps.sh run|test|windows
#   windows  also builds the Windows libraries once (scripts/windows-toolchain.sh), from
#            Debian's source packages, and enables apt's deb-src entries for that if needed
set -euo pipefail
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive

# The choices below ask apt which packages this release has: on a system that has never
# fetched its package lists (a new container or chroot), fetch them first.
if ! compgen -G '/var/lib/apt/lists/*_Packages*' >/dev/null; then
  "${sudo[@]}" apt-get update -q
fi

# Liberation 2, whose Sans stands in for "MS Sans Serif": fonts-liberation from Debian 13 on,
# where fonts-liberation2 is only a transitional package; fonts-liberation2 before that.
liberation=fonts-liberation2
if dpkg --compare-versions "$(LC_ALL=C apt-cache policy fonts-liberation 2>/dev/null |
  sed -n 's/^ *Candidate: //p')" ge 1:2 2>/dev/null; then
  liberation=fonts-liberation
fi
# hardening-check: part of devscripts, or a package of its own where the release has one.
hardening_check=devscripts
if apt-cache show hardening-check >/dev/null 2>&1; then
  hardening_check=hardening-check
fi
# libweston-N-dev: the headers of the libweston that weston itself uses (N differs between
# releases), for a Weston module of the tests that asks windows to close.
weston_dev=()
weston_library=$({ LC_ALL=C apt-cache depends weston 2>/dev/null || true; } |
  sed -nE 's/^ *Depends: (libweston-[0-9]+)-0$/\1/p' | head -n 1)
if [ -n "$weston_library" ]; then
  weston_dev=("$weston_library-dev")
fi
# gnome-shell: a desktop of the tests (its test extension comes as a script for GNOME Shell
# 43 and 44 and as a module for 45 on). About 120 packages, 100 MB to download on Debian 12;
# 175 packages, 81 MB on Debian 13.
# kwin-wayland, kwin-style-breeze: KDE Plasma's compositor with the title bar its users
# see, for the tests in a headless KWin (5 or 6); plasma-wayland-protocols: its fake-input
# protocol. About 140 packages, 40 MB to download on Debian 12; 106 packages, 23 MB on
# Debian 13 beside GNOME Shell.
desktops=(gnome-shell kwin-wayland kwin-style-breeze plasma-wayland-protocols)
# dpkg-dev: dpkg-buildflags gives the app and default builds Debian's hardening flags.
# libglib2.0-dev: GIO, through which the program finds and starts the desktop's calculator.
# libwayland-dev: the output scale asked of a Wayland compositor before Qt starts.
# libfontconfig-dev: the layouts' font substitute, named to fontconfig.
# orca, locales: what Orca says about the window, in ru_RU.UTF-8 made with localedef.
build=(cmake g++ make pkgconf dpkg-dev libgmp-dev libmpfr-dev qt6-base-dev libxcb1-dev libglib2.0-dev
       libwayland-dev libfontconfig-dev "$liberation")
case "${1:-run}" in
  run)  wanted=("${build[@]}") ;;
  test) wanted=("${build[@]}" libxcb-xtest0-dev clang libclang-rt-dev libgtest-dev libbenchmark-dev
                xvfb xauth x11-utils imagemagick desktop-file-utils appstream
                openbox icewm fluxbox xdotool wmctrl gdb
                binutils-mingw-w64-x86-64 file lintian groff-base "$hardening_check" python3
                faketime diffoscope-minimal git
                dbus-daemon at-spi2-core python3-pyatspi weston qt6-wayland xwayland
                "${weston_dev[@]}" "${desktops[@]}"
                libglib2.0-bin qt6-gtk-platformtheme orca locales) ;;
  # gcc, libc6-dev: GMP's build compiles generators that run on the build machine.
  # python3: the licence notices of the Windows packages (windows/notices/make_notices.py).
  windows) wanted=(cmake ninja-build make gcc libc6-dev perl pkgconf m4 dpkg-dev xz-utils qt6-base-dev
                   g++-mingw-w64-x86-64-posix wine wine64 xvfb xauth nsis msitools wixl zip unzip groff-base
                   "$liberation" util-linux x11-utils python3) ;;
  *) echo "usage: $0 run|test|windows" >&2; exit 2 ;;
esac

missing=()
for pkg in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep 'install ok installed' >/dev/null || missing+=("$pkg")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" apt-get update -q
  "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
[ "${1:-run}" = windows ] || exit 0

# The sources come through apt, which checks them against the signed archive index.
if ! apt-get source --print-uris -qq qt6-base 2>/dev/null | grep '\.dsc ' >/dev/null; then
  sources=/etc/apt/sources.list.d/debian.sources
  if [ -f "$sources" ]; then
    echo "Enabling deb-src entries in $sources"
    "${sudo[@]}" sed -i 's/^Types: deb$/Types: deb deb-src/' "$sources"
  elif grep '^deb ' /etc/apt/sources.list >/dev/null 2>&1; then
    # The one-line format: a deb-src line beside each deb line, in a file of our own.
    echo "Adding deb-src entries in /etc/apt/sources.list.d/velmorix-sources.list"
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list |
      "${sudo[@]}" tee /etc/apt/sources.list.d/velmorix-sources.list >/dev/null
  else
    echo "no deb-src entries, and no apt sources to add them to" >&2
    exit 1
  fi
  "${sudo[@]}" apt-get update -q
fi
bash "$(dirname "$0")/windows-toolchain.sh" build >/dev/null
