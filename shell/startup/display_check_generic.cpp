// SPDX-License-Identifier: MIT
// The session's displays where Qt draws on X11 or Wayland.
#include "shell/startup/display_check.h"

#include "shell/startup/private_module.h"
#include "shell/startup/xwayland_scale.h"

#include <QDir>
#include <QLibrary>
#include <QLibraryInfo>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <xcb/xcb.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace velmorix {
namespace {

std::optional<std::string> variable(const char* name) {
    if (!qEnvironmentVariableIsSet(name))
        return std::nullopt;
    return qEnvironmentVariable(name).toStdString();
}

// A connection of its own, closed at once: Qt's plugin aborts the program when its
// connection fails. On a local server this costs well under a millisecond.
bool xServerAnswers(const std::string& display) {
    xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
    const bool answers = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return answers;
}

// Where Qt looks for its platform plugins, less the program's own folder, which holds none.
bool waylandPluginInstalled() {
    QStringList folders{QLibraryInfo::path(QLibraryInfo::PluginsPath) +
                        QStringLiteral("/platforms")};
    for (const QString& folder :
         qEnvironmentVariable("QT_PLUGIN_PATH").split(QDir::listSeparator(), Qt::SkipEmptyParts))
        folders << folder + QStringLiteral("/platforms");
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM_PLUGIN_PATH"))
        folders << qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH");
    for (const QString& folder : folders)
        if (!QDir(folder).entryList({QStringLiteral("*qwayland*")}, QDir::Files).isEmpty())
            return true;
    return false;
}

// The compositor's socket, where libwayland-client will look for it: WAYLAND_DISPLAY,
// "wayland-0" when that is not set, relative names in XDG_RUNTIME_DIR. A compositor that
// starts the program can hand it a connection in WAYLAND_SOCKET instead.
bool waylandSocketExists(const std::optional<std::string>& name) {
    if (!qEnvironmentVariableIsEmpty("WAYLAND_SOCKET"))
        return true;
    std::filesystem::path socket(name && !name->empty() ? *name : "wayland-0");
    if (socket.is_relative()) {
        if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
            return false;
        socket =
            std::filesystem::path(qEnvironmentVariable("XDG_RUNTIME_DIR").toStdString()) / socket;
    }
    std::error_code error;
    return std::filesystem::is_socket(socket, error);
}

// The compositor is asked from a module of the program's own, loaded for the question and
// unloaded after it: an X11 session never loads libwayland-client, and one where the program
// then runs on XWayland keeps none of it. Without the module the answer is "not scaled", as
// when the compositor does not answer: the choice falls back as it does then, to X11 where an
// X server answers, else native Wayland. A connection handed over in WAYLAND_SOCKET can be
// taken only once, and is left to Qt.
bool waylandOutputScaled() {
    if (!qEnvironmentVariableIsEmpty("WAYLAND_SOCKET"))
        return false;
    QLibrary module;
    const auto scaled = reinterpret_cast<decltype(&velmorixWaylandOutputScaled)>(
        loadPrivateEntry(module, VELMORIX_WAYLAND_MODULE, "velmorixWaylandOutputScaled"));
    const bool answer = scaled != nullptr && scaled();
    module.unload();
    return answer;
}

// Asked only where the compositor scales an output: the output from the Wayland module,
// then XWayland's screen and resources over a connection of its own, closed at once.
bool xwaylandDrawsAtOutputScale(const std::string& display) {
    QLibrary module;
    const auto scaledOutput = reinterpret_cast<decltype(&velmorixWaylandScaledOutput)>(
        loadPrivateEntry(module, VELMORIX_WAYLAND_MODULE, "velmorixWaylandScaledOutput"));
    WaylandOutputPixels output;
    const bool scaled = scaledOutput != nullptr && scaledOutput(&output);
    module.unload();
    if (!scaled)
        return false;
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(display.c_str(), &screenNumber);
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

} // namespace

DisplayFacts readSessionFacts() {
    DisplayFacts facts;
    facts.display = variable("DISPLAY");
    facts.waylandDisplay = variable("WAYLAND_DISPLAY");
    facts.platform = variable("QT_QPA_PLATFORM");
    facts.xServerAnswers = [display = facts.display.value_or(std::string())] {
        return xServerAnswers(display);
    };
    facts.waylandPlugin = waylandPluginInstalled;
    facts.waylandCompositor = [name = facts.waylandDisplay] { return waylandSocketExists(name); };
    facts.waylandOutputScaled = waylandOutputScaled;
    facts.xwaylandDrawsAtOutputScale = [display = facts.display.value_or(std::string())] {
        return xwaylandDrawsAtOutputScale(display);
    };
    return facts;
}

} // namespace velmorix
