# shellcheck shell=bash disable=SC2154 # protocol_log and app are the caller's
# SPDX-License-Identifier: MIT
# Sourced by the tests that follow the program's side of the Wayland protocol in
# libwayland's debug log (WAYLAND_DEBUG=client) while it runs: the script sets
# protocol_log (the log) and app (the program's process id), after test_support/session.sh.

# The messages, one a line: "-> interface@id.request(args)" for what the program sent,
# "interface@id.event(args)" for what it received. libwayland writes "[time] " first; newer
# releases put the queue's name after it and write objects as interface#id.
messages() {
  sed -nE 's/^\[[^]]*\] *(\{[^}]*\} *)?//p' "$protocol_log" |
    sed -E 's/([a-z_0-9]+)#([0-9]+)/\1@\2/g'
}
program_runs() {
  kill -0 "$app" 2>/dev/null && return 0
  # Its status tells an exit of its own (0 after EXIT or an accepted close) from a signal.
  local status=0
  wait "$app" || status=$?
  fail "the program ended (status $status): $(grep -av '^\[' "$protocol_log" | tail -n 5)"
}
toplevel() { # title: the xdg_toplevel of the program's window so titled
  messages | sed -nE "s/^-> xdg_toplevel@([0-9]+)\.set_title\(\"$1\"\)$/\1/p" | tail -n 1
}
close_events() { # toplevel: how many close events the program has had for it
  messages | grep -c "^xdg_toplevel@$1\.close()$" || true
}
# Waits until the program has had close event number COUNT for the toplevel and has then
# answered a ping. Qt 6.4 acts on a close while it reads it, so by then it has handled the
# close; a Qt that queues the close (6.8) may act on it just after the pong, so a test also
# judges the close at a later event that Qt handles after it (the About box gone after Esc
# or a close of its own), as every test here does.
# Prints the messages it sent in between, or all it sent after the close event if it ended
# meanwhile. Compositors ping after a close (mutter) or on activation (KWin), or the test's
# own compositor module does.
handled_close() { # toplevel count
  local handled ended=no
  # shellcheck disable=SC2317 # called through wait_until
  ponged_or_ended() {
    kill -0 "$app" 2>/dev/null || ended=yes
    handled=$(messages | awk -v event="xdg_toplevel@$1.close()" -v count="$2" \
      'seen >= count { print } $0 == event { seen++ }')
    grep -q '^-> xdg_wm_base@[0-9]*\.pong(' <<<"$handled" || [ "$ended" = yes ]
  }
  wait_until 60000 ponged_or_ended "$1" "$2" || true
  grep -q '^-> xdg_wm_base@[0-9]*\.pong(' <<<"$handled" || [ $ended = yes ] ||
    fail "the program did not answer a ping after the close event" >&2
  sed '/^-> xdg_wm_base@[0-9]*\.pong(/,$d' <<<"$handled"
}
destroyed() { # toplevel messages: whether the program destroyed the toplevel in them
  grep -q "^-> xdg_toplevel@$1\.destroy()$" <<<"$2"
}
# Waits (test_support/session.sh's wait_until) up to 60 s for the command to succeed, with
# the program still running; fails with WHAT if it never does.
wait_or_fail() { # what command...
  local what=$1
  shift
  wait_until 60000 program_runs_and "$@" || fail "$what"
}
program_runs_and() { # command...
  program_runs
  "$@"
}
program_ended() { ! kill -0 "$app" 2>/dev/null; }
# Waits up to 60 s for the program to end after WHAT, which must end it with status 0.
ends_with_status_0() { # what
  local status=0
  wait_until 60000 program_ended || fail "$1 did not end the program"
  wait "$app" || status=$?
  [ $status -eq 0 ] || fail "$1 ended the program with status $status"
}
