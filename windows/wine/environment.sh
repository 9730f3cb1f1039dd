# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Sourced with the session's STATE folder: points Wine at the session's display and prefix.
# Wine stays quiet, installs no Mono or Gecko, and copies no Start-menu entry to the host.
export DISPLAY
DISPLAY=$(cat "$1/display")
export WINEPREFIX=$1/prefix
export WINEDEBUG=-all
export WINEDLLOVERRIDES="winemenubuilder.exe,mscoree,mshtml=d"
