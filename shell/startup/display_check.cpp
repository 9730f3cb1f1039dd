// SPDX-License-Identifier: MIT
#include "shell/startup/display_check.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string_view>
#include <vector>

namespace velmorix {
namespace {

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
DisplayVerdict verdictFor(const std::string& name, const DisplayFacts& facts) {
    if (name == "xcb") {
        if (!given(facts.display))
            return DisplayVerdict::NoX11Display;
        return facts.xServerAnswers() ? DisplayVerdict::Run : DisplayVerdict::X11Unreachable;
    }
    if (isWayland(name)) {
        if (!facts.waylandPlugin())
            return DisplayVerdict::NoWaylandPlugin;
        return facts.waylandCompositor() ? DisplayVerdict::Run
                                         : DisplayVerdict::NoWaylandCompositor;
    }
    return DisplayVerdict::Run;
}

PlatformChoice refused(DisplayVerdict verdict) {
    return {verdict, {}, verdict};
}

std::string shown(const std::optional<std::string>& value) {
    return value ? *value : std::string();
}

// Where the user named the platforms.
std::string platformSetting(const DisplayFacts& facts) {
    return facts.platformOption ? "-platform" : "QT_QPA_PLATFORM";
}

// "QT_QPA_PLATFORM=wayland", "-platform wayland"
std::string askedPlatform(const DisplayFacts& facts) {
    return platformSetting(facts) + (facts.platformOption ? " " : "=") + shown(facts.platform);
}

} // namespace

// A refusal here, before Qt tries, keeps Qt's own complaints out of the message: the cases
// "no display at all", "xcb without DISPLAY", "DISPLAY where no X server answers" and
// "WAYLAND_DISPLAY where no compositor listens" need it. Whatever gets past these looks
// and fails in Qt all the same ends through StartFailureGuard.
PlatformChoice choosePlatform(const DisplayFacts& facts) {
    const std::vector<std::string> asked =
        given(facts.platform) ? platformNames(*facts.platform) : std::vector<std::string>{};
    if (!asked.empty()) {
        // Qt takes the first platform of the list that starts.
        for (const std::string& name : asked) {
            const DisplayVerdict verdict = verdictFor(name, facts);
            if (verdict == DisplayVerdict::Run)
                return {};
            if (asked.size() == 1)
                return refused(verdict);
        }
        return refused(DisplayVerdict::NoPlatformStarts);
    }
    if (facts.nativePlatform)
        return {};
    const DisplayVerdict wayland =
        given(facts.waylandDisplay) ? verdictFor("wayland", facts) : DisplayVerdict::NoDisplay;
    if (wayland == DisplayVerdict::Run && facts.waylandOutputScaled()) {
        // As sharp on X11, which keeps more of the windows' promises.
        if (given(facts.display) && facts.xwaylandDrawsAtOutputScale())
            return {DisplayVerdict::Run, "xcb", DisplayVerdict::X11Unreachable};
        // Should Wayland fail after all, Qt tries XWayland.
        if (given(facts.display))
            return {DisplayVerdict::Run, "wayland;xcb", DisplayVerdict::NoPlatformStarts};
        return {DisplayVerdict::Run, "wayland", DisplayVerdict::NoWaylandCompositor};
    }
    if (given(facts.display) && facts.xServerAnswers())
        return {DisplayVerdict::Run, "xcb", DisplayVerdict::X11Unreachable};
    if (wayland == DisplayVerdict::Run) // Wayland alone, or its X server does not answer
        return {DisplayVerdict::Run, "wayland", DisplayVerdict::NoWaylandCompositor};
    return refused(given(facts.display) ? DisplayVerdict::X11Unreachable : wayland);
}

DisplayFacts readDisplayFacts(int argc, const char* const* argv) {
    DisplayFacts facts = readSessionFacts();
    if (const int value = platformArgument(argc, argv); value > 0) {
        facts.platform = argv[value];
        facts.platformOption = true;
    }
    return facts;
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

std::string refusalMessage(DisplayVerdict verdict, const DisplayFacts& facts,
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
        return askedPlatform(facts) +
               " требует экрана X11, но DISPLAY не задан.\n"
               "Запустите программу в сеансе X11 или на виртуальном экране:\n" +
               underXvfb + askedPlatform(facts) +
               " asks for an X11 display, but DISPLAY is not set.\n"
               "Start the program in an X11 session, or on a virtual screen:\n" +
               underXvfb;
    case DisplayVerdict::X11Unreachable:
        return "DISPLAY=" + shown(facts.display) +
               ": X-сервер не отвечает (его там нет, или он не принимает программу).\n"
               "Запустите её в графическом сеансе или на виртуальном экране:\n" +
               underXvfb + "DISPLAY=" + shown(facts.display) +
               ": no X server answers there (none runs, or it turns the program away).\n"
               "Start the program in a desktop session, or on a virtual screen:\n" +
               underXvfb;
    case DisplayVerdict::NoWaylandPlugin: {
        const std::string asked =
            given(facts.platform) ? askedPlatform(facts) + ": " : std::string();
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
            (given(facts.waylandDisplay) ? *facts.waylandDisplay : "wayland-0");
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
        if (!given(facts.platform))
            return "Qt не может открыть здесь окно (сообщение Qt выше говорит почему).\n"
                   "Qt cannot open a window here (Qt's message above says why).\n";
        return askedPlatform(facts) +
               ": Qt не может запустить здесь ни одну из этих платформ.\n"
               "Уберите " +
               platformSetting(facts) +
               " или назовите платформу, которая здесь есть (xcb, wayland).\n" +
               askedPlatform(facts) +
               ": Qt can start none of these platforms here.\n"
               "Leave out " +
               platformSetting(facts) + ", or name a platform this system has (xcb, wayland).\n";
    }
    return {};
}

} // namespace velmorix
