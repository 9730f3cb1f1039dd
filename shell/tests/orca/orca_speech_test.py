# SPDX-License-Identifier: MIT
"""What Orca says about the real program, driven from the keyboard as a blind user drives it.

Runs inside an X session of its own (orca_speech.sh): starts a session bus, the
accessibility bus, Orca and the program, each privately and each ended by its process id;
Orca speaks through velmorix_transcript.py into a file, one line per utterance, in
ru_RU.UTF-8 (generated with localedef into a folder of the run's own). Keys go in through
XTest (xdotool), as a keyboard sends them. Each step waits for the utterance it expects.

Usage: python3 orca_speech_test.py PROGRAM WORK_FOLDER MANAGER_NAME
Prints the whole transcript at the end; exits 77 where the locale cannot be made.
"""

import json
import os
import shutil
import signal
import subprocess
import sys
import time

TIMEOUT = float(os.environ.get("ORCA_SPEECH_TIMEOUT", "30"))  # seconds for any utterance; only a failing run waits it out
HERE = os.path.dirname(os.path.abspath(__file__))
MAIN_TITLE = "Решение квадратных уравнений"
INTRODUCTION = "Программа решает квадратные уравнения"

failures = []


def fail_now(message):
    print("FAIL:", message)
    sys.exit(1)


def check(condition, message):
    if not condition:
        failures.append(message)
        print("FAIL:", message)
    return condition


def make_locale(work):
    """ru_RU.UTF-8 in a folder of the run's own, whatever the system has generated."""
    localedef = shutil.which("localedef")
    if localedef is None:
        print("skipped: no localedef to make ru_RU.UTF-8 with")
        sys.exit(77)
    folder = os.path.join(work, "locale")
    os.makedirs(folder, exist_ok=True)
    made = subprocess.run([localedef, "-i", "ru_RU", "-f", "UTF-8",
                           os.path.join(folder, "ru_RU.UTF-8")],
                          stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    if not os.path.isdir(os.path.join(folder, "ru_RU.UTF-8")):
        print(f"skipped: localedef cannot make ru_RU.UTF-8 (status {made.returncode}): "
              f"{made.stderr.strip()[-300:]}")
        sys.exit(77)
    return folder


class Processes:
    """Every process the run starts, ended by its id, last started first."""

    def __init__(self):
        self.started = []

    def start(self, name, command, **kwargs):
        process = subprocess.Popen(command, **kwargs)
        self.started.append((name, process))
        return process

    def end(self):
        for _name, process in reversed(self.started):
            if process.poll() is None:
                process.send_signal(signal.SIGTERM)
        deadline = time.monotonic() + 10
        for _name, process in reversed(self.started):
            try:
                process.wait(timeout=max(0.1, deadline - time.monotonic()))
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()


def session_bus(processes, work, env):
    """A session bus of the run's own; its address comes back on a pipe."""
    read_end, write_end = os.pipe()
    processes.start("dbus-daemon", ["dbus-daemon", "--session", "--nofork",
                                    f"--address=unix:dir={work}", f"--print-address={write_end}"],
                    pass_fds=(write_end,), env=env, stderr=open(os.path.join(work, "dbus.log"), "w"))
    os.close(write_end)
    with os.fdopen(read_end) as pipe:
        address = pipe.readline().strip()
    if not address:
        fail_now("the session bus did not start")
    return address


def accessibility_bus_launcher():
    for path in ("/usr/libexec/at-spi-bus-launcher", "/usr/lib/at-spi2-core/at-spi-bus-launcher"):
        if os.access(path, os.X_OK):
            return path
    fail_now("no at-spi-bus-launcher (at-spi2-core)")


def bus_has_name(address, name):
    from gi.repository import Gio, GLib
    bus = Gio.DBusConnection.new_for_address_sync(
        address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
        | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
    try:
        reply = bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus",
                              "org.freedesktop.DBus", "NameHasOwner", GLib.Variant("(s)", (name,)),
                              None, Gio.DBusCallFlags.NONE, -1, None)
        return reply.unpack()[0]
    finally:
        bus.close_sync(None)


def orca_settings(folder):
    """Orca's own settings file naming the transcript as its speech server; braille off."""
    os.makedirs(folder, exist_ok=True)
    general = {"speechServerFactory": "velmorix_transcript", "enableSpeech": True,
               "enableBraille": False, "firstStart": False,
               "startingProfile": ["Default", "default"]}
    with open(os.path.join(folder, "user-settings.conf"), "w", encoding="utf-8") as conf:
        json.dump({"general": general, "pronunciations": {}, "keybindings": {},
                   "profiles": {"default": dict(general, profile=["Default", "default"])}}, conf)


class Transcript:
    """The file Orca speaks into, read as it grows."""

    def __init__(self, path):
        self.path = path
        self.mark = 0

    def lines(self):
        try:
            with open(self.path, encoding="utf-8") as transcript:
                return transcript.read().splitlines()
        except FileNotFoundError:
            return []

    def spoken(self):
        """What Orca said since the mark, without its echo of the keys."""
        return [line for line in self.lines()[self.mark:] if not line.startswith("key: ")]

    def set_mark(self):
        self.mark = len(self.lines())

    def wait_for(self, what, predicate):
        """The first utterance since the mark that `predicate` accepts, or a failure."""
        deadline = time.monotonic() + TIMEOUT
        while time.monotonic() < deadline:
            for line in self.spoken():
                if predicate(line):
                    return line
            time.sleep(0.05)
        check(False, f"Orca did not say {what}; since the last step it said {self.spoken()}")
        return None

    def wait_for_field(self, label, text):
        """The field named by its label, and then its text, whole: Orca reads the line from
        the field's attribute runs, and a run that ends short drops the last letters."""
        def after_label(_line):
            spoken = self.spoken()
            starts = [i for i, said in enumerate(spoken) if said.startswith(label + " ")]
            return bool(starts) and any(said == text or said.startswith(text + " ")
                                        for said in spoken[starts[0] + 1:])
        return self.wait_for(f"field {label} and then its whole text {text!r}", after_label)


def orca_version(env):
    """Orca's major version, from its own --version: "43.1" gives 43."""
    said = subprocess.run(["orca", "--version"], env=env, capture_output=True, text=True).stdout
    found = [int(word.split(".")[0]) for word in said.split() if word.split(".")[0].isdigit()]
    if not found:
        fail_now(f"orca --version says {said!r}")
    return found[0]


def window_description(address, pid):
    """The accessible description of the program's main window, over AT-SPI."""
    os.environ["DBUS_SESSION_BUS_ADDRESS"] = address  # pyatspi reaches the bus through it
    import pyatspi
    deadline = time.monotonic() + TIMEOUT
    while time.monotonic() < deadline:
        for app in pyatspi.Registry.getDesktop(0):
            try:
                if app is not None and app.get_process_id() == pid:
                    for i in range(app.childCount):
                        window = app.getChildAtIndex(i)
                        if window.name == MAIN_TITLE:
                            return window.description
            except Exception:  # an application that left the bus meanwhile
                continue
        time.sleep(0.05)
    return ""


def keys(display, *names):
    subprocess.run(["xdotool", "key", "--delay", "0", *names],
                   env=dict(os.environ, DISPLAY=display), check=True)


def type_text(display, text):
    subprocess.run(["xdotool", "type", "--delay", "20", "--", text],
                   env=dict(os.environ, DISPLAY=display), check=True)


def starts_with(prefix):
    return lambda line: line.startswith(prefix + " ") or line == prefix


def main():
    program_path, work, manager_name = sys.argv[1:4]
    display = os.environ["DISPLAY"]
    locale_folder = make_locale(work)
    transcript = Transcript(os.path.join(work, "transcript.txt"))
    env = dict(os.environ, LOCPATH=locale_folder, LANG="ru_RU.UTF-8", LC_ALL="ru_RU.UTF-8",
               LANGUAGE="ru", XDG_DATA_HOME=os.path.join(work, "home", ".local", "share"),
               VELMORIX_ORCA_TRANSCRIPT=transcript.path, NO_AT_BRIDGE="0",
               PYTHONPATH=HERE + (":" + os.environ["PYTHONPATH"] if os.environ.get("PYTHONPATH") else ""))
    for name in ("QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON",
                 "QT_ACCESSIBILITY", "DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS"):
        env.pop(name, None)
    processes = Processes()
    program = None
    try:
        env["DBUS_SESSION_BUS_ADDRESS"] = session_bus(processes, work, env)
        launcher_log = open(os.path.join(work, "at-spi.log"), "w")
        processes.start("at-spi-bus-launcher", [accessibility_bus_launcher(), "--launch-immediately"],
                        env=env, stdout=launcher_log, stderr=launcher_log)
        deadline = time.monotonic() + TIMEOUT
        while not bus_has_name(env["DBUS_SESSION_BUS_ADDRESS"], "org.a11y.Bus"):
            if time.monotonic() > deadline:
                fail_now("the accessibility bus did not start")
            time.sleep(0.05)
        prefs = os.path.join(work, "orca")
        orca_settings(prefs)
        orca_log = open(os.path.join(work, "orca.log"), "w")
        # Beside any Orca of the user's, and out of reach of its --replace (private_orca.py).
        processes.start("orca", [sys.executable, os.path.join(HERE, "private_orca.py"),
                                 shutil.which("orca") or "/usr/bin/orca", "-u", prefs, "--debug-file", os.path.join(work, "orca-debug.txt")],
                        env=env, stdout=orca_log, stderr=orca_log)
        # Orca's first words, that it is on, come once it listens for events.
        if transcript.wait_for("that it is on", lambda line: True) is None:
            fail_now("Orca did not start: " + open(os.path.join(work, "orca.log")).read()[-500:])
        transcript.set_mark()

        program = processes.start("velmorix", [program_path], env=env,
                                  stderr=open(os.path.join(work, "program-stderr.txt"), "w"))

        # The window opens: its title, its introduction and the first field.
        transcript.wait_for(f"the title {MAIN_TITLE!r}", lambda line: MAIN_TITLE in line)
        if orca_version(env) < 48:
            transcript.wait_for("the introduction", lambda line: INTRODUCTION in line)
        else:
            # Orca 48 reads no description of a window that opens: it takes the window for
            # the object it comes from. The description is checked where Orca reads it from.
            description = window_description(env["DBUS_SESSION_BUS_ADDRESS"], program.pid)
            check(description.startswith(INTRODUCTION),
                  f"the window's description is {description!r}, not the introduction")
        transcript.wait_for("field a with its label", starts_with("a"))

        # Every stop of the focus order, each field the first time it is visited.
        for stop in ("c", "Решить!", "x1", "x2", "b", "О программе", "EXIT", "Очистить",
                     "Калькулятор", "a"):
            transcript.set_mark()
            keys(display, "Tab")
            transcript.wait_for(f"{stop!r} on Tab", starts_with(stop))

        # Solve with nothing typed: the prompts are announced, the focus stays on Решить!.
        transcript.set_mark()
        keys(display, "Tab", "Tab")
        transcript.wait_for("'Решить!' on Tab", starts_with("Решить!"))
        transcript.set_mark()
        keys(display, "space")
        transcript.wait_for("the prompts", lambda line: "Введите а" in line and "Введите b" in line)
        # A prompt is read whole where its field is visited: Shift+Tab twice goes to a.
        transcript.set_mark()
        keys(display, "shift+Tab", "shift+Tab")
        transcript.wait_for_field("a", "Введите а")
        transcript.set_mark()
        keys(display, "Tab", "Tab")
        transcript.wait_for("'Решить!' on Tab", starts_with("Решить!"))

        # Two roots, none, and a linear equation's one: each announced with its field.
        for coefficients, results in ((("1", "-3", "2"), ("x1 2", "x2 1")),
                                      (("1", "0", "1"), ("x1 Нет корней", "x2 Нет корней")),
                                      (("0", "2", "-4"), ("x1 2", "x2 Один корень"))):
            enter_and_solve(display, transcript, coefficients)
            transcript.wait_for(f"the results {results}",
                                lambda line, results=results: all(r in line for r in results))
            # Read whole where the field is visited.
            transcript.set_mark()
            keys(display, "Tab")
            transcript.wait_for_field("x1", results[0][3:])
            transcript.set_mark()
            keys(display, "shift+Tab")
            transcript.wait_for("'Решить!' on Shift+Tab", starts_with("Решить!"))

        # The About box: its name and version; the focus comes back to its button.
        transcript.set_mark()
        keys(display, "Tab", "Tab", "Tab", "Tab")  # x1, x2, b, О программе
        transcript.wait_for("'О программе' on Tab", starts_with("О программе"))
        transcript.set_mark()
        keys(display, "space")
        transcript.wait_for("the About box's title", lambda line: "About MyApp" in line)
        transcript.wait_for("the program's name", lambda line: "Velmorix" in line)
        transcript.wait_for("the version", lambda line: "Version 1.1" in line)
        transcript.set_mark()
        keys(display, "Return")
        transcript.wait_for("'О программе' once the box has closed", starts_with("О программе"))
        transcript.set_mark()
        keys(display, "Tab")
        transcript.wait_for("'EXIT' on Tab after the About box", starts_with("EXIT"))

        # A message box: read when it opens; the focus comes back to Решить!.
        transcript.set_mark()
        keys(display, "Tab", "Tab", "Tab")  # Очистить, Калькулятор, a
        transcript.wait_for("field a", starts_with("a"))
        type_text(display, "1e400")
        transcript.set_mark()
        keys(display, "Tab", "Tab")
        transcript.wait_for("'Решить!' on Tab", starts_with("Решить!"))
        transcript.set_mark()
        keys(display, "space")
        transcript.wait_for("the overflow message", lambda line: "Переполнение" in line)
        transcript.set_mark()
        keys(display, "Return")
        transcript.wait_for("'Решить!' once the message box has closed", starts_with("Решить!"))
        transcript.set_mark()
        keys(display, "Tab")
        transcript.wait_for("'x1' on Tab after the message box", starts_with("x1"))

        check(program.poll() is None, f"the program ended (status {program.poll()})")
    finally:
        processes.end()
        print(f"--- Orca's speech under {manager_name} ---")
        for line in transcript.lines():
            print("  " + line)
    if failures:
        sys.exit(f"{len(failures)} check(s) failed under {manager_name}")
    print(f"ok: Orca speaks the window under {manager_name}")


def enter_and_solve(display, transcript, coefficients):
    """From Решить!: types a, b and c into their fields and solves, all from the keyboard."""
    a, b, c = coefficients
    transcript.set_mark()
    keys(display, "shift+Tab", "shift+Tab")
    transcript.wait_for("field a", starts_with("a"))
    keys(display, "ctrl+a")
    type_text(display, a)
    transcript.set_mark()
    keys(display, "Tab")
    transcript.wait_for("field c", starts_with("c"))
    keys(display, "ctrl+a")
    type_text(display, c)
    transcript.set_mark()
    keys(display, *["shift+Tab"] * 6)  # a, Калькулятор, Очистить, EXIT, О программе, b
    transcript.wait_for("field b", starts_with("b"))
    keys(display, "ctrl+a")
    type_text(display, b)
    transcript.set_mark()
    keys(display, "shift+Tab", "shift+Tab", "shift+Tab")  # x2, x1, Решить!
    transcript.wait_for("'Решить!'", starts_with("Решить!"))
    transcript.set_mark()
    keys(display, "space")


if __name__ == "__main__":
    main()
