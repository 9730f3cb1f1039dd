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

// Interns the atoms with one round trip to the server for all of them.
template <std::size_t N>
std::array<xcb_atom_t, N> internAtoms(xcb_connection_t* connection,
                                      const std::array<std::string_view, N>& names) {
    std::array<xcb_intern_atom_cookie_t, N> cookies{};
    for (std::size_t i = 0; i < N; ++i)
        cookies[i] =
            xcb_intern_atom(connection, 0, static_cast<uint16_t>(names[i].size()), names[i].data());
    std::array<xcb_atom_t, N> atoms{};
    for (std::size_t i = 0; i < N; ++i) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookies[i], nullptr);
        atoms[i] = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        std::free(reply);
    }
    return atoms;
}

} // namespace

void keepOffTaskbar(QWidget& window) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (connection == nullptr)
        return; // offscreen, Wayland: there is no taskbar to keep out of
    // A window manager reads _NET_WM_STATE when the window is mapped; Qt merges its own
    // states into what it finds there, so the hint must be in place before show().
    const auto id = static_cast<xcb_window_t>(window.winId());
    const auto [state, skipTaskbar] = internAtoms<2>(
        connection, {std::string_view("_NET_WM_STATE"), "_NET_WM_STATE_SKIP_TASKBAR"});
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
