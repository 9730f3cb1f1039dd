// SPDX-License-Identifier: MIT
// The session's displays where Qt draws on X11 or Wayland.
#include "shell/startup/platform.h"

#include "shell/startup/private_module.h"
#include "shell/startup/xwayland_scale.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QString>
#include <QStringList>

#include <xcb/xcb.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace velmorix {

// A connection of its own, closed at once: Qt's plugin aborts the program when its
// connection fails. On a local server this costs well under a millisecond.
bool LocalSession::xServerAnswers() const {
    xcb_connection_t* connection = xcb_connect(display.value_or(std::string()).c_str(), nullptr);
    const bool answers = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return answers;
}

// Where Qt looks for its platform plugins: its library paths, which it can name before the
// application object exists (less the program's own folder, which holds none).
bool LocalSession::waylandPluginInstalled() const {
    QStringList folders{qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH")};
    for (const QString& folder : QCoreApplication::libraryPaths())
        folders << folder + QStringLiteral("/platforms");
    for (const QString& folder : folders)
        if (!folder.isEmpty() &&
            !QDir(folder).entryList({QStringLiteral("*qwayland*")}, QDir::Files).isEmpty())
            return true;
    return false;
}

// The compositor's socket, where libwayland-client will look for it: WAYLAND_DISPLAY,
// "wayland-0" when that is not set, relative names in XDG_RUNTIME_DIR. A compositor that
// starts the program can hand it a connection in WAYLAND_SOCKET instead.
bool LocalSession::compositorListens() const {
    if (!qEnvironmentVariableIsEmpty("WAYLAND_SOCKET"))
        return true;
    std::filesystem::path socket(waylandDisplay.value_or(std::string()));
    if (socket.empty())
        socket = "wayland-0";
    if (socket.is_relative()) {
        if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
            return false;
        socket =
            std::filesystem::path(qEnvironmentVariable("XDG_RUNTIME_DIR").toStdString()) / socket;
    }
    std::error_code error;
    return std::filesystem::is_socket(socket, error);
}

// The compositor is asked from a module of the program's own (platform_wayland.cpp), loaded
// for the question and unloaded after it: an X11 session never loads libwayland-client, and
// one where the program then runs on XWayland keeps none of it. Without the module the
// answer is "not scaled", as when the compositor does not answer: the choice falls back as
// it does then, to X11 where an X server answers, else native Wayland. A connection handed
// over in WAYLAND_SOCKET can be taken only once, and is left to Qt.
const WaylandOutputPixels& LocalSession::largestOutput() const {
    if (!largestOutput_) {
        WaylandOutputPixels output;
        if (qEnvironmentVariableIsEmpty("WAYLAND_SOCKET")) {
            QLibrary module;
            const auto scaledOutput = reinterpret_cast<decltype(&velmorixWaylandScaledOutput)>(
                loadPrivateEntry(module, VELMORIX_WAYLAND_MODULE, "velmorixWaylandScaledOutput"));
            if (scaledOutput == nullptr || !scaledOutput(&output))
                output = {};
            module.unload();
        }
        largestOutput_ = output;
    }
    return *largestOutput_;
}

bool LocalSession::outputScaled() const {
    return largestOutput().scale > 1;
}

// XWayland's screen and resources over a connection of its own, closed at once.
bool LocalSession::xwaylandDrawsAtOutputScale() const {
    const WaylandOutputPixels& output = largestOutput();
    if (output.scale <= 1)
        return false;
    int screenNumber = 0;
    xcb_connection_t* connection =
        xcb_connect(display.value_or(std::string()).c_str(), &screenNumber);
    bool sharp = false;
    if (xcb_connection_has_error(connection) == 0) {
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
        for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
            xcb_screen_next(&screens);
        if (screens.rem > 0) {
            const xcb_screen_t* screen = screens.data;
            // The resources as xrdb writes them; 64 KiB is far more than any desktop puts there.
            xcb_get_property_reply_t* reply = xcb_get_property_reply(
                connection,
                xcb_get_property(connection, 0, screen->root, XCB_ATOM_RESOURCE_MANAGER,
                                 XCB_ATOM_STRING, 0, 16384),
                nullptr);
            std::string resources;
            if (reply != nullptr) {
                resources.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                                 static_cast<std::size_t>(xcb_get_property_value_length(reply)));
                std::free(reply);
            }
            sharp = velmorix::xwaylandDrawsAtOutputScale(output, screen->width_in_pixels,
                                                         screen->height_in_pixels, resources);
        }
    }
    xcb_disconnect(connection);
    return sharp;
}

} // namespace velmorix
