// SPDX-License-Identifier: MIT
#include "shell/window_system/taskbar.h"

#include "shell/window_system/x11_atoms.h"

#include <QGuiApplication>
#include <QWidget>

#include <cstdlib>
#include <string_view>

namespace velmorix {

void keepOffTaskbar(QWidget& window) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (connection == nullptr)
        return; // offscreen, Wayland: there is no taskbar to keep out of
    // A window manager reads _NET_WM_STATE when the window is mapped; Qt merges its own
    // states into what it finds there, so the hint must be in place before show().
    const auto id = static_cast<xcb_window_t>(window.winId());
    const auto [state, skipTaskbar] = x11::internAtoms<2>(
        connection, {std::string_view("_NET_WM_STATE"), "_NET_WM_STATE_SKIP_TASKBAR"});
    if (state == XCB_ATOM_NONE || skipTaskbar == XCB_ATOM_NONE)
        return;
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, id, state, XCB_ATOM_ATOM, 32, 1,
                        &skipTaskbar);
    xcb_flush(connection);
}

void askForFocus(QWidget& window) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (connection == nullptr)
        return;
    // A manager names its check window on the root; a bare X server has none, and there
    // Qt would take the focus itself, which no other program does on such a screen.
    const auto [check] =
        x11::internAtoms<1>(connection, {std::string_view("_NET_SUPPORTING_WM_CHECK")});
    if (check == XCB_ATOM_NONE)
        return;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, root, check, XCB_ATOM_WINDOW, 0, 1), nullptr);
    const bool managed = reply != nullptr && xcb_get_property_value_length(reply) > 0;
    std::free(reply);
    // Qt sends _NET_ACTIVE_WINDOW once the window is mapped.
    if (managed)
        window.window()->activateWindow();
}

} // namespace velmorix
