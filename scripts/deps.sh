#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages that building, running or testing needs, if any are missing.
# Usage: scripts/deps.sh run|test
set -euo pipefail

build=(cmake g++ make pkgconf libgmp-dev libmpfr-dev qt6-base-dev libxcb1-dev fonts-liberation2)
case "${1:-run}" in
  run)  wanted=("${build[@]}") ;;
  test) wanted=("${build[@]}" libxcb-xtest0-dev clang libclang-rt-14-dev libgtest-dev libbenchmark-dev
                xvfb xauth x11-utils imagemagick desktop-file-utils appstream
                openbox icewm xdotool wmctrl
                binutils-mingw-w64-x86-64 dpkg-dev file lintian
                dbus-daemon at-spi2-core python3-pyatspi weston qt6-wayland) ;;
  *) echo "usage: $0 run|test" >&2; exit 2 ;;
esac

missing=()
for pkg in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
