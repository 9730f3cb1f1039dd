// SPDX-License-Identifier: MIT
// The test extension of ../gnome_shell/ for GNOME Shell 45 and later, which load an
// extension as an ES module; the same methods, the same answers. Loaded by
// shell/tests/gnome_shell_session.sh into a GNOME Shell of the test's own; exports
// org.velmorix.TestDesktop at /org/velmorix/TestDesktop on the session bus:
//   Windows() -> s     the shell's view of every window, as JSON in ASCII
//   Stage() -> s       the stage's size, in the units of the windows' rectangles, as JSON
//   Close(s title)     asks the window so titled to close, as the shell's close action does
//   Activate(s title)  brings that window to the front and focuses it, as Alt+Tab does
//   Keys(as chords)    types each chord ("Escape", "Alt_L+F4") on a virtual keyboard
//   Click(d x, d y)    moves a virtual pointer there (logical pixels) and clicks
//   Screenshot(s file) writes the whole screen as a PNG
import Clutter from 'gi://Clutter';
import Gio from 'gi://Gio';
import GLib from 'gi://GLib';
import Meta from 'gi://Meta';
import Shell from 'gi://Shell';

import {Extension} from 'resource:///org/gnome/shell/extensions/extension.js';
import * as Main from 'resource:///org/gnome/shell/ui/main.js';

// The screen as a PNG into the stream: the shell makes the call a promise from 45 on (a
// callback of its own is not called then).
const takeScreenshot = stream => new Shell.Screenshot().screenshot(false, stream);

// TestDesktop follows, from ../gnome_shell_desktop.js.
export default class TestDesktopExtension extends Extension {
    enable() {
        this._desktop = new TestDesktop();
        this._desktop.enable();
    }

    disable() {
        this._desktop.disable();
        this._desktop = null;
    }
}
