#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Screenshots of the program's windows on a virtual screen of their own (Xvfb, no window
# manager), in the fonts the program picks for the layout (Liberation Sans standing in for
# "MS Sans Serif"):
#   screenshots.sh           the main window at scale factors 1, 1.5 and 2, for checking by
#                            eye (Cyrillic captions, nothing clipped, the thin frames):
#                            build/screenshots/main-window-scale-<factor>.png
#   screenshots.sh --docs    the pictures kept in git, at scale 1:
#                            docs/screenshots/main-window.png and about-box.png
#   screenshots.sh --program PROGRAM --to FOLDER
#                            those two of a program already built, into FOLDER (the
#                            screenshot test)
# VELMORIX_BUILD_DIR picks another build directory than the app preset's.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=test_support/session.sh
source "$root/test_support/session.sh"

main_title='Решение квадратных уравнений'
about_title='About MyApp'
# The centre of «О программе» in the layout (main_window/form1.ui), at scale 1.
about_button=(332 208)

# The id of the top-level window titled $1, once it is mapped; up to ten seconds. xwininfo
# reads the names in a UTF-8 locale: in C it prints their letters as escapes.
window_id() {
  local id=""
  # shellcheck disable=SC2317 # called through wait_until
  mapped() {
    id=$(LC_ALL=C.UTF-8 xwininfo -root -tree | grep -F "\"$1\"" | awk '{print $1}' | head -n1 || true)
    [ -n "$id" ] && xwininfo -id "$id" 2>/dev/null | grep 'Map State: IsViewable' >/dev/null
  }
  wait_until 10000 mapped "$1" || { echo "the window «$1» did not appear" >&2; return 1; }
  echo "$id"
}

# Writes window $1 to $2 once Qt has drawn it: two grabs in a row that are alike and show
# more than the bare background (up to ten seconds).
grab_drawn() {
  local id=$1 file=$2 previous="" current colours
  # shellcheck disable=SC2317 # called through wait_until
  at_rest() {
    import -window "$id" "$file.new.png"
    current=$(identify -format '%#' "$file.new.png")
    colours=$(identify -format '%k' "$file.new.png")
    [ "$current" = "$previous" ] && [ "$colours" -gt 8 ] && return 0
    previous=$current
    return 1
  }
  if wait_until 10000 at_rest; then
    mv "$file.new.png" "$file"
    return 0
  fi
  rm -f "$file.new.png"
  echo "window $id was not drawn to rest within ten seconds" >&2
  return 1
}

# The main window at scale factor $2 into $3; with $4 = about, the About box into $4's file
# as well, opened by a click on its button.
shoot() {
  local program=$1 scale=$2 main_file=$3 about_file=${4:-} pid id about_id status=0
  QT_SCALE_FACTOR=$scale "$program" &
  pid=$!
  {
    id=$(window_id "$main_title") &&
      grab_drawn "$id" "$main_file" &&
      if [ -n "$about_file" ]; then
        xdotool mousemove --window "$id" "${about_button[@]}" click 1 &&
          about_id=$(window_id "$about_title") &&
          grab_drawn "$about_id" "$about_file"
      fi
  } || status=$?
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  return "$status"
}

# Runs "$@" in a subshell with a virtual screen of its own as DISPLAY, stopped at its end.
on_virtual_screen() (
  # The subshell's own session: a folder, a screen and an exit trap of its own.
  session_work="" session_pids=() session_remove=() session_logs=()
  trap session_end EXIT
  start_virtual_screen
  "$@"
)

build_program() {
  local build=${VELMORIX_BUILD_DIR:-build/app}
  cd "$root"
  if [ "$build" = build/app ]; then
    cmake --preset app >/dev/null
  fi
  cmake --build "$build" --target velmorix -j "$(nproc)" >&2
  echo "$root/$build/velmorix"
}

case "${1:-}" in
  --program)
    if [ $# -ne 4 ] || [ "$3" != --to ]; then
      echo "usage: $0 --program PROGRAM --to FOLDER" >&2
      exit 2
    fi
    program=$2 out=$4
    mkdir -p "$out"
    on_virtual_screen shoot "$program" 1 "$out/main-window.png" "$out/about-box.png"
    echo "$out/main-window.png"
    echo "$out/about-box.png"
    ;;
  --docs)
    program=$(build_program)
    exec bash "$0" --program "$program" --to "$root/docs/screenshots"
    ;;
  '')
    program=$(build_program)
    out=$root/build/screenshots
    mkdir -p "$out"
    for scale in 1 1.5 2; do
      on_virtual_screen shoot "$program" "$scale" "$out/main-window-scale-$scale.png"
      echo "$out/main-window-scale-$scale.png"
    done
    ;;
  *)
    echo "usage: $0 [--docs | --program PROGRAM --to FOLDER]" >&2
    exit 2
    ;;
esac
