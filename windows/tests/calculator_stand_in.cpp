// SPDX-License-Identifier: MIT
// Stands in for the calculator: appends one line per start to the file named by
// VELMORIX_CALC_LOG: the window style it was asked to show (STARTUPINFO.wShowWindow, -1
// when none was given), its command line, and which file it was started from
// (probe::fileIdentity), tab-separated in UTF-8; then ends.
#include "probe.h"

#include <string>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    wchar_t log[MAX_PATH] = {};
    if (GetEnvironmentVariableW(L"VELMORIX_CALC_LOG", log, MAX_PATH) == 0)
        return 1;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    GetStartupInfoW(&startup);
    const int show = (startup.dwFlags & STARTF_USESHOWWINDOW) ? startup.wShowWindow : -1;
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    const std::string line = std::to_string(show) + "\t" + probe::narrow(GetCommandLineW()) + "\t" +
                             probe::fileIdentity(self) + "\n";

    HANDLE file = CreateFileW(log, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 1;
    DWORD written = 0;
    WriteFile(file, line.data(), DWORD(line.size()), &written, nullptr);
    CloseHandle(file);
    return 0;
}
