// SPDX-License-Identifier: MIT
// The Calculator button of Velmorix.exe against a stand-in calculator that writes down each
// start: at C:\WINDOWS\CALC.EXE, then only in the system folder, then nowhere. Changes
// C:\WINDOWS, so it runs only in Wine's throwaway prefixes.
// Usage: calculator_check PATH\Velmorix.exe PATH\calculator_stand_in.exe
#include "probe.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::wstring kCalc = L"C:\\WINDOWS\\CALC.EXE";

std::wstring systemCalc() {
    wchar_t folder[MAX_PATH] = {};
    GetSystemDirectoryW(folder, MAX_PATH);
    return std::wstring(folder) + L"\\calc.exe";
}

std::wstring logPath() {
    wchar_t folder[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder);
    return std::wstring(folder) + L"velmorix-calc-starts.log";
}

// One line per start: the window style, a tab, the command line.
std::vector<std::string> starts() {
    std::ifstream file{std::filesystem::path(logPath())};
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        if (!line.empty())
            lines.push_back(line);
    return lines;
}

// Waits for the stand-in to have started `count` times in all, then a little longer for
// any start that would come late.
std::vector<std::string> startsAfter(std::size_t count) {
    for (int waited = 0; waited < 10000 && starts().size() < count; waited += 50)
        Sleep(50);
    Sleep(300);
    return starts();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: calculator_check PATH\\Velmorix.exe PATH\\calculator_stand_in.exe\n",
                   stderr);
        return 2;
    }
    if (!probe::underWine()) {
        std::puts("skipped: this check replaces C:\\WINDOWS\\CALC.EXE and runs only under Wine");
        return 0;
    }
    const std::wstring standIn = probe::windowsPath(argv[2]);
    DeleteFileW(logPath().c_str());
    SetEnvironmentVariableW(L"VELMORIX_CALC_LOG", logPath().c_str());
    probe::Checks checks;
    // The calculator at its own path and a second one in the system folder: the first wins.
    checks.expect(CopyFileW(standIn.c_str(), kCalc.c_str(), FALSE) != 0,
                  "stand-in placed at C:\\WINDOWS\\CALC.EXE");
    checks.expect(CopyFileW(standIn.c_str(), systemCalc().c_str(), FALSE) != 0,
                  "stand-in placed in the system folder");

    probe::Program program(probe::windowsPath(argv[1]));
    HWND main = program.started() ? probe::waitForWindow(program.id(), probe::kMainTitle) : nullptr;
    checks.expect(main != nullptr, "Velmorix.exe shows its main window");
    if (main == nullptr)
        return checks.exitCode();

    for (std::size_t click = 1; click <= 3; ++click) {
        probe::clickCalculator(main);
        const std::vector<std::string> lines = startsAfter(click);
        checks.expect(lines.size() == click,
                      ("click " + std::to_string(click) + ": exactly one more start").c_str());
        checks.expect(!lines.empty() && lines.back() == "2\t\"C:\\WINDOWS\\CALC.EXE\"",
                      ("click " + std::to_string(click) +
                       ": C:\\WINDOWS\\CALC.EXE with "
                       "SW_SHOWMINIMIZED (2), found: " +
                       (lines.empty() ? "" : lines.back()))
                          .c_str());
    }
    checks.expect(probe::visibleWindows(program.id()).size() == 1,
                  "no message box, the main window stays open");

    // Only in the system folder: the fallback.
    DeleteFileW(kCalc.c_str());
    probe::clickCalculator(main);
    std::vector<std::string> lines = startsAfter(4);
    checks.expect(lines.size() == 4, "without C:\\WINDOWS\\CALC.EXE: one start");
    {
        std::string expected = "2\t\"";
        for (wchar_t c : systemCalc())
            expected += char(c);
        expected += "\"";
        checks.expect(!lines.empty() && lines.back() == expected,
                      ("it is the system folder's calc.exe with SW_SHOWMINIMIZED, found: " +
                       (lines.empty() ? std::string() : lines.back()))
                          .c_str());
    }

    // Neither: exactly one message box with the program's title, and nothing started.
    DeleteFileW(systemCalc().c_str());
    probe::clickCalculator(main);
    HWND box = probe::waitForWindow(program.id(), L"Velmorix");
    Sleep(500);
    checks.expect(box != nullptr && probe::windowsTitled(program.id(), L"Velmorix").size() == 1,
                  "with no calculator: exactly one message box titled Velmorix");
    checks.expect(starts().size() == 4, "and nothing started");
    if (box != nullptr) {
        PostMessageW(box, WM_KEYDOWN, VK_RETURN, 1);
        PostMessageW(box, WM_KEYUP, VK_RETURN, 0xC0000001);
        checks.expect(probe::waitUntilGone(box), "Enter dismisses the box");
        Sleep(300);
        checks.expect(probe::visibleWindows(program.id()).size() == 1,
                      "then only the main window is left");
    }

    probe::clickExit(main);
    checks.expect(program.finish() == 0, "EXIT ends the program");
    return checks.exitCode();
}
