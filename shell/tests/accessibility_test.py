# SPDX-License-Identifier: MIT
"""The real program driven the way a screen reader drives it: over AT-SPI.

Starts the program on the X display and inside the session bus it is given
(test_support/on_virtual_screen.sh --bus makes both its own); turns the screen-reader
switch on as Orca does; then finds every control by its accessible name, types through
EditableText, presses buttons through Action and reads the results through Text.

Usage: on_virtual_screen.sh --bus -- python3 accessibility_test.py PROGRAM [--dump]
With --dump it also prints the tree, as a screen reader sees it, of each window it meets.
"""

import os
import subprocess
import sys
import tempfile
import time

TIMEOUT = 15.0  # seconds for anything to appear; generous for the sanitizer build
MAIN_TITLE = "Решение квадратных уравнений"


def turn_screen_reader_on():
    """What Orca does on start: Qt's bridge switches itself on when it sees this."""
    from gi.repository import Gio, GLib
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    bus.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
                  GLib.Variant("(ssv)", ("org.a11y.Status", "ScreenReaderEnabled",
                                         GLib.Variant("b", True))),
                  None, Gio.DBusCallFlags.NONE, -1, None)


def wait_for(what, condition):
    deadline = time.monotonic() + TIMEOUT
    while time.monotonic() < deadline:
        result = condition()
        if result:
            return result
        time.sleep(0.05)
    sys.exit("FAIL: timed out waiting for " + what)


class Program:
    def __init__(self, path, display, runtime_dir):
        env = dict(os.environ, DISPLAY=display, XDG_RUNTIME_DIR=runtime_dir)
        for name in ("QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON",
                     "QT_ACCESSIBILITY"):
            env.pop(name, None)
        self.process = subprocess.Popen([path], env=env)
        self.app = wait_for("the program on the accessibility bus", self._find_app)

    def _find_app(self):
        import pyatspi
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            try:
                if app is not None and app.get_process_id() == self.process.pid and app.childCount:
                    return app
            except Exception:  # an application that left the bus meanwhile
                continue
        return None

    def running(self):
        return self.process.poll() is None

    def windows(self):
        return [self.app.getChildAtIndex(i) for i in range(self.app.childCount)]

    def window(self, *roles):
        for window in self.windows():
            if window.getRole() in roles:
                return window
        return None


def find(root, name, role):
    """The descendant of `root` named `name` whose AT-SPI role is `role` (a pyatspi.ROLE_*
    constant): roles are compared as numbers, since their names differ between at-spi
    releases ("push button" became "button")."""
    import pyatspi
    found = pyatspi.findDescendant(root, lambda o: o.name == name and o.getRole() == role)
    if found is None:
        sys.exit(f"FAIL: no {role_name(role)} named {name!r}")
    return found


def role_name(role):
    """The constant's own name, the same on every at-spi release: ROLE_PUSH_BUTTON."""
    import pyatspi
    for name in dir(pyatspi):
        value = getattr(pyatspi, name)
        if name.startswith("ROLE_") and isinstance(value, int) and value == role:
            return name
    return str(role)


def press(button):
    action = button.queryAction()
    names = [action.getName(i).lower() for i in range(action.nActions)]
    if "press" not in names:
        sys.exit(f"FAIL: {button.name!r} has no press action, only {names}")
    action.doAction(names.index("press"))


def type_into(field, text):
    field.queryEditableText().setTextContents(text)


def text_of(field):
    return field.queryText().getText(0, -1)


def states(accessible):
    import pyatspi
    return {pyatspi.stateToString(s) for s in accessible.getState().getStates()}


def closed(window):
    try:
        return "visible" not in states(window)
    except Exception:  # gone from the bus altogether
        return True


def relation_targets(accessible, relation_type):
    targets = []
    for relation in accessible.getRelationSet():
        if relation.getRelationType() == relation_type:
            targets += [relation.getTarget(i) for i in range(relation.getNTargets())]
    return targets


def descendants(root):
    for i in range(root.childCount):
        child = root.getChildAtIndex(i)
        yield child
        yield from descendants(child)


failures = []
dumping = False


def dump(accessible, depth=0):
    """Role, name, states of note and relations of `accessible` and all below it."""
    if not dumping:
        return
    noted = sorted(states(accessible) & {"modal", "focused", "editable"})
    relations = []
    for relation in accessible.getRelationSet():
        kind = relation.getRelationType().value_nick
        relations += [f"{kind} {relation.getTarget(i).name!r}"
                      for i in range(relation.getNTargets())]
    print("  " * depth + f"{accessible.getRoleName()} {accessible.name!r}"
          + (f" [{', '.join(noted)}]" if noted else "")
          + (f" ({'; '.join(relations)})" if relations else ""))
    for i in range(accessible.childCount):
        dump(accessible.getChildAtIndex(i), depth + 1)


def check(condition, message):
    if not condition:
        failures.append(message)
        print("FAIL:", message)


def check_main_window(main):
    import pyatspi
    check(main.getRole() == pyatspi.ROLE_FRAME,
          f"main window has role {role_name(main.getRole())}, not ROLE_FRAME")
    for child in descendants(main):
        role = child.getRole()
        check(role not in (pyatspi.ROLE_FRAME, pyatspi.ROLE_WINDOW, pyatspi.ROLE_FILLER),
              f"a {role_name(role)} inside the main window ({child.name!r})")
        check(child.name != "", f"an unnamed {role_name(role)} inside the main window")
    for caption, field_name in (("a", "Коэффициент a"), ("b", "Коэффициент b"),
                                ("c", "Коэффициент c"), ("x1", "Корень x1"),
                                ("x2", "Корень x2")):
        label = find(main, caption, pyatspi.ROLE_LABEL)
        field = find(main, field_name, pyatspi.ROLE_TEXT)
        check([t.name for t in relation_targets(label, pyatspi.RELATION_LABEL_FOR)]
              == [field_name], f"label {caption} is not the label for {field_name}")
        check([t.name for t in relation_targets(field, pyatspi.RELATION_LABELLED_BY)]
              == [caption], f"{field_name} is not labelled by {caption}")


def press_behind(program, box, main, fields, expected):
    """Presses every button of the main window that would change something while `box`
    is open, closes the box with OK, and checks that none of them did anything."""
    import pyatspi
    for name in ("Решить!", "EXIT", "О программе", "Очистить"):
        press(find(main, name, pyatspi.ROLE_PUSH_BUTTON))
    # Presses take effect in the order they were made, so once OK has closed the box
    # every press above has had its turn.
    press(find(box, "OK", pyatspi.ROLE_PUSH_BUTTON))
    wait_for("the box to close", lambda: closed(box) or not program.running())
    check(program.running(), f"EXIT behind {box.name!r} ended the program")
    if not program.running():
        return
    check(len(program.windows()) == 1,
          f"a press behind {box.name!r} opened a window: {[w.name for w in program.windows()]}")
    for field, value in zip(fields, expected):
        check(text_of(field) == value,
              f"{field.name} is {text_of(field)!r} after presses behind {box.name!r}, "
              f"not {value!r}")


def main():
    import pyatspi
    global dumping
    program_path = sys.argv[1]
    dumping = "--dump" in sys.argv[2:]
    display = os.environ["DISPLAY"]
    program = None
    try:
        with tempfile.TemporaryDirectory() as runtime_dir:
            os.chmod(runtime_dir, 0o700)
            turn_screen_reader_on()
            program = Program(program_path, display, runtime_dir)
            form = wait_for("the main window",
                            lambda: program.window(pyatspi.ROLE_FRAME, pyatspi.ROLE_FILLER))
            check(form.name == MAIN_TITLE, f"main window is named {form.name!r}")
            dump(form)
            check_main_window(form)

            a, b, c, x1, x2 = (find(form, name, pyatspi.ROLE_TEXT) for name in (
                "Коэффициент a", "Коэффициент b", "Коэффициент c", "Корень x1", "Корень x2"))
            solve = find(form, "Решить!", pyatspi.ROLE_PUSH_BUTTON)

            # An equation solved through the accessibility layer alone.
            for field, value in ((a, "1"), (b, "-3"), (c, "2")):
                type_into(field, value)
            press(solve)
            wait_for("the roots", lambda: (text_of(x1), text_of(x2)) == ("2", "1"))

            # With different coefficients typed, a Solve that got through would show.
            type_into(c, "-4")
            type_into(b, "0")
            fields = (a, b, c, x1, x2)
            expected = ("1", "0", "-4", "2", "1")

            press(find(form, "О программе", pyatspi.ROLE_PUSH_BUTTON))
            about = wait_for("the About box", lambda: program.window(pyatspi.ROLE_DIALOG))
            dump(about)
            check(about.name == "About MyApp", f"About box is named {about.name!r}")
            check("modal" in states(about), f"About box states {sorted(states(about))}")
            emblem = [o for o in descendants(about) if o.getRole() == pyatspi.ROLE_IMAGE]
            check(len(emblem) == 1 and emblem[0].name != "", "the emblem has no name")
            press_behind(program, about, form, fields, expected)

            type_into(a, "1e400")
            expected = ("1e400", "0", "-4", "2", "1")
            press(solve)
            overflow = wait_for("the overflow message", lambda: program.window(pyatspi.ROLE_ALERT))
            dump(overflow)
            check("modal" in states(overflow), f"message box states {sorted(states(overflow))}")
            for child in descendants(overflow):
                check(child.name != "" or child.childCount > 0,
                      f"an empty unnamed {role_name(child.getRole())} in the message box")
            check(any("Переполнение" in o.name for o in descendants(overflow)),
                  "the message box does not say Переполнение")
            press_behind(program, overflow, form, fields, expected)

            # And the main window answers again: EXIT ends the program.
            press(find(form, "EXIT", pyatspi.ROLE_PUSH_BUTTON))
            try:
                status = program.process.wait(timeout=TIMEOUT)
            except subprocess.TimeoutExpired:
                status = None
            check(status == 0, f"EXIT did not end the program cleanly (status {status})")
    finally:
        if program is not None and program.running():
            program.process.kill()
            program.process.wait()
    if failures:
        sys.exit(f"{len(failures)} check(s) failed")
    print("ok: roles, relations, modal state and modality hold over AT-SPI")


if __name__ == "__main__":
    main()
