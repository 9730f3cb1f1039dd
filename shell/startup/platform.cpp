// SPDX-License-Identifier: MIT
#include "shell/startup/platform.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QString>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

namespace velmorix {
namespace {

std::optional<std::string> variable(const char* name) {
    if (!qEnvironmentVariableIsSet(name))
        return std::nullopt;
    return qEnvironmentVariable(name).toStdString();
}

bool given(const std::optional<std::string>& value) {
    return value && !value->empty();
}

// QT_QPA_PLATFORM is a list of platforms to try in turn, each with optional arguments
// after a colon ("xcb", "wayland;xcb", "vnc:size=800x600"). Qt compares the names in
// lower case.
std::vector<std::string> platformNames(std::string_view list) {
    std::vector<std::string> names;
    while (!list.empty()) {
        const std::string_view entry = list.substr(0, list.find(';'));
        list.remove_prefix(std::min(list.size(), entry.size() + 1));
        if (entry.empty())
            continue;
        std::string name(entry.substr(0, entry.find(':')));
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        names.push_back(std::move(name));
    }
    return names;
}

bool isWayland(const std::string& name) {
    return name == "wayland" || name.starts_with("wayland-");
}

// Whether a platform can start, as far as the program can tell before Qt tries it. Of
// other platforms Qt alone knows; should one fail, Qt falls back.
DisplayVerdict verdictFor(const std::string& name, const Session& session) {
    if (name == "xcb") {
        if (!given(session.display))
            return DisplayVerdict::NoX11Display;
        return session.xServerAnswers() ? DisplayVerdict::Run : DisplayVerdict::X11Unreachable;
    }
    if (isWayland(name)) {
        if (!session.waylandPluginInstalled())
            return DisplayVerdict::NoWaylandPlugin;
        return session.compositorListens() ? DisplayVerdict::Run
                                           : DisplayVerdict::NoWaylandCompositor;
    }
    return DisplayVerdict::Run;
}

PlatformChoice refused(DisplayVerdict verdict) {
    return {verdict, {}};
}

std::string shown(const std::optional<std::string>& value) {
    return value ? *value : std::string();
}

// Where the user named the platforms.
std::string platformSetting(const Session& session) {
    return session.platformOption ? "-platform" : "QT_QPA_PLATFORM";
}

// "QT_QPA_PLATFORM=wayland", "-platform wayland"
std::string askedPlatform(const Session& session) {
    return platformSetting(session) + (session.platformOption ? " " : "=") +
           shown(session.platform);
}

[[noreturn]] void endWith(const std::string& message) {
    std::fputs(message.c_str(), stderr);
    std::fflush(stderr);
    // Nothing half-built may be torn down: the application object may be in the middle of
    // its constructor.
    std::_Exit(1);
}

// Qt calls its message handler as a bare function, from any thread: the guard's state has
// to be where that function can reach it, for as long as the guard is held.
std::atomic<const std::string*> guardMessage{nullptr};
std::atomic<QtMessageHandler> forwardTo{nullptr};

// The application object is being built, and no platform has started: Qt's fatal error
// can only say that none of them could.
bool noPlatformStarted() {
    return QCoreApplication::instance() != nullptr && QGuiApplication::platformName().isEmpty();
}

void handleMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    const std::string* message = guardMessage.load();
    if (type == QtFatalMsg && message != nullptr) {
        if (!noPlatformStarted())
            std::fprintf(stderr, "%s\n",
                         qFormatLogMessage(type, context, text).toLocal8Bit().constData());
        endWith(*message);
    }
    if (const QtMessageHandler next = forwardTo.load())
        next(type, context, text);
}

} // namespace

LocalSession::LocalSession(int argc, const char* const* argv) {
#ifdef Q_OS_WIN
    nativePlatform = true;
#else
    display = variable("DISPLAY");
    waylandDisplay = variable("WAYLAND_DISPLAY");
#endif
    platform = variable("QT_QPA_PLATFORM");
    if (const int value = platformArgument(argc, argv); value > 0) {
        platform = argv[value];
        platformOption = true;
    }
}

// A refusal here, before Qt tries, keeps Qt's own complaints out of the message: the cases
// "no display at all", "xcb without DISPLAY", "DISPLAY where no X server answers" and
// "WAYLAND_DISPLAY where no compositor listens" need it. Whatever gets past these looks
// and fails in Qt all the same ends through StartFailureGuard.
PlatformChoice choosePlatform(const Session& session) {
    const std::vector<std::string> asked =
        given(session.platform) ? platformNames(*session.platform) : std::vector<std::string>{};
    if (!asked.empty()) {
        // Qt takes the first platform of the list that starts, and tries them in turn
        // itself; the program only refuses a list of which none can.
        for (const std::string& name : asked) {
            const DisplayVerdict verdict = verdictFor(name, session);
            if (verdict == DisplayVerdict::Run)
                return {};
            if (asked.size() == 1)
                return refused(verdict);
        }
        return refused(DisplayVerdict::NoPlatformStarts);
    }
    if (session.nativePlatform)
        return {};
    const DisplayVerdict wayland =
        given(session.waylandDisplay) ? verdictFor("wayland", session) : DisplayVerdict::NoDisplay;
    if (wayland == DisplayVerdict::Run && session.outputScaled()) {
        // As sharp on X11, which keeps more of the windows' promises.
        if (given(session.display) && session.xwaylandDrawsAtOutputScale())
            return {DisplayVerdict::Run, "xcb"};
        // Should Wayland fail after all, Qt tries XWayland.
        return {DisplayVerdict::Run, given(session.display) ? "wayland;xcb" : "wayland"};
    }
    if (given(session.display) && session.xServerAnswers())
        return {DisplayVerdict::Run, "xcb"};
    if (wayland == DisplayVerdict::Run) // Wayland alone, or its X server does not answer
        return {DisplayVerdict::Run, "wayland"};
    return refused(given(session.display) ? DisplayVerdict::X11Unreachable : wayland);
}

// Where the program asked for one platform alone, its own look found that platform ready:
// should Qt fail on it after all, the look was fooled (an X server gone since, a
// compositor's socket left behind by one that has ended), and its message says so.
DisplayVerdict whyQtFailed(const PlatformChoice& choice) {
    if (choice.verdict != DisplayVerdict::Run)
        return choice.verdict;
    if (choice.platform == "xcb")
        return DisplayVerdict::X11Unreachable;
    if (choice.platform == "wayland")
        return DisplayVerdict::NoWaylandCompositor;
    return DisplayVerdict::NoPlatformStarts;
}

int platformArgument(int argc, const char* const* argv) {
    int value = 0;
    for (int i = 1; i + 1 < argc; ++i) {
        // Qt reads "--platform" as "-platform".
        const char* option = argv[i];
        if (option[0] == '-' && option[1] == '-')
            ++option;
        if (std::strcmp(option, "-platform") == 0)
            value = ++i;
    }
    return value;
}

std::string refusalMessage(DisplayVerdict verdict, const Session& session,
                           const char* programPath) {
    const std::string path = programPath != nullptr ? programPath : "velmorix";
    const std::string underXvfb = "  xvfb-run -a " + path + "\n";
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
        return askedPlatform(session) +
               " требует экрана X11, но DISPLAY не задан.\n"
               "Запустите программу в сеансе X11 или на виртуальном экране:\n" +
               underXvfb + askedPlatform(session) +
               " asks for an X11 display, but DISPLAY is not set.\n"
               "Start the program in an X11 session, or on a virtual screen:\n" +
               underXvfb;
    case DisplayVerdict::X11Unreachable:
        return "DISPLAY=" + shown(session.display) +
               ": X-сервер не отвечает (его там нет, или он не принимает программу).\n"
               "Запустите её в графическом сеансе или на виртуальном экране:\n" +
               underXvfb + "DISPLAY=" + shown(session.display) +
               ": no X server answers there (none runs, or it turns the program away).\n"
               "Start the program in a desktop session, or on a virtual screen:\n" +
               underXvfb;
    case DisplayVerdict::NoWaylandPlugin: {
        const std::string asked =
            given(session.platform) ? askedPlatform(session) + ": " : std::string();
        return (asked.empty() ? "Задан только WAYLAND_DISPLAY, а модуля" : asked + "модуля") +
               " Wayland для Qt нет (пакет qt6-wayland).\n"
               "Установите его или запустите программу с DISPLAY (XWayland).\n" +
               (asked.empty() ? "Only WAYLAND_DISPLAY is set, and Qt's" : asked + "Qt's") +
               " Wayland plugin is not installed (package qt6-wayland).\n"
               "Install it, or start the program with DISPLAY set (XWayland).\n";
    }
    case DisplayVerdict::NoWaylandCompositor: {
        // libwayland-client's own default when WAYLAND_DISPLAY is not set
        const std::string socket =
            "WAYLAND_DISPLAY=" +
            (given(session.waylandDisplay) ? *session.waylandDisplay : "wayland-0");
        return socket +
               ": такого сокета композитора Wayland нет (он ищется в XDG_RUNTIME_DIR).\n"
               "Запустите программу в графическом сеансе или на виртуальном экране:\n" +
               underXvfb + socket +
               ": no Wayland compositor listens there (relative names are looked up in "
               "XDG_RUNTIME_DIR).\n"
               "Start the program in a desktop session, or on a virtual screen:\n" +
               underXvfb;
    }
    case DisplayVerdict::NoPlatformStarts:
        if (!given(session.platform))
            return "Qt не может открыть здесь окно (сообщение Qt выше говорит почему).\n"
                   "Qt cannot open a window here (Qt's message above says why).\n";
        return askedPlatform(session) +
               ": Qt не может запустить здесь ни одну из этих платформ.\n"
               "Уберите " +
               platformSetting(session) +
               " или назовите платформу, которая здесь есть (xcb, wayland).\n" +
               askedPlatform(session) +
               ": Qt can start none of these platforms here.\n"
               "Leave out " +
               platformSetting(session) + ", or name a platform this system has (xcb, wayland).\n";
    }
    return {};
}

StartFailureGuard::StartFailureGuard(std::string message) : message_(std::move(message)) {
    guardMessage.store(&message_);
    // Qt hands back its own handler when no other was installed.
    previous_ = qInstallMessageHandler(handleMessage);
    forwardTo.store(previous_);
}

StartFailureGuard::~StartFailureGuard() {
    release();
}

void StartFailureGuard::release() {
    if (!held_)
        return;
    held_ = false;
    qInstallMessageHandler(previous_);
    guardMessage.store(nullptr);
}

StartFailureGuard startOnThisDisplay(int argc, char* argv[]) {
    const LocalSession session(argc, argv);
    const PlatformChoice choice = choosePlatform(session);
    const char* const program = argc > 0 ? argv[0] : nullptr;
    if (choice.verdict != DisplayVerdict::Run)
        endWith(refusalMessage(choice.verdict, session, program));
    if (!choice.platform.empty())
        qputenv("QT_QPA_PLATFORM", QByteArray::fromStdString(choice.platform));
    return StartFailureGuard(refusalMessage(whyQtFailed(choice), session, program));
}

} // namespace velmorix
