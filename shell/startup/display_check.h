// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace velmorix {

// What the session offers to open a window on. Read before the application object
// exists, because Qt aborts when none of the platforms it is given can start.
struct DisplayFacts {
    std::optional<std::string> display;        // DISPLAY
    std::optional<std::string> waylandDisplay; // WAYLAND_DISPLAY
    std::optional<std::string> platform;       // QT_QPA_PLATFORM, as the user set it
    // `platform` came from Qt's -platform option, which stands over QT_QPA_PLATFORM.
    bool platformOption = false;
    // Qt has a platform of its own here (Windows, macOS): no display to look for.
    bool nativePlatform = false;
    // A platform Qt can start anywhere, put last in the list Qt is given, so that Qt
    // falls back on it instead of aborting; empty where there is none.
    std::string fallback;
    // Looks that cost time, taken only for a platform the program is about to use.
    std::function<bool()> xServerAnswers;    // an X server accepts a connection at DISPLAY
    std::function<bool()> waylandPlugin;     // Qt's Wayland platform plugin is installed
    std::function<bool()> waylandCompositor; // a compositor's socket is where Wayland looks
};

enum class DisplayVerdict {
    Run,                 // start, on `platform` when one is given
    NoDisplay,           // neither X11 nor Wayland
    NoX11Display,        // QT_QPA_PLATFORM asks for X11, but DISPLAY is not set
    X11Unreachable,      // no X server answers at DISPLAY
    NoWaylandPlugin,     // Wayland alone, and Qt cannot speak it here
    NoWaylandCompositor, // Wayland alone, and no compositor listens where it says
    NoPlatformStarts,    // none of the platforms in QT_QPA_PLATFORM can start
};

struct PlatformChoice {
    DisplayVerdict verdict = DisplayVerdict::Run;
    // What the program sets QT_QPA_PLATFORM to; empty leaves Qt's own choice in force.
    std::string platform;
    // The fallback the program put at the end of `platform`; empty when it put none.
    std::string fallback;
    // What went wrong should Qt end up on that fallback after all.
    DisplayVerdict onFallback = DisplayVerdict::NoPlatformStarts;
};

// X11 wherever an X server answers, XWayland included: only there can the program keep
// its windows off the taskbar, place the About box and keep title-bar buttons away. Native
// Wayland when it is the only display. What the user asked for in QT_QPA_PLATFORM stands,
// unless none of it can start.
PlatformChoice choosePlatform(const DisplayFacts& facts);

// Whether Qt, given choice.platform, started on the fallback: nothing before it could.
bool startedOnFallback(const PlatformChoice& choice, const std::string& platformName);

// The facts of this process's session, with the looks bound to its environment.
DisplayFacts readDisplayFacts();

// Where Qt's -platform option (or --platform) gives the platforms: the index in argv of
// the value Qt takes, the last one given; 0 when there is none.
int platformArgument(int argc, const char* const* argv);

// What to tell the user when the verdict is not Run, in Russian and in English.
std::string refusalMessage(DisplayVerdict verdict, const DisplayFacts& facts,
                           const char* programPath);

} // namespace velmorix
