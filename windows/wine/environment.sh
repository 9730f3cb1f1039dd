# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Sourced with the session's STATE folder: points Wine at the session's display and prefix.
# Wine stays quiet, installs no Mono or Gecko, and copies no Start-menu entry to the host.
export DISPLAY
DISPLAY=$(cat "$1/display")
export WINEPREFIX=$1/prefix
export WINEDEBUG=-all
export WINEDLLOVERRIDES="winemenubuilder.exe,mscoree,mshtml=d"
# Wine writes the names of the files it makes (the Start menu's «Velmorix — руководство»)
# and reads its console texts in the locale's character set: UTF-8, whatever the caller's
# locale, or in the C locale each letter outside ASCII would be lost.
export LC_ALL=C.UTF-8
