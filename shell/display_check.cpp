// SPDX-License-Identifier: MIT
#include "shell/display_check.h"

#include <QDir>
#include <QLibraryInfo>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <filesystem>
#include <system_error>

namespace velmorix {
namespace {

// Works out which Qt platform the program can start on, and what to tell the user when there is
// none. The environment, plugin folders and socket are looked at in one place and gathered into
// DisplayFacts; the choice is then made from those facts alone, so it can be exercised with
// made-up values. The verdict goes back with the same facts to produce the message, which quotes
// the variables that led to it. In the decisions an empty variable counts as an unset one.
bool given(const std::optional<std::string>& value) {
    return value && !value->empty();
}

// QT_QPA_PLATFORM is a list of platforms to try in turn, each with optional arguments
// after a colon ("xcb", "wayland;xcb", "vnc:size=800x600").
bool onlyX11(const std::string& platforms) {
    const QStringList entries =
        QString::fromStdString(platforms).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    // A value such as ";" has no entries. Without this check the loop would not run and the list
    // would pass as X11 only.
    if (entries.isEmpty())
        return false;
    // One other platform is enough to answer no, as Qt may start on that: "xcb" gives true,
    // "wayland;xcb" gives false.
    for (const QString& entry : entries)
        if (entry.section(QLatin1Char(':'), 0, 0).trimmed() != QLatin1String("xcb"))
            return false;
    return true;
}

#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)

// Keeps unset apart from set but empty, a difference qEnvironmentVariable alone would lose.
std::optional<std::string> variable(const char* name) {
    if (!qEnvironmentVariableIsSet(name))
        return std::nullopt;
    return qEnvironmentVariable(name).toStdString();
}

// Where Qt looks for its platform plugins, less the program's own folder, which holds none.
bool waylandPluginInstalled() {
    QStringList folders{QLibraryInfo::path(QLibraryInfo::PluginsPath) +
                        QStringLiteral("/platforms")};
    // Entries of QT_PLUGIN_PATH are plugin roots and get "/platforms" added;
    // QT_QPA_PLATFORM_PLUGIN_PATH below names the platform folder itself and is used as it stands.
    for (const QString& folder :
         qEnvironmentVariable("QT_PLUGIN_PATH").split(QDir::listSeparator(), Qt::SkipEmptyParts))
        folders << folder + QStringLiteral("/platforms");
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM_PLUGIN_PATH"))
        folders << qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH");
    // A folder that does not exist lists no files, so it is simply passed over.
    for (const QString& folder : folders)
        if (!QDir(folder).entryList({QStringLiteral("*qwayland*")}, QDir::Files).isEmpty())
            return true;
    return false;
}

// The compositor's socket, where libwayland-client will look for it.
bool waylandSocketExists(const std::optional<std::string>& name) {
    if (!given(name))
        return false;
    std::filesystem::path socket(*name);
    // An absolute name is used unchanged. A relative one needs the runtime folder: "wayland-0"
    // under /run/user/1000 becomes /run/user/1000/wayland-0.
    if (socket.is_relative()) {
        if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
            return false;
        socket =
            std::filesystem::path(qEnvironmentVariable("XDG_RUNTIME_DIR").toStdString()) / socket;
    }
    // The overload with an error code returns false for a missing or unreadable path instead of
    // throwing. Only the file type is tested; no connection is made.
    std::error_code error;
    return std::filesystem::is_socket(socket, error);
}

#endif

std::string shown(const std::optional<std::string>& value) {
    return value ? *value : std::string();
}

} // namespace

// The order of the checks is the order of preference: the user's own setting, then X11, then
// Wayland. Each step relies on the earlier ones having returned.
PlatformChoice choosePlatform(const DisplayFacts& facts) {
    if (given(facts.platform)) {
        // A user's setting is refused only when every platform in it needs X11 and there is no
        // display. Otherwise the empty platform name leaves the setting in force.
        if (!given(facts.display) && onlyX11(*facts.platform))
            return {DisplayVerdict::NoX11Display, {}};
        return {};
    }
    // With both displays set this returns first, so the Wayland facts are not consulted.
    if (given(facts.display))
        return {DisplayVerdict::Run, "xcb"};
    if (given(facts.waylandDisplay)) {
        // The plugin is checked before the socket, so when both are missing the user hears about
        // the plugin first.
        if (!facts.waylandPlugin)
            return {DisplayVerdict::NoWaylandPlugin, {}};
        if (!facts.waylandSocket)
            return {DisplayVerdict::NoWaylandCompositor, {}};
        return {DisplayVerdict::Run, "wayland"};
    }
    return {DisplayVerdict::NoDisplay, {}};
}

// On systems without X11 or Wayland the non-empty "native" sends choosePlatform down its
// user-setting branch, which returns Run with an empty platform. The word itself is not passed on.
DisplayFacts readDisplayFacts() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // The values follow the member order of DisplayFacts; the first three share a type, so a swap
    // would compile unnoticed.
    DisplayFacts facts{variable("DISPLAY"), variable("WAYLAND_DISPLAY"),
                       variable("QT_QPA_PLATFORM"), false, false};
    // Only a session that is Wayland alone needs the plugin and the socket.
    if (!given(facts.platform) && !given(facts.display) && given(facts.waylandDisplay)) {
        // Outside this branch false means "not looked at", not "absent". The condition must match
        // the path on which choosePlatform reads these two facts; otherwise it would refuse a
        // working session.
        facts.waylandPlugin = waylandPluginInstalled();
        facts.waylandSocket = waylandSocketExists(facts.waylandDisplay);
    }
    return facts;
#else
    // Windows and macOS: Qt's own platform is always there.
    return {std::nullopt, std::nullopt, std::string("native"), false, false};
#endif
}

std::string refusalMessage(DisplayVerdict verdict, const DisplayFacts& facts,
                           const char* programPath) {
    // Building a std::string from a null pointer is undefined, so the fallback name is chosen
    // first.
    const std::string path = programPath != nullptr ? programPath : "velmorix";
    const std::string underXvfb = "  xvfb-run -a " + path + "\n";
    // There is no default label, so a compiler can warn when a new verdict has no message.
    switch (verdict) {
    case DisplayVerdict::Run:
        return {};
    case DisplayVerdict::NoDisplay:
        return "Нет экрана для окна программы: не заданы ни DISPLAY, ни WAYLAND_DISPLAY.\n"
               "Запустите её в графическом сеансе или на виртуальном экране:\n" +
               underXvfb +
               "No display to show the window on: neither DISPLAY nor WAYLAND_DISPLAY is set.\n"
               "Start the program in a desktop session, or on a virtual screen:\n" +
               underXvfb;
    case DisplayVerdict::NoX11Display:
        // NoX11Display comes only from a non-empty setting in choosePlatform; with other facts, an
        // absent value prints as nothing.
        return "QT_QPA_PLATFORM=" + shown(facts.platform) +
               " требует экрана X11, но DISPLAY не задан.\n"
               "Запустите программу в сеансе X11 или на виртуальном экране:\n" +
               underXvfb + "QT_QPA_PLATFORM=" + shown(facts.platform) +
               " asks for an X11 display, but DISPLAY is not set.\n"
               "Start the program in an X11 session, or on a virtual screen:\n" +
               underXvfb;
    case DisplayVerdict::NoWaylandPlugin:
        return "Задан только WAYLAND_DISPLAY, а модуля Wayland для Qt нет (пакет qt6-wayland).\n"
               "Установите его или запустите программу с DISPLAY (XWayland).\n"
               "Only WAYLAND_DISPLAY is set, and Qt's Wayland plugin is not installed "
               "(package qt6-wayland).\n"
               "Install it, or start the program with DISPLAY set (XWayland).\n";
    case DisplayVerdict::NoWaylandCompositor:
        return "WAYLAND_DISPLAY=" + shown(facts.waylandDisplay) +
               ": такого сокета композитора Wayland нет (он ищется в XDG_RUNTIME_DIR).\n"
               "Запустите программу в графическом сеансе или на виртуальном экране:\n" +
               underXvfb + "WAYLAND_DISPLAY=" + shown(facts.waylandDisplay) +
               ": no Wayland compositor listens there (relative names are looked up in "
               "XDG_RUNTIME_DIR).\n"
               "Start the program in a desktop session, or on a virtual screen:\n" +
               underXvfb;
    }
    // Reached only by a value outside the enumerators.
    return {};
}

} // namespace velmorix
