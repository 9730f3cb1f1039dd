// SPDX-License-Identifier: MIT
// The session's displays where Qt draws on X11 or Wayland.
#include "shell/startup/display_check.h"

#include <QDir>
#include <QLibraryInfo>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <wayland-client.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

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

// The outputs the compositor announces, and the largest scale it gives any of them.
struct WaylandOutputs {
    std::vector<wl_output*> outputs;
    int largestScale = 1;
};

void ignoreGeometry(void*, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*,
                    const char*, int32_t) {}
void ignoreMode(void*, wl_output*, uint32_t, int32_t, int32_t, int32_t) {}
void ignoreDone(void*, wl_output*) {}
void noteScale(void* data, wl_output*, int32_t factor) {
    auto* found = static_cast<WaylandOutputs*>(data);
    found->largestScale = std::max(found->largestScale, static_cast<int>(factor));
}
void ignoreText(void*, wl_output*, const char*) {}
constexpr wl_output_listener kOutputListener{.geometry = ignoreGeometry,
                                             .mode = ignoreMode,
                                             .done = ignoreDone,
                                             .scale = noteScale,
                                             .name = ignoreText,
                                             .description = ignoreText};

void bindOutput(void* data, wl_registry* registry, uint32_t name, const char* interface,
                uint32_t version) {
    // The scale event came with version 2 of wl_output.
    if (std::strcmp(interface, wl_output_interface.name) != 0 || version < 2)
        return;
    auto* found = static_cast<WaylandOutputs*>(data);
    auto* output =
        static_cast<wl_output*>(wl_registry_bind(registry, name, &wl_output_interface, 2));
    wl_output_add_listener(output, &kOutputListener, found);
    found->outputs.push_back(output);
}
void ignoreRemoval(void*, wl_registry*, uint32_t) {}
constexpr wl_registry_listener kRegistryListener{.global = bindOutput,
                                                 .global_remove = ignoreRemoval};

// Asks the compositor at WAYLAND_DISPLAY over a connection of its own, closed at once,
// before Qt starts. One round trip announces the outputs, a second their scales. A
// connection handed over in WAYLAND_SOCKET can be taken only once, and is left to Qt.
bool waylandOutputScaled() {
    if (!qEnvironmentVariableIsEmpty("WAYLAND_SOCKET"))
        return false;
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr)
        return false;
    WaylandOutputs found;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistryListener, &found);
    wl_display_roundtrip(display);
    wl_display_roundtrip(display);
    for (wl_output* output : found.outputs)
        wl_output_destroy(output);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return found.largestScale > 1;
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
    return facts;
}

} // namespace velmorix
