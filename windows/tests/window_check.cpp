// SPDX-License-Identifier: MIT
// Starts Velmorix.exe and asks Windows about its windows: the main window's frame, place and
// owner, then the About box's frame, owner and place on the screen, then EXIT.
// Usage: window_check PATH\Velmorix.exe
#include "probe.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Title-bar buttons, a sizing border and a taskbar entry are all absent; both windows
// are owned, so Windows keeps them out of the taskbar.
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

void checkClientSize(probe::Checks& checks, HWND window, int widthTwips, int heightTwips,
                     const std::string& name) {
    RECT client{};
    GetClientRect(window, &client);
    checks.expect(client.right == probe::px(widthTwips) && client.bottom == probe::px(heightTwips),
                  (name + ": client area " + std::to_string(probe::px(widthTwips)) + " x " +
                   std::to_string(probe::px(heightTwips)) + ", found " +
                   std::to_string(client.right) + " x " + std::to_string(client.bottom))
                      .c_str());
}

// Wine's taskbar (its desktop's shell) keeps one child button per window it lists, with
// that window's handle as the button's ID. Windows' own taskbar has no such children, so
// there the owner and style checks above are the proof.
std::vector<HWND> taskbarEntries() {
    std::vector<HWND> listed;
    HWND taskbar = FindWindowW(L"Shell_TrayWnd", nullptr);
    if (taskbar == nullptr)
        return listed;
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

bool listedOnTaskbar(HWND window) {
    for (int waited = 0; waited < 1000; waited += 50) {
        for (HWND entry : taskbarEntries())
            if (entry == window)
                return true;
        Sleep(50);
    }
    return false;
}

// A plain unowned window of this check's own, which the taskbar does list: it shows that
// the taskbar can be read at all.
bool taskbarListsAPlainWindow() {
    HWND plain = CreateWindowExW(0, L"STATIC", L"taskbar probe", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
    const bool listed = plain != nullptr && listedOnTaskbar(plain);
    if (plain != nullptr)
        DestroyWindow(plain);
    return listed;
}

void checkTaskbar(probe::Checks& checks, DWORD processId, const char* when) {
    if (FindWindowW(L"Shell_TrayWnd", nullptr) == nullptr || !probe::underWine()) {
        std::printf("skip: no Wine taskbar to read %s\n", when);
        return;
    }
    bool listed = false;
    for (int waited = 0; waited < 500 && !listed; waited += 50) {
        for (HWND window : probe::visibleWindows(processId))
            for (HWND entry : taskbarEntries())
                listed = listed || entry == window || entry == GetWindow(window, GW_OWNER);
        Sleep(50);
    }
    checks.expect(!listed, (std::string("no taskbar button ") + when).c_str());
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: window_check PATH\\Velmorix.exe\n", stderr);
        return 2;
    }
    probe::Checks checks;
    // The starter asks for a place, as a shortcut or a launcher may; Windows gives it to
    // the program's first window with no place of its own.
    const POINT asked{120, 90};
    probe::Program program(probe::windowsPath(argv[1]), &asked);
    checks.expect(program.started(), "Velmorix.exe starts");
    if (!program.started())
        return checks.exitCode();

    HWND main = probe::waitForWindow(program.id(), probe::kMainTitle);
    checks.expect(main != nullptr, "the main window appears");
    if (main == nullptr)
        return checks.exitCode();
    checks.expect(probe::visibleWindows(program.id()).size() == 1, "it is the only window");
    checkFrame(checks, main, "main window");
    RECT frame{};
    GetWindowRect(main, &frame);
    checks.expect(frame.left == asked.x && frame.top == asked.y,
                  ("main window: at the place its starter asked for, (120, 90), found (" +
                   std::to_string(frame.left) + ", " + std::to_string(frame.top) + ")")
                      .c_str());
    checkClientSize(checks, main, 6030, 3660, "main window");
    HWND owner = GetWindow(main, GW_OWNER);
    checks.expect(owner != nullptr && !IsWindowVisible(owner), "main window: its owner is hidden");
    if (probe::underWine() && FindWindowW(L"Shell_TrayWnd", nullptr) != nullptr)
        checks.expect(taskbarListsAPlainWindow(), "the taskbar lists a plain window");
    checkTaskbar(checks, program.id(), "for the main window");

    for (int opening = 1; opening <= 2; ++opening) {
        probe::clickAbout(main);
        HWND about = probe::waitForWindow(program.id(), L"About MyApp");
        checks.expect(about != nullptr, "About opens the About box");
        if (about == nullptr)
            break;
        checkFrame(checks, about, "About box");
        checkClientSize(checks, about, 5145, 3240, "About box");
        checkTaskbar(checks, program.id(), "while the About box is open");
        POINT origin{0, 0};
        ClientToScreen(about, &origin);
        checks.expect(origin.x == 156 && origin.y == 129,
                      ("About box: client origin at (156, 129), found (" +
                       std::to_string(origin.x) + ", " + std::to_string(origin.y) + ")")
                          .c_str());
        // The box is modal: EXIT on the main window does nothing while it is open.
        probe::clickExit(main);
        Sleep(500);
        checks.expect(program.finish(0) == -1 && IsWindowVisible(about),
                      "main window takes no clicks while the box is open");
        probe::clickControl(about, 1920, 2520, 1260, 345); // cmdOK
        checks.expect(probe::waitUntilGone(about), "OK closes the About box");
    }

    probe::clickExit(main);
    checks.expect(program.finish() == 0, "EXIT ends the program with exit code 0");
    return checks.exitCode();
}
