// SPDX-License-Identifier: MIT
// What the Windows checks share: they start the real Velmorix.exe, find its windows by
// asking Windows, click through posted mouse messages, and report each failed expectation.
#pragma once

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace probe {

// One line per failed expectation; the exit code says whether any failed.
class Checks {
public:
    void expect(bool ok, const char* what) {
        std::printf("%s: %s\n", ok ? "ok  " : "FAIL", what);
        std::fflush(stdout);
        failed_ = failed_ || !ok;
    }
    int exitCode() const { return failed_ ? 1 : 0; }

private:
    bool failed_ = false;
};

// The checks that change C:\WINDOWS run only in Wine's throwaway prefixes.
inline bool underWine() {
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

inline std::wstring windowTitle(HWND window) {
    wchar_t text[256] = {};
    GetWindowTextW(window, text, 256);
    return text;
}

// The visible top-level windows of one process.
inline std::vector<HWND> visibleWindows(DWORD processId) {
    struct Search {
        DWORD processId;
        std::vector<HWND> found;
    } search{processId, {}};
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto* s = reinterpret_cast<Search*>(data);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner == s->processId && IsWindowVisible(window))
                s->found.push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

inline std::vector<HWND> windowsTitled(DWORD processId, const std::wstring& title) {
    std::vector<HWND> titled;
    for (HWND window : visibleWindows(processId))
        if (windowTitle(window) == title)
            titled.push_back(window);
    return titled;
}

// Waits up to `milliseconds` for a visible window of the process with that title.
inline HWND waitForWindow(DWORD processId, const std::wstring& title, int milliseconds = 20000) {
    for (int waited = 0; waited < milliseconds; waited += 50) {
        const std::vector<HWND> titled = windowsTitled(processId, title);
        if (!titled.empty())
            return titled.front();
        Sleep(50);
    }
    return nullptr;
}

inline bool waitUntilGone(HWND window, int milliseconds = 10000) {
    for (int waited = 0; waited < milliseconds; waited += 50) {
        if (!IsWindow(window) || !IsWindowVisible(window))
            return true;
        Sleep(50);
    }
    return false;
}

// A left click at a point of the window's client area, in pixels.
inline void click(HWND window, int x, int y) {
    const LPARAM at = MAKELPARAM(x, y);
    PostMessageW(window, WM_MOUSEMOVE, 0, at);
    PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(window, WM_LBUTTONUP, 0, at);
}

// A point of the layouts, given in twips (15 to the pixel at 96 dots per inch).
constexpr int px(int twips) {
    return twips / 15;
}

// The centre of a control given by its layout rectangle in twips.
inline void clickControl(HWND window, int left, int top, int width, int height) {
    click(window, px(left + width / 2), px(top + height / 2));
}

// The program, started as a user would start it; ended by `finish` or when this goes.
class Program {
public:
    // `at`, when given, is the place the starter asks for the first window (STARTUPINFO).
    explicit Program(const std::wstring& path, const POINT* at = nullptr) {
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        if (at != nullptr) {
            startup.dwFlags = STARTF_USEPOSITION;
            startup.dwX = DWORD(at->x);
            startup.dwY = DWORD(at->y);
        }
        std::wstring line = L"\"" + path + L"\"";
        started_ = CreateProcessW(path.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                  nullptr, &startup, &process_) != 0;
    }
    ~Program() {
        if (started_ && WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT)
            TerminateProcess(process_.hProcess, 1);
        if (started_) {
            CloseHandle(process_.hThread);
            CloseHandle(process_.hProcess);
        }
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    bool started() const { return started_; }
    DWORD id() const { return process_.dwProcessId; }

    // Waits for the process to end and returns its exit code, or -1 on time-out.
    long finish(int milliseconds = 10000) {
        if (WaitForSingleObject(process_.hProcess, DWORD(milliseconds)) != WAIT_OBJECT_0)
            return -1;
        DWORD code = 0;
        GetExitCodeProcess(process_.hProcess, &code);
        return long(code);
    }

private:
    PROCESS_INFORMATION process_{};
    bool started_ = false;
};

inline std::wstring widen(const char* text) {
    const int length = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    std::wstring wide(std::size_t(length > 0 ? length - 1 : 0), L'\0');
    if (length > 1)
        MultiByteToWideChar(CP_UTF8, 0, text, -1, wide.data(), length);
    return wide;
}

inline std::string narrow(const std::wstring& text) {
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, text.c_str(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(std::size_t(length > 0 ? length : 0), '\0');
    if (length > 0)
        WideCharToMultiByte(CP_UTF8, 0, text.c_str(), int(text.size()), utf8.data(), length,
                            nullptr, nullptr);
    return utf8;
}

// A path as the test gets it from the build: a Linux path is reached through Wine's
// drive Z:, which maps the whole file system.
inline std::wstring windowsPath(const char* path) {
    std::wstring wide = widen(path);
    if (!wide.empty() && wide.front() == L'/')
        wide = L"Z:" + wide;
    for (wchar_t& c : wide)
        if (c == L'/')
            c = L'\\';
    return wide;
}

// The main window's title and the buttons the checks press, from its layout.
inline const std::wstring kMainTitle = L"Решение квадратных уравнений";
inline void clickAbout(HWND main) {
    clickControl(main, 4200, 2880, 1575, 495);
}
inline void clickExit(HWND main) {
    clickControl(main, 3120, 2880, 975, 495);
}
inline void clickCalculator(HWND main) {
    clickControl(main, 3480, 2040, 1695, 375);
}

} // namespace probe
