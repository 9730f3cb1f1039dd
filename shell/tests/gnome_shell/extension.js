// SPDX-License-Identifier: MIT
// Loaded by shell/tests/gnome_shell_session.sh into a GNOME Shell of the test's own; exports
// org.velmorix.TestDesktop at /org/velmorix/TestDesktop on the session bus:
//   Windows() -> s     the shell's view of every window, as JSON in ASCII
//   Stage() -> s       the stage's size, in the units of the windows' rectangles, as JSON
//   Close(s title)     asks the window so titled to close, as the shell's close action does
//   Activate(s title)  brings that window to the front and focuses it, as Alt+Tab does
//   Keys(as chords)    types each chord ("Escape", "Alt_L+F4") on a virtual keyboard
//   Click(d x, d y)    moves a virtual pointer there (logical pixels) and clicks
//   Screenshot(s file) writes the whole screen as a PNG
/* exported init */
const {Clutter, Gio, GLib, Meta, Shell} = imports.gi;
const Main = imports.ui.main;

// The screen as a PNG into the stream, through the shell's callback (43 and 44).
const takeScreenshot = stream => new Promise((resolve, reject) => {
    new Shell.Screenshot().screenshot(false, stream, (shooter, result) => {
        try {
            shooter.screenshot_finish(result);
            resolve();
        } catch (e) {
            reject(e);
        }
    });
});

// TestDesktop follows, from ../gnome_shell_desktop.js.
function init() {
    return new TestDesktop();
}
