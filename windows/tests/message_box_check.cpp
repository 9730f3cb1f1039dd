// SPDX-License-Identifier: MIT
// Starts a program that is expected to show one message box and end when it is dismissed
// (the installer on a Windows it refuses): checks that the box is its only window, that its
// text holds the expected words, and, after OK, the program's exit code.
// Usage: message_box_check PROGRAM.exe EXPECTED_TEXT EXIT_CODE [ARGUMENTS...]
//   ARGUMENTS go to the program as they are (Windows paths: `msiexec.exe /i C:\\x.msi`).
#include "probe.h"

#include <shellapi.h>

#include <cstdlib>
#include <cwchar>
#include <string>

namespace {

// A message box keeps its text in the static control 0xFFFF.
constexpr int kMessageText = 0xFFFF;

// The visible message box of the process: a window of the dialog class with that control.
HWND waitForMessageBox(DWORD processId, int milliseconds = 20000) {
    for (int waited = 0; waited < milliseconds; waited += 50) {
        for (HWND window : probe::visibleWindows(processId)) {
            wchar_t name[64] = {};
            GetClassNameW(window, name, 64);
            if (std::wstring(name) == L"#32770" && GetDlgItem(window, kMessageText) != nullptr)
                return window;
        }
        Sleep(50);
    }
    return nullptr;
}

} // namespace

int main() {
    // The arguments as Windows holds them, in UTF-16: the expected text may be Russian, which
    // the narrow argv would give in the ANSI code page.
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argv == nullptr || argc < 4) {
        std::fputs("usage: message_box_check PROGRAM.exe EXPECTED_TEXT EXIT_CODE [ARGUMENTS...]\n",
                   stderr);
        return 2;
    }
    // One command line; an argument with blanks, such as a path, in quotes.
    std::wstring arguments;
    for (int index = 4; index < argc; ++index) {
        std::wstring argument = argv[index];
        if (argument.find(L' ') != std::wstring::npos)
            argument = L"\"" + argument + L"\"";
        arguments += (arguments.empty() ? L"" : L" ") + argument;
    }
    const std::wstring expected = argv[2];
    const long exitCode = std::wcstol(argv[3], nullptr, 10);
    probe::Checks checks;
    probe::Program program(probe::windowsPath(probe::narrow(argv[1]).c_str()), nullptr, arguments);
    checks.expect(program.started(), "the program starts");
    HWND box = program.started() ? waitForMessageBox(program.id()) : nullptr;
    checks.expect(box != nullptr, "it shows a message box");
    if (box == nullptr)
        return checks.exitCode();
    wchar_t text[1024] = {};
    GetDlgItemTextW(box, kMessageText, text, 1024);
    std::printf("the box says: %s\n", probe::narrow(text).c_str());
    checks.expect(std::wstring(text).find(expected) != std::wstring::npos,
                  ("its text names " + probe::narrow(expected)).c_str());
    checks.expect(probe::visibleWindows(program.id()).size() == 1,
                  "it is the program's only window");
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    const long code = program.finish();
    checks.expect(code == exitCode, ("after OK the program ends with exit code " +
                                     std::to_string(exitCode) + ", found " + std::to_string(code))
                                        .c_str());
    return checks.exitCode();
}
