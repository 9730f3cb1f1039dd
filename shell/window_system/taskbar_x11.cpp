// SPDX-License-Identifier: MIT
#include "shell/window_system/taskbar.h"

#include "shell/window_system/x11_atoms.h"

#include <QGuiApplication>
#include <QWidget>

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

} // namespace velmorix
