// SPDX-License-Identifier: MIT
// A round trip through the X11 window manager, for tests that must tell "the manager did
// nothing" from "the manager has not got to it yet":
//
//   window_manager_ping [--client] [--within MS] WINDOW
//
// Maps a small window of its own that asks to start iconic and waits until the manager has
// taken it in (ICCCM: it writes WM_STATE on every window it manages). A manager deals with
// its requests in order, so by then it has dealt with everything sent to it before. With
// --client, it then sends _NET_WM_PING to WINDOW and waits for the program's answer, twice,
// so that the program has also handled what the manager sent it. Last it writes the
// property _VELMORIX_MANAGER_ANSWERED on WINDOW: anyone watching WINDOW's properties sees
// it after every event the manager caused there before. Exit status 0 once done, 1 when
// there was no answer within MS milliseconds (ten seconds unless given), 2 on wrong use.
#include <xcb/xcb.h>

#include <poll.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string_view>

namespace {

using Clock = std::chrono::steady_clock;

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
using Event = std::unique_ptr<xcb_generic_event_t, FreeDeleter>;

enum Atom { WmState, NetWmState, SkipTaskbar, SkipPager, WmProtocols, NetWmPing, Answered, Count };

// With one round trip to the server for all of them.
std::array<xcb_atom_t, Count> internAtoms(xcb_connection_t* connection) {
    constexpr std::array<std::string_view, Count> names{
        "WM_STATE",     "_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER",
        "WM_PROTOCOLS", "_NET_WM_PING",  "_VELMORIX_MANAGER_ANSWERED"};
    std::array<xcb_intern_atom_cookie_t, Count> cookies{};
    for (std::size_t i = 0; i < Count; ++i)
        cookies[i] =
            xcb_intern_atom(connection, 0, static_cast<uint16_t>(names[i].size()), names[i].data());
    std::array<xcb_atom_t, Count> atoms{};
    for (std::size_t i = 0; i < Count; ++i) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookies[i], nullptr);
        atoms[i] = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        std::free(reply);
    }
    return atoms;
}

// Reads events until `done` says so, or the limit passes.
bool waitFor(xcb_connection_t* connection, Clock::time_point deadline,
             const std::function<bool(const xcb_generic_event_t&)>& done) {
    for (;;) {
        while (Event event{xcb_poll_for_event(connection)}) {
            if (done(*event))
                return true;
        }
        if (xcb_connection_has_error(connection) != 0)
            return false;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return false;
        pollfd fd{xcb_get_file_descriptor(connection), POLLIN, 0};
        poll(&fd, 1, static_cast<int>(left));
    }
}

bool managerAnswers(xcb_connection_t* connection, xcb_screen_t* screen,
                    const std::array<xcb_atom_t, Count>& atoms, Clock::time_point deadline) {
    const xcb_window_t ping = xcb_generate_id(connection);
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, ping, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_EVENT_MASK, &mask);
    // WM_HINTS: the initial state (flag 2) is iconic (3), and it takes no input (flag 1).
    const std::array<uint32_t, 9> hints{1 | 2, 0, 3, 0, 0, 0, 0, 0, 0};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, ping, XCB_ATOM_WM_HINTS,
                        XCB_ATOM_WM_HINTS, 32, hints.size(), hints.data());
    const std::array<xcb_atom_t, 2> states{atoms[SkipTaskbar], atoms[SkipPager]};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, ping, atoms[NetWmState], XCB_ATOM_ATOM,
                        32, states.size(), states.data());
    constexpr std::string_view name = "window manager ping";
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, ping, XCB_ATOM_WM_NAME, XCB_ATOM_STRING,
                        8, name.size(), name.data());
    xcb_map_window(connection, ping);
    xcb_flush(connection);
    const bool answered = waitFor(connection, deadline, [&](const xcb_generic_event_t& event) {
        if ((event.response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
            return false;
        const auto& notify = reinterpret_cast<const xcb_property_notify_event_t&>(event);
        return notify.window == ping && notify.atom == atoms[WmState] &&
               notify.state == XCB_PROPERTY_NEW_VALUE;
    });
    xcb_destroy_window(connection, ping);
    xcb_flush(connection);
    return answered;
}

// _NET_WM_PING: the program answers by sending the message back to the root window.
bool clientAnswers(xcb_connection_t* connection, xcb_screen_t* screen, xcb_window_t window,
                   const std::array<xcb_atom_t, Count>& atoms, uint32_t serial,
                   Clock::time_point deadline) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = atoms[WmProtocols];
    message.data.data32[0] = atoms[NetWmPing];
    message.data.data32[1] = serial; // stands for the timestamp, which only has to come back
    message.data.data32[2] = window;
    xcb_send_event(connection, 0, window, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
    return waitFor(connection, deadline, [&](const xcb_generic_event_t& event) {
        if ((event.response_type & 0x7f) != XCB_CLIENT_MESSAGE)
            return false;
        const auto& reply = reinterpret_cast<const xcb_client_message_event_t&>(event);
        return reply.window == screen->root && reply.type == atoms[WmProtocols] &&
               reply.data.data32[0] == atoms[NetWmPing] && reply.data.data32[1] == serial &&
               reply.data.data32[2] == window;
    });
}

} // namespace

int main(int argc, char** argv) {
    bool client = false;
    long limitMs = 10000;
    int i = 1;
    for (; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--client") == 0) {
            client = true;
        } else if (std::strcmp(argv[i], "--within") == 0 && i + 2 < argc) {
            limitMs = std::strtol(argv[++i], nullptr, 10);
        } else {
            break;
        }
    }
    if (i + 1 != argc || limitMs <= 0) {
        std::fputs("usage: window_manager_ping [--client] [--within MS] WINDOW\n", stderr);
        return 2;
    }
    char* end = nullptr;
    const auto window = static_cast<xcb_window_t>(std::strtoul(argv[i], &end, 0));
    if (end == argv[i] || *end != '\0') {
        std::fprintf(stderr, "window_manager_ping: not a window id: %s\n", argv[i]);
        return 2;
    }
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection) != 0) {
        std::fputs("window_manager_ping: cannot open the display\n", stderr);
        return 1;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&screens);
    xcb_screen_t* screen = screens.data;
    const auto atoms = internAtoms(connection);
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(limitMs);

    int status = 0;
    if (!managerAnswers(connection, screen, atoms, deadline)) {
        std::fputs("window_manager_ping: the window manager did not answer\n", stderr);
        status = 1;
    } else if (client) {
        // The program's answers come to the root window, for those who select structure
        // events there (Qt) or substructure events (as EWMH suggests).
        const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection, screen->root, XCB_CW_EVENT_MASK, &mask);
        for (uint32_t serial = 1; serial <= 2 && status == 0; ++serial)
            if (!clientAnswers(connection, screen, window, atoms, serial, deadline)) {
                std::fputs("window_manager_ping: the program did not answer\n", stderr);
                status = 1;
            }
    }
    if (status == 0) {
        constexpr std::string_view mark = "answered";
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, atoms[Answered],
                            XCB_ATOM_STRING, 8, mark.size(), mark.data());
    }
    // A round trip: the server has the mark before this program says it is done.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    xcb_disconnect(connection);
    return status;
}
