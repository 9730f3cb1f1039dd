// SPDX-License-Identifier: MIT
// What the fixed windows ask of an X11 window manager, over the connection Qt already has:
// the same code does nothing on Wayland and off screen, where there is no such connection.
#include "shell/window_system/fixed_window.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>

#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <span>
#include <string_view>
#include <utility>

namespace velmorix {
namespace {

// The layout of _MOTIF_WM_HINTS as Motif defined it: five 32-bit fields.
constexpr uint32_t kFunctionsAndDecorations = 0x1 | 0x2;
constexpr uint32_t kFunctionMove = 0x4;
constexpr uint32_t kDecorBorderAndTitle = 0x2 | 0x8;
constexpr std::array<uint32_t, 5> kMoveOnly{kFunctionsAndDecorations, kFunctionMove,
                                            kDecorBorderAndTitle, 0, 0};

// ICCCM WM_STATE values.
constexpr uint32_t kIconicState = 3;
// EWMH _NET_WM_STATE client message actions.
constexpr uint32_t kRemoveState = 0;
constexpr uint32_t kSourceApplication = 1;

xcb_connection_t* qtConnection() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

// Every atom the program uses, interned here and nowhere else, with one round trip for
// all of them.
struct Atoms {
    enum Name {
        MotifHints,
        WmState,
        NetWmState,
        Hidden,
        MaximizedVert,
        MaximizedHorz,
        FullScreen,
        SkipTaskbar,
        SupportingWmCheck,
        Count
    };
    explicit Atoms(xcb_connection_t* connection) {
        constexpr std::array<std::string_view, Count> names{"_MOTIF_WM_HINTS",
                                                            "WM_STATE",
                                                            "_NET_WM_STATE",
                                                            "_NET_WM_STATE_HIDDEN",
                                                            "_NET_WM_STATE_MAXIMIZED_VERT",
                                                            "_NET_WM_STATE_MAXIMIZED_HORZ",
                                                            "_NET_WM_STATE_FULLSCREEN",
                                                            "_NET_WM_STATE_SKIP_TASKBAR",
                                                            "_NET_SUPPORTING_WM_CHECK"};
        std::array<xcb_intern_atom_cookie_t, Count> cookies{};
        for (std::size_t i = 0; i < Count; ++i)
            cookies[i] = xcb_intern_atom(connection, 0, static_cast<uint16_t>(names[i].size()),
                                         names[i].data());
        for (std::size_t i = 0; i < Count; ++i) {
            xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookies[i], nullptr);
            atoms[i] = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
            std::free(reply);
        }
    }
    xcb_atom_t operator[](Name name) const { return atoms[name]; }

    std::array<xcb_atom_t, Count> atoms{};
};

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
using PropertyReply = std::unique_ptr<xcb_get_property_reply_t, FreeDeleter>;

PropertyReply readProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                           xcb_atom_t type, uint32_t words) {
    return PropertyReply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, type, 0, words), nullptr));
}

template <typename Word> std::span<const Word> wordsOf(const PropertyReply& reply) {
    if (!reply || reply->format != 32)
        return {};
    return {static_cast<const Word*>(xcb_get_property_value(reply.get())),
            static_cast<std::size_t>(xcb_get_property_value_length(reply.get()) / 4)};
}

// Watches the properties the window manager and Qt write, because a manager can hide a
// window without Qt reporting it as minimized, and Qt rewrites _MOTIF_WM_HINTS whenever
// the window's flags change. A child of the window it holds.
class ManagerHold final : public QObject, public QAbstractNativeEventFilter {
public:
    ManagerHold(QWidget& window, xcb_connection_t* connection, std::function<void()> changed)
        : QObject(&window), window_(window), connection_(connection), atoms_(connection),
          changed_(std::move(changed)) {
        window.installEventFilter(this);
        QCoreApplication::instance()->installNativeEventFilter(this);
    }

    ~ManagerHold() override {
        if (QCoreApplication::instance() != nullptr)
            QCoreApplication::instance()->removeNativeEventFilter(this);
    }

    ManagerHold(const ManagerHold&) = delete;
    ManagerHold& operator=(const ManagerHold&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType == "xcb_generic_event_t" && window_.internalWinId() != 0 &&
            rewritesWhatTheHoldAsks(*static_cast<xcb_generic_event_t*>(message)))
            changed_();
        return false;
    }

    // Asks for the move-only title bar again where it was overwritten, and undoes what the
    // manager did.
    void undoManagerChanges() const {
        if (window_.internalWinId() == 0)
            return;
        if (!asksMoveOnly())
            askMoveOnly();
        undoMinimizeAndMaximize();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Sent before the window is mapped, after Qt has written its own hints.
        if (watched == &window_ && event->type() == QEvent::Show && window_.internalWinId() != 0)
            askMoveOnly();
        return false;
    }

private:
    xcb_window_t id() const { return static_cast<xcb_window_t>(window_.internalWinId()); }

    // Whether a PropertyNotify event from Qt's event stream changed the window's Motif hints,
    // or its state as the manager keeps it.
    bool rewritesWhatTheHoldAsks(const xcb_generic_event_t& event) const {
        if ((event.response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
            return false;
        const auto& notify = reinterpret_cast<const xcb_property_notify_event_t&>(event);
        return notify.window == id() &&
               (notify.atom == atoms_[Atoms::MotifHints] || notify.atom == atoms_[Atoms::WmState] ||
                notify.atom == atoms_[Atoms::NetWmState]);
    }

    // _MOTIF_WM_HINTS of a window that can only be moved: a border and a title bar, no
    // buttons and no menu on it. Qt writes hints of its own that allow resizing.
    void askMoveOnly() const {
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, id(), atoms_[Atoms::MotifHints],
                            atoms_[Atoms::MotifHints], 32, kMoveOnly.size(), kMoveOnly.data());
        xcb_flush(connection_);
    }

    bool asksMoveOnly() const {
        const PropertyReply reply = readProperty(connection_, id(), atoms_[Atoms::MotifHints],
                                                 atoms_[Atoms::MotifHints], kMoveOnly.size());
        const auto words = wordsOf<uint32_t>(reply);
        return std::equal(words.begin(), words.end(), kMoveOnly.begin(), kMoveOnly.end());
    }

    // Puts an iconified or hidden window back on the screen and asks the manager to drop
    // the maximized and full-screen states.
    void undoMinimizeAndMaximize() const {
        const xcb_window_t window = id();
        const xcb_get_property_cookie_t wmStateCookie = xcb_get_property(
            connection_, 0, window, atoms_[Atoms::WmState], atoms_[Atoms::WmState], 0, 1);
        const PropertyReply netState =
            readProperty(connection_, window, atoms_[Atoms::NetWmState], XCB_ATOM_ATOM, 64);
        const PropertyReply wmState(xcb_get_property_reply(connection_, wmStateCookie, nullptr));

        const auto states = wordsOf<xcb_atom_t>(netState);
        const auto has = [&states](xcb_atom_t atom) {
            return std::find(states.begin(), states.end(), atom) != states.end();
        };
        const auto wm = wordsOf<uint32_t>(wmState);
        const bool iconic = !wm.empty() && wm.front() == kIconicState;

        bool undone = false;
        if (iconic || has(atoms_[Atoms::Hidden])) {
            // ICCCM 4.1.4: a client takes an iconified window back to the normal state by
            // mapping it.
            xcb_map_window(connection_, window);
            undone = true;
        }
        if (has(atoms_[Atoms::MaximizedVert]) || has(atoms_[Atoms::MaximizedHorz])) {
            dropStates(atoms_[Atoms::MaximizedVert], atoms_[Atoms::MaximizedHorz]);
            undone = true;
        }
        if (has(atoms_[Atoms::FullScreen])) {
            dropStates(atoms_[Atoms::FullScreen], XCB_ATOM_NONE);
            undone = true;
        }
        if (undone)
            xcb_flush(connection_);
    }

    void dropStates(xcb_atom_t first, xcb_atom_t second) const {
        const xcb_window_t window = id();
        const std::unique_ptr<xcb_get_geometry_reply_t, FreeDeleter> geometry(
            xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr));
        // EWMH: a state the manager keeps is changed by a client message to the root window.
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = atoms_[Atoms::NetWmState];
        message.data.data32[0] = kRemoveState;
        message.data.data32[1] = first;
        message.data.data32[2] = second;
        message.data.data32[3] = kSourceApplication;
        xcb_send_event(connection_, 0, geometry ? geometry->root : xcb_window_t{XCB_WINDOW_NONE},
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&message));
    }

    QWidget& window_;
    xcb_connection_t* connection_;
    Atoms atoms_;
    std::function<void()> changed_;
};

} // namespace

std::function<void()> holdAgainstWindowManager(QWidget& window, std::function<void()> changed) {
    xcb_connection_t* connection = qtConnection();
    if (connection == nullptr)
        return {};
    const QPointer<ManagerHold> hold = new ManagerHold(window, connection, std::move(changed));
    return [hold] {
        if (hold)
            hold->undoManagerChanges();
    };
}

void keepOffTaskbar(QWidget& window) {
    xcb_connection_t* connection = qtConnection();
    if (connection == nullptr)
        return; // off screen, Wayland: there is no taskbar to keep out of
    // A window manager reads _NET_WM_STATE when the window is mapped; Qt merges its own
    // states into what it finds there, so the hint must be in place before show().
    const auto id = static_cast<xcb_window_t>(window.winId());
    const Atoms atoms(connection);
    const xcb_atom_t skipTaskbar = atoms[Atoms::SkipTaskbar];
    if (atoms[Atoms::NetWmState] == XCB_ATOM_NONE || skipTaskbar == XCB_ATOM_NONE)
        return;
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, id, atoms[Atoms::NetWmState],
                        XCB_ATOM_ATOM, 32, 1, &skipTaskbar);
    xcb_flush(connection);
}

void askForFocus(QWidget& window) {
    xcb_connection_t* connection = qtConnection();
    if (connection == nullptr)
        return;
    // A manager names its check window on the root; a bare X server has none, and there
    // Qt would take the focus itself, which no other program does on such a screen.
    const xcb_atom_t check = Atoms(connection)[Atoms::SupportingWmCheck];
    if (check == XCB_ATOM_NONE)
        return;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const PropertyReply reply = readProperty(connection, root, check, XCB_ATOM_WINDOW, 1);
    // Qt sends _NET_ACTIVE_WINDOW once the window is mapped.
    if (reply != nullptr && xcb_get_property_value_length(reply.get()) > 0)
        window.window()->activateWindow();
}

} // namespace velmorix
