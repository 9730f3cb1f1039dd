// SPDX-License-Identifier: MIT
#pragma once

#include <xcb/xcb.h>

#include <array>

namespace velmorix::x11 {

// What the program asks of an X11 window manager for its fixed windows, and how it
// undoes what a manager does to them anyway, over the connection Qt already has.
class WindowManagerRequests {
public:
    explicit WindowManagerRequests(xcb_connection_t* connection);

    // _MOTIF_WM_HINTS of a window that can only be moved: a border and a title bar,
    // no buttons and no menu on it. Qt writes hints of its own that allow resizing.
    void askMoveOnly(xcb_window_t window) const;
    bool asksMoveOnly(xcb_window_t window) const;

    // Puts an iconified or hidden window back on the screen and asks the manager to drop
    // the maximized and full-screen states. Returns whether there was anything to undo.
    bool undoMinimizeAndMaximize(xcb_window_t window) const;

    enum class Change { None, MotifHints, State };
    // What a PropertyNotify event from Qt's event stream changed on the window, if anything.
    Change changeIn(const xcb_generic_event_t& event, xcb_window_t window) const;

private:
    enum Atom {
        MotifHints,
        WmState,
        NetWmState,
        Hidden,
        MaximizedVert,
        MaximizedHorz,
        FullScreen,
        AtomCount
    };
    xcb_window_t root(xcb_window_t window) const;
    void dropStates(xcb_window_t window, xcb_atom_t first, xcb_atom_t second) const;

    xcb_connection_t* connection_;
    std::array<xcb_atom_t, AtomCount> atoms_;
};

} // namespace velmorix::x11
