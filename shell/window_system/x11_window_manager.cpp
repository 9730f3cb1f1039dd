// SPDX-License-Identifier: MIT
#include "shell/window_system/x11_window_manager.h"

#include "shell/window_system/x11_atoms.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <span>
#include <string_view>

namespace velmorix::x11 {
namespace {

// The layout of _MOTIF_WM_HINTS as Motif defined it: five 32-bit fields.
constexpr uint32_t kFunctionsAndDecorations = 0x1 | 0x2;
// Bit 0x1 stays clear: in Motif it means all functions, which turns the other bits into
// exceptions.
constexpr uint32_t kFunctionMove = 0x4;
constexpr uint32_t kDecorBorderAndTitle = 0x2 | 0x8;
// Only functions and decorations are announced in the first field, so the two trailing zeros,
// input mode and status, carry no request.
constexpr std::array<uint32_t, 5> kMoveOnly{kFunctionsAndDecorations, kFunctionMove,
                                            kDecorBorderAndTitle, 0, 0};

// ICCCM WM_STATE values.
constexpr uint32_t kIconicState = 3;
// EWMH _NET_WM_STATE client message actions.
constexpr uint32_t kRemoveState = 0;
constexpr uint32_t kSourceApplication = 1;

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
using PropertyReply = std::unique_ptr<xcb_get_property_reply_t, FreeDeleter>;

PropertyReply readProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                           xcb_atom_t type, uint32_t words) {
    // Blocks until the reply arrives. The length counts 32-bit units, and a failed request leaves
    // the pointer null, which wordsOf turns into an empty span.
    return PropertyReply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, type, 0, words), nullptr));
}

// The span points into the reply's own memory, so the reply must outlive it. A property that is
// not set has format 0 and also yields an empty span.
template <typename Word> std::span<const Word> wordsOf(const PropertyReply& reply) {
    if (!reply || reply->format != 32)
        return {};
    // The length comes back in bytes: five hint words give 20, and 20 / 4 = 5.
    return {static_cast<const Word*>(xcb_get_property_value(reply.get())),
            static_cast<std::size_t>(xcb_get_property_value_length(reply.get()) / 4)};
}

} // namespace

// The names must stay in the order of the Atom enum, because its values index atoms_. Construction
// blocks for the replies.
WindowManagerRequests::WindowManagerRequests(xcb_connection_t* connection)
    : connection_(connection),
      atoms_(internAtoms<AtomCount>(
          connection, {std::string_view("_MOTIF_WM_HINTS"), "WM_STATE", "_NET_WM_STATE",
                       "_NET_WM_STATE_HIDDEN", "_NET_WM_STATE_MAXIMIZED_VERT",
                       "_NET_WM_STATE_MAXIMIZED_HORZ", "_NET_WM_STATE_FULLSCREEN"})) {}

void WindowManagerRequests::askMoveOnly(xcb_window_t window) const {
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, atoms_[MotifHints],
                        atoms_[MotifHints], 32, kMoveOnly.size(), kMoveOnly.data());
    // xcb only queues requests, so without the flush the hints could sit in the client's buffer.
    xcb_flush(connection_);
}

bool WindowManagerRequests::asksMoveOnly(xcb_window_t window) const {
    const PropertyReply reply =
        readProperty(connection_, window, atoms_[MotifHints], atoms_[MotifHints], kMoveOnly.size());
    const auto words = wordsOf<uint32_t>(reply);
    // Comparing both ranges by length makes a missing or shorter property simply unequal.
    return std::equal(words.begin(), words.end(), kMoveOnly.begin(), kMoveOnly.end());
}

bool WindowManagerRequests::undoMinimizeAndMaximize(xcb_window_t window) const {
    // Sent before the blocking read of the other property, so one wait on the server serves both.
    const xcb_get_property_cookie_t wmStateCookie =
        xcb_get_property(connection_, 0, window, atoms_[WmState], atoms_[WmState], 0, 1);
    const PropertyReply netState =
        readProperty(connection_, window, atoms_[NetWmState], XCB_ATOM_ATOM, 64);
    const PropertyReply wmState(xcb_get_property_reply(connection_, wmStateCookie, nullptr));

    const auto states = wordsOf<xcb_atom_t>(netState);
    const auto has = [&states](xcb_atom_t atom) {
        return std::find(states.begin(), states.end(), atom) != states.end();
    };
    const auto wm = wordsOf<uint32_t>(wmState);
    // A window without WM_STATE counts as not iconic.
    const bool iconic = !wm.empty() && wm.front() == kIconicState;

    bool undone = false;
    // Either property is enough, whether the manager records the minimizing in WM_STATE or in
    // _NET_WM_STATE.
    if (iconic || has(atoms_[Hidden])) {
        // ICCCM 4.1.4: a client takes an iconified window back to the normal state by
        // mapping it.
        xcb_map_window(connection_, window);
        undone = true;
    }
    if (has(atoms_[MaximizedVert]) || has(atoms_[MaximizedHorz])) {
        // Both directions go in one message even if only one is set; removing a state that is
        // absent changes nothing.
        dropStates(window, atoms_[MaximizedVert], atoms_[MaximizedHorz]);
        undone = true;
    }
    if (has(atoms_[FullScreen])) {
        // One message carries at most two states, so full screen needs its own, with XCB_ATOM_NONE
        // in the second slot.
        dropStates(window, atoms_[FullScreen], XCB_ATOM_NONE);
        undone = true;
    }
    // One flush covers the mapping and the messages, since dropStates does not flush after
    // sending.
    if (undone)
        xcb_flush(connection_);
    return undone;
}

WindowManagerRequests::Change WindowManagerRequests::changeIn(const xcb_generic_event_t& event,
                                                              xcb_window_t window) const {
    // The top bit marks events made with SendEvent. Masking it off lets 0x9c and 0x1c both count
    // as PropertyNotify (28).
    if ((event.response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
        return Change::None;
    const auto& notify = reinterpret_cast<const xcb_property_notify_event_t&>(event);
    if (notify.window != window)
        return Change::None;
    // The event's state field is not consulted, so deleting the property is reported like setting
    // it.
    if (notify.atom == atoms_[MotifHints])
        return Change::MotifHints;
    if (notify.atom == atoms_[WmState] || notify.atom == atoms_[NetWmState])
        return Change::State;
    return Change::None;
}

// The geometry reply names the root of the window's own screen, at the cost of a round trip. A
// failed request gives XCB_WINDOW_NONE.
xcb_window_t WindowManagerRequests::root(xcb_window_t window) const {
    const std::unique_ptr<xcb_get_geometry_reply_t, FreeDeleter> geometry(
        xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr));
    return geometry ? geometry->root : xcb_window_t{XCB_WINDOW_NONE};
}

void WindowManagerRequests::dropStates(xcb_window_t window, xcb_atom_t first,
                                       xcb_atom_t second) const {
    // EWMH: a state the manager keeps is changed by a client message to the root window.
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = atoms_[NetWmState];
    message.data.data32[0] = kRemoveState;
    message.data.data32[1] = first;
    message.data.data32[2] = second;
    message.data.data32[3] = kSourceApplication;
    // The message names the client window but is delivered to the root with the two substructure
    // masks, as EWMH requires, because the manager listens there.
    xcb_send_event(connection_, 0, root(window),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
}

} // namespace velmorix::x11
