# shellcheck shell=bash disable=SC2034 # shell_pid, shell_x_display, shell_xauthority are the caller's
# SPDX-License-Identifier: MIT
# Sourced by the GNOME Shell tests: start_gnome_shell WORK SCALE [XSETTINGS] starts GNOME Shell as a
# headless Wayland compositor of its own (one virtual monitor of 2048 × 1536 pixels at
# SCALE 1 or 2, XWayland on demand), in a session bus of its own, with the test extension
# (gnome_shell/) enabled, and waits until the extension answers. It sets shell_pid,
# shell_wayland (the WAYLAND_DISPLAY name), shell_x_display and shell_xauthority (XWayland's
# DISPLAY and XAUTHORITY) and shell_bus (the session bus address), and "desktop METHOD ARGS..." calls the extension (gdbus). The processes
# go into the caller's "session_pids", which the caller stops in reverse order at its end. Returns 77 when
# GNOME Shell is not installed or does not start. XSETTINGS "no" leaves out GNOME's settings
# daemon for X11 programs, which a GNOME session runs (gsd-xsettings). Everything lives under WORK.
shell_extension=velmorix-test-desktop@velmorix
shell_extension_45=velmorix-test-desktop-45@velmorix

start_gnome_shell() { # work scale
  local work=$1 scale=$2 xsettings_wanted=${3:-yes} folder
  command -v gnome-shell >/dev/null || { echo "gnome-shell is not installed (gnome-shell)"; return 77; }
  # The sockets, the buses' among them, go in a short folder of their own: a socket's path
  # holds at most 108 bytes (dbus-daemon's 99), and a build tree can lie deeper than that. The caller removes it (session_runtime).
  session_runtime=$(mktemp -d /tmp/velmorix-run.XXXXXX)
  mkdir -p "$work/home" "$work/config/glib-2.0/settings" "$work/data/gnome-shell/extensions"
  folder=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
  # The test extension in both forms: a script for GNOME Shell 43 and 44, an ES module for
  # 45 on. Each names the shell versions it is for, and the shell loads the one it accepts.
  cp -r "$folder/gnome_shell" "$work/data/gnome-shell/extensions/$shell_extension"
  cp -r "$folder/gnome_shell_45" "$work/data/gnome-shell/extensions/$shell_extension_45"
  # The body both share, after each form's own imports.
  cat "$folder/gnome_shell_desktop.js" >>"$work/data/gnome-shell/extensions/$shell_extension/extension.js"
  cat "$folder/gnome_shell_desktop.js" >>"$work/data/gnome-shell/extensions/$shell_extension_45/extension.js"
  # The settings from a key file of the session's own (GSETTINGS_BACKEND=keyfile): the
  # extension on, no animations to wait for, no notifications over the windows.
  cat >"$work/config/glib-2.0/settings/keyfile" <<KEYS
[org/gnome/shell]
enabled-extensions=['$shell_extension', '$shell_extension_45']
disable-user-extensions=false
welcome-dialog-last-shown-version='999'

[org/gnome/desktop/interface]
enable-animations=false

[org/gnome/desktop/notifications]
show-banners=false
KEYS
  # The monitor's scale comes from the session's monitor configuration.
  cat >"$work/config/monitors.xml" <<MONITORS
<monitors version="2">
  <configuration>
    <logicalmonitor>
      <x>0</x><y>0</y><scale>$scale</scale><primary>yes</primary>
      <monitor>
        <monitorspec>
          <connector>Meta-0</connector><vendor>MetaVendor</vendor>
          <product>MetaVirtualMonitor</product><serial>0x00</serial>
        </monitorspec>
        <mode><width>2048</width><height>1536</height><rate>60.000</rate></mode>
      </monitor>
    </logicalmonitor>
  </configuration>
</monitors>
MONITORS
  # Where systemd's seats are visible but no system bus runs (a container), the shell
  # insists on one: an empty bus of its own answers.
  local system_bus=()
  if [ ! -S /run/dbus/system_bus_socket ]; then
    dbus-daemon --session --nofork --address="unix:path=$session_runtime/system-bus" >/dev/null 2>&1 &
    session_pids+=($!)
    system_bus=(DBUS_SYSTEM_BUS_ADDRESS="unix:path=$session_runtime/system-bus")
  fi
  # XWayland's sockets go into /tmp/.X11-unix, which mutter does not make: where nothing
  # has made it yet (a /tmp of a container or chroot, no systemd-tmpfiles, no X server run
  # before), it is made as tmpfiles.d/x11.conf makes it.
  if [ ! -d /tmp/.X11-unix ]; then
    mkdir -m 1777 /tmp/.X11-unix 2>/dev/null || true
  fi
  shell_wayland=velmorix-gnome-shell
  # XDG_CURRENT_DESKTOP as a GNOME session sets it: GNOME's settings for mutter apply only
  # under that name (attach-modal-dialogs among them).
  local session=(env -i PATH="$PATH" HOME="$work/home" XDG_RUNTIME_DIR="$session_runtime"
    XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache"
    XDG_CURRENT_DESKTOP=GNOME GSETTINGS_BACKEND=keyfile "${system_bus[@]}")
  # A session bus of the test's own, started before the shell and stopped after it: the
  # services it starts for the shell (the accessibility bus) end with it.
  shell_bus="unix:path=$session_runtime/session-bus"
  "${session[@]}" dbus-daemon --session --nofork --address="$shell_bus" >/dev/null 2>&1 &
  session_pids+=($!)
  wait_until 10000 test -S "$session_runtime/session-bus" || true
  "${session[@]}" DBUS_SESSION_BUS_ADDRESS="$shell_bus" gnome-shell --wayland --headless \
    --virtual-monitor 2048x1536 --wayland-display="$shell_wayland" >"$work/shell.log" 2>&1 &
  shell_pid=$!
  session_pids+=("$shell_pid")
  wait_until 60000 shell_answers_or_ended || true
  if ! desktop Windows >/dev/null 2>&1; then
    echo "GNOME Shell or its test extension did not start:"
    grep -v '^dbus-daemon' "$work/shell.log" | tail -n 20
    return 77
  fi
  shell_x_display=$(sed -nE 's/.*Using public X11 display (:[0-9]+).*/\1/p' "$work/shell.log" | head -n 1)
  # The key to it, which the shell gives the programs it starts as XAUTHORITY.
  shell_xauthority=$(compgen -G "$session_runtime/.mutter-Xwaylandauth.*" | head -n 1 || true)
  # A GNOME session serves X11 programs the desktop's settings through XSETTINGS
  # (gsd-xsettings, started once XWayland is up); GNOME Shell 44 on draws the title bars of
  # X11 windows with GTK, which takes the button layout from there.
  local xsettings=/usr/libexec/gsd-xsettings
  [ "$xsettings_wanted" = yes ] || return 0
  # gnome-shell depends on it: missing, the session is not as GNOME runs it.
  [ -x "$xsettings" ] || { echo "no $xsettings (gnome-settings-daemon)"; return 1; }
  [ -n "$shell_x_display" ] || { echo "GNOME Shell started no XWayland"; return 77; }
  "${session[@]}" DBUS_SESSION_BUS_ADDRESS="$shell_bus" DISPLAY="$shell_x_display" \
    XAUTHORITY="$shell_xauthority" WAYLAND_DISPLAY="$shell_wayland" XDG_SESSION_TYPE=wayland \
    "$xsettings" >"$work/xsettings.log" 2>&1 &
  session_pids+=($!)
  # It serves XSETTINGS under its bus name and writes the X resources from the monitors'
  # scale (Xft.dpi), which the program reads as it starts.
  xsettings_pid=$!
  wait_until 60000 xsettings_serving_or_ended || true
  if ! xsettings_serving; then
    echo "GNOME's settings daemon wrote no Xft.dpi:"
    tail -n 20 "$work/xsettings.log"
    return 1
  fi
}

shell_answers_or_ended() { desktop Windows >/dev/null 2>&1 || ! kill -0 "$shell_pid" 2>/dev/null; }
# GNOME's settings daemon owns its bus name and has written Xft.dpi into the X resources.
xsettings_serving() {
  DBUS_SESSION_BUS_ADDRESS=$shell_bus gdbus call --session --dest org.freedesktop.DBus \
    --object-path /org/freedesktop/DBus --method org.freedesktop.DBus.NameHasOwner \
    org.gnome.SettingsDaemon.XSettings 2>/dev/null | grep -q true &&
    DISPLAY=$shell_x_display XAUTHORITY=$shell_xauthority \
      xprop -root RESOURCE_MANAGER 2>/dev/null | grep -q 'Xft\.dpi'
}
xsettings_serving_or_ended() { xsettings_serving || ! kill -0 "$xsettings_pid" 2>/dev/null; }

desktop() { # method args...
  local method=$1
  shift
  DBUS_SESSION_BUS_ADDRESS=$shell_bus gdbus call --session --dest org.gnome.Shell \
    --object-path /org/velmorix/TestDesktop --method "org.velmorix.TestDesktop.$method" "$@"
}
