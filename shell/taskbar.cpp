// SPDX-License-Identifier: MIT
#include "shell/taskbar.h"

#include <QWidget>

#if defined(Q_OS_WIN)
#include <QCoreApplication>
#include <QWindow>
#elif defined(VELMORIX_HAVE_XCB)
#include "shell/x11_atoms.h"

#include <QGuiApplication>

#include <string_view>
#endif

namespace velmorix {

#if defined(Q_OS_WIN)

void keepOffTaskbar(QWidget& window) {
    // Windows lists only unowned windows in the taskbar. Qt makes a window's transient
    // parent its owner (GWLP_HWNDPARENT) each time it shows the window, so a window that
    // has one is off the taskbar already; any other gets a hidden owner. The owner is a
    // child object of the form and goes with it.
    window.winId();
    QWindow* handle = window.windowHandle();
    if (handle->transientParent() != nullptr)
        return;
    auto* owner = new QWindow;
    static_cast<QObject*>(owner)->setParent(&window);
    owner->create();
    handle->setTransientParent(owner);
    // Qt counts a window with a transient parent as secondary: closing it would not end the
    // program. A main window still ends it when it closes.
    if (window.windowType() == Qt::Window && window.testAttribute(Qt::WA_QuitOnClose)) {
        QObject::connect(handle, &QWindow::visibleChanged, owner, [](bool visible) {
            if (!visible)
                QCoreApplication::quit();
        });
    }
}

#elif defined(VELMORIX_HAVE_XCB)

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

#else

void keepOffTaskbar(QWidget&) {}

#endif

} // namespace velmorix
