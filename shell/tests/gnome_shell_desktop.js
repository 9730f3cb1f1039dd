// SPDX-License-Identifier: MIT
// The body of the test extension, the same for every GNOME Shell: shell/tests/gnome_shell_session.sh
// appends it to each form's extension.js (gnome_shell/ for 43 and 44, gnome_shell_45/ for 45
// on), which gives it Clutter, Gio, GLib, Meta, Shell, Main and takeScreenshot(stream).
const INTERFACE = `<node><interface name="org.velmorix.TestDesktop">
  <method name="Windows"><arg type="s" direction="out" name="windows"/></method>
  <method name="Stage"><arg type="s" direction="out" name="stage"/></method>
  <method name="Close"><arg type="s" direction="in" name="title"/></method>
  <method name="Activate"><arg type="s" direction="in" name="title"/></method>
  <method name="Keys"><arg type="as" direction="in" name="chords"/></method>
  <method name="Click"><arg type="d" direction="in" name="x"/><arg type="d" direction="in" name="y"/></method>
  <method name="Screenshot"><arg type="s" direction="in" name="file"/></method>
</interface></node>`;

const now = () => GLib.get_monotonic_time();
const box = r => ({x: r.x, y: r.y, width: r.width, height: r.height});
const asciiJson = value => JSON.stringify(value).replace(/[^\x20-\x7e]/g,
    c => `\\u${c.charCodeAt(0).toString(16).padStart(4, '0')}`);
// The title-bar buttons of mutter's own frames (X11 windows), in the user's layout; a
// Wayland window draws its own.
const FRAME_BUTTONS = ['minimize', 'maximize', 'close'];

class TestDesktop {
    enable() {
        // Clutter's default backend, or the stage's where a later mutter keeps it there.
        const backend = global.stage.context?.get_backend?.() ?? Clutter.get_default_backend();
        const seat = backend.get_default_seat();
        this._keyboard = seat.create_virtual_device(Clutter.InputDeviceType.KEYBOARD_DEVICE);
        this._pointer = seat.create_virtual_device(Clutter.InputDeviceType.POINTER_DEVICE);
        this._wm = new Gio.Settings({schema_id: 'org.gnome.desktop.wm.preferences'});
        this._object = Gio.DBusExportedObject.wrapJSObject(INTERFACE, this);
        this._object.export(Gio.DBus.session, '/org/velmorix/TestDesktop');
        // A session starts in the overview; the tests look at the desktop.
        if (Main.layoutManager._startingUp)
            Main.layoutManager.connect('startup-complete', () => Main.overview.hide());
        else
            Main.overview.hide();
    }

    disable() {
        this._object.unexport();
        this._object = null;
        this._keyboard = null;
        this._pointer = null;
        this._wm = null;
    }

    _window(title) {
        const actor = global.get_window_actors().find(a => a.meta_window.get_title() === title);
        if (!actor)
            throw new Error(`no window titled ${title}`);
        return actor.meta_window;
    }

    _frameButtons(w) {
        if (w.get_client_type() !== Meta.WindowClientType.X11 || !w.decorated)
            return null;
        const allowed = {
            minimize: w.can_minimize(), maximize: w.can_maximize(), close: w.can_close(),
        };
        return this._wm.get_string('button-layout').split(/[:,]/)
            .filter(b => FRAME_BUTTONS.includes(b) && allowed[b]);
    }

    // In ASCII, non-ASCII letters as JSON's \u escapes: gdbus prints a reply in the locale's
    // character set, and in the POSIX locale a Cyrillic title would come out as question marks.
    // Physical pixels, or logical ones where mutter lays out monitors by their scale
    // (scale-monitor-framebuffer).
    Stage() {
        return JSON.stringify({width: global.stage.width, height: global.stage.height});
    }

    Windows() {
        // What Alt+Tab lists, as the shell makes it: attached dialogs stand for their window,
        // and windows that skip the taskbar are left out.
        const altTab = global.display.get_tab_list(Meta.TabList.NORMAL_ALL, null)
            .map(w => w.is_attached_dialog() ? w.get_transient_for() : w)
            .filter(w => !w.skip_taskbar);
        return asciiJson(global.get_window_actors().map(a => a.meta_window).map(w => ({
            title: w.get_title(),
            wayland: w.get_client_type() === Meta.WindowClientType.WAYLAND,
            frame: box(w.get_frame_rect()),
            client: box(w.frame_rect_to_client_rect(w.get_frame_rect())),
            buffer: box(w.get_buffer_rect()),
            decorated: w.decorated,
            frameButtons: this._frameButtons(w),
            canClose: w.can_close(),
            canMaximize: w.can_maximize(),
            canMinimize: w.can_minimize(),
            resizable: w.allows_resize(),
            // is_maximized() from mutter 49 on, get_maximized() before.
            maximized: w.is_maximized ? w.is_maximized() : w.get_maximized() !== 0,
            minimized: w.minimized,
            modal: w.get_window_type() === Meta.WindowType.MODAL_DIALOG,
            attached: w.is_attached_dialog(),
            transientFor: w.get_transient_for()?.get_title() ?? null,
            skipTaskbar: w.is_skip_taskbar(),
            inAltTab: altTab.includes(w),
            focused: w.has_focus(),
        })));
    }

    Close(title) {
        // A real time: mutter pings the client after a close only with one.
        this._window(title).delete(global.display.get_current_time_roundtrip());
    }

    Activate(title) {
        Main.activateWindow(this._window(title), global.display.get_current_time_roundtrip());
    }

    Keys(chords) {
        for (const chord of chords) {
            const keys = chord.split('+').map(name => {
                const keyval = Clutter[`KEY_${name}`];
                if (keyval === undefined)
                    throw new Error(`no key ${name}`);
                return keyval;
            });
            for (const keyval of keys)
                this._keyboard.notify_keyval(now(), keyval, Clutter.KeyState.PRESSED);
            for (const keyval of keys.reverse())
                this._keyboard.notify_keyval(now(), keyval, Clutter.KeyState.RELEASED);
        }
    }

    Click(x, y) {
        this._pointer.notify_absolute_motion(now(), x, y);
        this._pointer.notify_button(now(), Clutter.BUTTON_PRIMARY, Clutter.ButtonState.PRESSED);
        this._pointer.notify_button(now(), Clutter.BUTTON_PRIMARY, Clutter.ButtonState.RELEASED);
    }

    ScreenshotAsync([file], invocation) {
        const stream = Gio.File.new_for_path(file).replace(null, false, Gio.FileCreateFlags.NONE, null);
        takeScreenshot(stream).then(() => {
            stream.close(null);
            invocation.return_value(null);
        }).catch(e => {
            invocation.return_error_literal(Gio.DBusError, Gio.DBusError.FAILED, `${e}`);
        });
    }
}
