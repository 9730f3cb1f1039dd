# shellcheck shell=bash disable=SC2034 # kwin_pid and kwin_wayland are for the caller
# SPDX-License-Identifier: MIT
# Sourced by the KWin tests: start_kwin WORK SCALE starts KWin as a headless Wayland
# compositor of its own (kwin_wayland --virtual, 1280 × 800 logical pixels at SCALE), in a
# session bus of its own, and waits until its scripting answers. It sets kwin_pid,
# kwin_wayland (the WAYLAND_DISPLAY name) and kwin_bus (the session bus address), adds
# the processes to the caller's "session_pids" (stopped in reverse order at its end), and gives
# kwin_script CODE: runs CODE as a KWin script and prints the lines it gives out(), with
# allWindows() and activate(window) for KWin 5 and 6 alike. Returns 77
# when KWin is not installed or does not start. Everything lives under WORK.
# KWin 6 takes an output's scale from its output configuration, not from --scale (which
# only sizes the virtual output): kwin_output_config CONFIG_HOME SCALE writes one for the
# virtual output of 1280 × 800 logical pixels at SCALE. KWin 5 reads no such file.
kwin_output_config() { # config-home scale
  mkdir -p "$1"
  cat >"$1/kwinoutputconfig.json" <<CONFIG
[
  {"name": "outputs", "data": [{"connectorName": "Virtual-0", "scale": $2,
    "mode": {"width": $((1280 * $2)), "height": $((800 * $2)), "refreshRate": 60000}}]},
  {"name": "setups", "data": [{"lidClosed": false, "outputs": [{"enabled": true,
    "outputIndex": 0, "position": {"x": 0, "y": 0}, "priority": 0}]}]}
]
CONFIG
}

start_kwin() { # work scale
  local work=$1 scale=$2 binary
  binary=$(command -v kwin_wayland) || { echo "kwin_wayland is not installed (kwin-wayland)"; return 77; }
  # The sockets, the buses' among them, go in a short folder of their own: a socket's path
  # holds at most 108 bytes (dbus-daemon's 99), and a build tree can lie deeper than that. The caller removes it (session_runtime).
  session_runtime=$(mktemp -d /tmp/velmorix-run.XXXXXX)
  mkdir -p "$work/home" "$work/config"
  kwin_output_config "$work/config" "$scale"
  # The installed binary carries a file capability (CAP_SYS_RESOURCE), which a sandbox may
  # refuse to run as root; a plain copy has none.
  cp "$binary" "$work/kwin_wayland"
  local session_env=(env -i PATH="$PATH" HOME="$work/home" XDG_RUNTIME_DIR="$session_runtime"
    XDG_CONFIG_HOME="$work/config" KWIN_WAYLAND_NO_PERMISSION_CHECKS=1)
  kwin_bus="unix:path=$session_runtime/session-bus"
  "${session_env[@]}" dbus-daemon --session --nofork --address="$kwin_bus" >/dev/null 2>&1 &
  session_pids+=($!)
  wait_until 10000 test -S "$session_runtime/session-bus" || true
  kwin_wayland=velmorix-kwin
  "${session_env[@]}" DBUS_SESSION_BUS_ADDRESS="$kwin_bus" QT_LOGGING_RULES='js=true' \
    "$work/kwin_wayland" --virtual --socket "$kwin_wayland" --width 1280 --height 800 \
    --scale "$scale" --no-lockscreen >"$work/kwin.log" 2>&1 &
  kwin_pid=$!
  session_pids+=("$kwin_pid")
  kwin_work=$work
  echo 0 >"$work/scripts"
  wait_until 60000 kwin_scripting_or_ended || true
  kwin_scripting && return 0
  echo "KWin did not start:"
  tail -n 20 "$work/kwin.log"
  return 77
}

# KWin's scripting interface is up: KWin is ready to be driven.
kwin_scripting() {
  kwin_call /Scripting org.freedesktop.DBus.Introspectable.Introspect 2>/dev/null |
    grep -q org.kde.kwin.Scripting
}
kwin_scripting_or_ended() { kwin_scripting || ! kill -0 "$kwin_pid" 2>/dev/null; }
kwin_call() { # path method args...
  local path=$1 method=$2
  shift 2
  DBUS_SESSION_BUS_ADDRESS=$kwin_bus gdbus call --session --dest org.kde.KWin \
    --object-path "$path" --method "$method" "$@"
}

# Runs the code as a script of its own and prints what it printed, once it has run.
kwin_script() { # code
  # Counted in a file: callers run it in subshells too ($(...)).
  local kwin_scripts
  kwin_scripts=$(($(cat "$kwin_work/scripts") + 1))
  echo "$kwin_scripts" >"$kwin_work/scripts"
  local name=velmorix-$kwin_scripts file=$kwin_work/script-$kwin_scripts.js
  # out(text) prints a line of the script's answer; allWindows() and activate(window) are
  # KWin 6's windowList() and activeWindow, or KWin 5's clientList() and activeClient.
  {
    printf 'const out = text => print("velmorix-%s " + text);\n' "$kwin_scripts"
    printf '%s\n' 'const allWindows = () => workspace.windowList ? workspace.windowList() : workspace.clientList();' \
      'const activate = w => { if ("activeWindow" in workspace) workspace.activeWindow = w; else workspace.activeClient = w; };'
    printf '%s\nprint("velmorix-done %s");\n' "$1" "$kwin_scripts"
  } >"$file"
  kwin_call /Scripting org.kde.kwin.Scripting.loadScript "$file" "$name" >/dev/null
  kwin_call /Scripting org.kde.kwin.Scripting.start >/dev/null
  wait_until 60000 grep -q "^js: velmorix-done $kwin_scripts\$" "$kwin_work/kwin.log" || true
  kwin_call /Scripting org.kde.kwin.Scripting.unloadScript "$name" >/dev/null
  sed -n "s/^js: velmorix-$kwin_scripts //p" "$kwin_work/kwin.log"
}
