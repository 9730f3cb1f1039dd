// SPDX-License-Identifier: MIT
#include "shell/taskbar.h"

#include <QWidget>

#if defined(Q_OS_WIN)
#include <QWindow>
#include <qt_windows.h>
#elif defined(VELMORIX_HAVE_XCB)
#include <QGuiApplication>
#include <xcb/xcb.h>

#include <array>
#include <cstdlib>
#include <string_view>
#endif

namespace velmorix {

#if defined(Q_OS_WIN)

void keepOffTaskbar(QWidget& window) {
    // Windows lists only unowned windows in the taskbar: give the form a hidden owner.
    // The owner is a child object of the form and goes with it.
    auto* owner = new QWindow;
    static_cast<QObject*>(owner)->setParent(&window);
    owner->create();
    SetWindowLongPtrW(reinterpret_cast<HWND>(window.winId()), GWLP_HWNDPARENT,
                      static_cast<LONG_PTR>(owner->winId()));
}

#elif defined(VELMORIX_HAVE_XCB)

namespace {

xcb_atom_t internAtom(xcb_connection_t* connection, std::string_view name) {
    const auto cookie =
        xcb_intern_atom(connection, 0, static_cast<uint16_t>(name.size()), name.data());
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

} // namespace

void keepOffTaskbar(QWidget& window) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr)
        return; // offscreen, Wayland: there is no taskbar to keep out of
    xcb_connection_t* connection = x11->connection();
    // A window manager reads _NET_WM_STATE when the window is mapped; Qt merges its own
    // states into what it finds there, so the hint must be in place before show().
    const auto id = static_cast<xcb_window_t>(window.winId());
    const xcb_atom_t state = internAtom(connection, "_NET_WM_STATE");
    const xcb_atom_t skipTaskbar = internAtom(connection, "_NET_WM_STATE_SKIP_TASKBAR");
    if (state == XCB_ATOM_NONE || skipTaskbar == XCB_ATOM_NONE)
        return;
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, id, state, XCB_ATOM_ATOM, 32, 1,
                        &skipTaskbar);
    xcb_flush(connection);
}

#else

void keepOffTaskbar(QWidget&) {}

#endif

} // namespace velmorix
