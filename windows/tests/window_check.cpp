// SPDX-License-Identifier: MIT
// Starts Velmorix.exe and asks Windows about its windows: the main window's frame, place and
// owner, then the About box's frame, owner and place on the screen, then EXIT. With a DPI
// given, everything is measured at that DPI (Wine's LogPixels, set for the run and put back).
// Usage: window_check PATH\Velmorix.exe [DPI]
#include "probe.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

// Title-bar buttons, a sizing border and a taskbar entry are all absent; the window is
// owned, so Windows keeps it out of the taskbar.
void checkFrame(probe::Checks& checks, HWND window, const std::string& name) {
    const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
    const LONG_PTR extended = GetWindowLongPtrW(window, GWL_EXSTYLE);
    checks.expect((style & WS_CAPTION) == WS_CAPTION, (name + ": has a title bar").c_str());
    checks.expect(!(style & WS_SYSMENU), (name + ": no system menu, no close box").c_str());
    checks.expect(!(style & WS_MINIMIZEBOX), (name + ": no minimize box").c_str());
    checks.expect(!(style & WS_MAXIMIZEBOX), (name + ": no maximize box").c_str());
    checks.expect(!(style & WS_THICKFRAME), (name + ": no sizing border").c_str());
    checks.expect(GetWindow(window, GW_OWNER) != nullptr, (name + ": has an owner").c_str());
    checks.expect(!(extended & WS_EX_APPWINDOW), (name + ": no WS_EX_APPWINDOW").c_str());
}

// A length of the layouts at `dpi` is exact at 96 and 192 dpi; at 144 a half pixel may
// round either way, and Qt places and sizes windows in whole device-independent pixels.
bool matchesLayout(long found, double expected) {
    return std::abs(double(found) - expected) <= (expected == std::floor(expected) ? 0.0 : 0.5);
}

std::string pixels(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

void checkClientSize(probe::Checks& checks, HWND window, int widthTwips, int heightTwips,
                     unsigned dpi, const std::string& name) {
    RECT client{};
    GetClientRect(window, &client);
    const double width = probe::px(widthTwips, dpi);
    const double height = probe::px(heightTwips, dpi);
    checks.expect(matchesLayout(client.right, width) && matchesLayout(client.bottom, height),
                  (name + ": client area " + pixels(width) + " x " + pixels(height) + " at " +
                   std::to_string(dpi) + " dpi, found " + std::to_string(client.right) + " x " +
                   std::to_string(client.bottom))
                      .c_str());
}

// Wine's taskbar (its desktop's shell) keeps one child button per window it lists, with
// that window's handle as the button's ID. Windows' own taskbar has no such children, so
// there the owner and style checks above are the proof.
std::vector<HWND> taskbarEntries(HWND taskbar) {
    std::vector<HWND> listed;
    EnumChildWindows(
        taskbar,
        [](HWND button, LPARAM data) -> BOOL {
            if (IsWindowVisible(button))
                reinterpret_cast<std::vector<HWND>*>(data)->push_back(
                    reinterpret_cast<HWND>(GetWindowLongPtrW(button, GWLP_ID)));
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&listed));
    return listed;
}

bool listed(HWND taskbar, HWND window) {
    for (HWND entry : taskbarEntries(taskbar))
        if (entry == window)
            return true;
    return false;
}

// The taskbar learns of windows in the order they are shown. A plain unowned window of
// this check's own, shown after the program's, is listed only once the taskbar has taken
// in the program's windows too: then the program's may be looked for, and must be missing.
void checkTaskbar(probe::Checks& checks, HWND taskbar, DWORD processId, const char* when) {
    HWND plain = CreateWindowExW(0, L"STATIC", L"taskbar probe", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
    bool plainListed = false;
    for (int waited = 0; plain != nullptr && waited < 20000 && !plainListed; waited += 20) {
        plainListed = listed(taskbar, plain);
        if (!plainListed)
            Sleep(20);
    }
    checks.expect(plainListed, (std::string("the taskbar lists a plain window ") + when).c_str());
    bool programListed = false;
    for (HWND window : probe::visibleWindows(processId))
        programListed = programListed || listed(taskbar, window) ||
                        listed(taskbar, GetWindow(window, GW_OWNER));
    checks.expect(plainListed && !programListed,
                  (std::string("and no button of the program's ") + when).c_str());
    if (plain != nullptr)
        DestroyWindow(plain);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fputs("usage: window_check PATH\\Velmorix.exe [DPI]\n", stderr);
        return 2;
    }
    const unsigned dpi = argc == 3 ? unsigned(std::atoi(argv[2])) : 96;
    probe::beDpiAware();
    if (argc == 3)
        if (const std::optional<int> elsewhere = probe::rerunUnlessAtDpi(dpi))
            return *elsewhere;

    probe::Checks checks;
    // The starter asks for a place, as a shortcut or a launcher may; Windows gives it to
    // the program's first window with no place of its own.
    const POINT asked{120, 90};
    probe::Program program(probe::windowsPath(argv[1]), &asked);
    checks.expect(program.started(), program.started()
                                         ? "Velmorix.exe starts"
                                         : ("Velmorix.exe starts, CreateProcess error " +
                                            std::to_string(program.error()))
                                               .c_str());
    if (!program.started())
        return checks.exitCode();

    HWND main = probe::waitForWindow(program.id(), probe::kMainTitle);
    checks.expect(main != nullptr, "the main window appears");
    if (main == nullptr)
        return checks.exitCode();
    checks.expect(probe::visibleWindows(program.id()).size() == 1, "it is the only window");
    checkFrame(checks, main, "main window");
    // Qt places a window in device-independent pixels: at 144 and 192 dpi a place in device
    // pixels is met to within one pixel.
    const long slack = dpi == 96 ? 0 : 1;
    RECT frame{};
    GetWindowRect(main, &frame);
    checks.expect(std::abs(frame.left - asked.x) <= slack && std::abs(frame.top - asked.y) <= slack,
                  ("main window: at the place its starter asked for, (120, 90), found (" +
                   std::to_string(frame.left) + ", " + std::to_string(frame.top) + ")")
                      .c_str());
    checkClientSize(checks, main, 6030, 3660, dpi, "main window");
    HWND owner = GetWindow(main, GW_OWNER);
    checks.expect(owner != nullptr && !IsWindowVisible(owner), "main window: its owner is hidden");

    HWND taskbar = nullptr;
    if (probe::underWine()) {
        taskbar = probe::waitForTaskbar();
        checks.expect(taskbar != nullptr, "Wine's desktop shows its taskbar");
    }
    if (taskbar != nullptr)
        checkTaskbar(checks, taskbar, program.id(), "beside the main window");

    const std::size_t windowsBefore = probe::topLevelWindows(program.id()).size();
    for (int opening = 1; opening <= 2; ++opening) {
        probe::clickAbout(main);
        HWND about = probe::waitForWindow(program.id(), L"About MyApp");
        checks.expect(about != nullptr, "About opens the About box");
        if (about == nullptr)
            break;
        checkFrame(checks, about, "About box");
        checks.expect(GetWindow(about, GW_OWNER) == main, "About box: the main window owns it");
        const std::size_t windowsNow = probe::topLevelWindows(program.id()).size();
        checks.expect(windowsNow == windowsBefore + 1,
                      ("About box: the one window it adds, found " +
                       std::to_string(windowsNow - windowsBefore))
                          .c_str());
        checkClientSize(checks, about, 5145, 3240, dpi, "About box");
        if (taskbar != nullptr)
            checkTaskbar(checks, taskbar, program.id(), "while the About box is open");
        POINT origin{0, 0};
        ClientToScreen(about, &origin);
        const double x = probe::px(2340, dpi), y = probe::px(1935, dpi);
        checks.expect(matchesLayout(origin.x, x) && matchesLayout(origin.y, y),
                      ("About box: client origin at (" + pixels(x) + ", " + pixels(y) +
                       "), found (" + std::to_string(origin.x) + ", " + std::to_string(origin.y) +
                       ")")
                          .c_str());
        // The box is modal: EXIT on the main window does nothing while it is open. Its OK,
        // clicked after, closes it only once the EXIT click has been handled; EXIT would
        // have hidden the main window by then.
        probe::clickExit(main);
        probe::clickControl(about, 1920, 2520, 1260, 345); // cmdOK
        checks.expect(probe::waitUntilGone(about), "OK closes the About box");
        checks.expect(IsWindowVisible(main) && program.finish(0) == -1,
                      "the main window took no click while the box was open");
    }

    probe::clickExit(main);
    checks.expect(program.finish() == 0, "EXIT ends the program with exit code 0");
    return checks.exitCode();
}
