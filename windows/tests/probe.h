// SPDX-License-Identifier: MIT
// What the Windows checks share: they start the real Velmorix.exe, find its windows by
// asking Windows, click through posted mouse messages, and report each failed expectation.
#pragma once

#include <windows.h>

#include <cstdio>
#include <optional>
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

// The top-level windows of one process, hidden ones too.
inline std::vector<HWND> topLevelWindows(DWORD processId) {
    struct Search {
        DWORD processId;
        std::vector<HWND> found;
    } search{processId, {}};
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto* s = reinterpret_cast<Search*>(data);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner == s->processId)
                s->found.push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The visible top-level windows of one process.
inline std::vector<HWND> visibleWindows(DWORD processId) {
    std::vector<HWND> visible;
    for (HWND window : topLevelWindows(processId))
        if (IsWindowVisible(window))
            visible.push_back(window);
    return visible;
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

// Coordinates in device pixels, whatever the DPI: the checks measure what Windows draws.
// Windows 10 knows per-monitor awareness v2; older Wine only v1.
inline void beDpiAware() {
    if (!SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2))
        SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE);
}

// A left click at a point of the window's client area, in device pixels.
inline void click(HWND window, int x, int y) {
    const LPARAM at = MAKELPARAM(x, y);
    PostMessageW(window, WM_MOUSEMOVE, 0, at);
    PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(window, WM_LBUTTONUP, 0, at);
}

// A length of the layouts, given in twips (1/1440 inch), in device pixels at `dpi`: the
// layouts are drawn in whole pixels of 96 dpi (15 twips each), which the program then
// scales by dpi / 96.
constexpr double px(int twips, unsigned dpi) {
    return double(twips / 15) * dpi / 96.0;
}
constexpr int px(int twips) {
    return twips / 15;
}

// The DPI the program draws at: the screen's, as this check sees it. (Wine has one DPI for
// the whole screen, and answers GetDpiForWindow for another process's window with 96.)
inline unsigned screenDpi() {
    return GetDpiForSystem();
}

// The centre of a control given by its layout rectangle in twips.
inline void clickControl(HWND window, int left, int top, int width, int height) {
    const unsigned dpi = screenDpi();
    click(window, int(px(left + width / 2, dpi)), int(px(top + height / 2, dpi)));
}

// The program, started as a user would start it; ended by `finish` or when this goes.
// It runs in a job of its own, which every program it starts joins too: the job counts
// them, and takes them all along when this goes.
class Program {
public:
    // `at`, when given, is the place the starter asks for the first window (STARTUPINFO);
    // `arguments` follow the program's quoted path on its command line as they are.
    explicit Program(const std::wstring& path, const POINT* at = nullptr,
                     const std::wstring& arguments = {})
        : job_(CreateJobObjectW(nullptr, nullptr)) {
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        SetInformationJobObject(job_, JobObjectExtendedLimitInformation, &limits, sizeof limits);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        if (at != nullptr) {
            startup.dwFlags = STARTF_USEPOSITION;
            startup.dwX = DWORD(at->x);
            startup.dwY = DWORD(at->y);
        }
        std::wstring line = L"\"" + path + L"\"";
        if (!arguments.empty())
            line += L" " + arguments;
        started_ = CreateProcessW(path.c_str(), line.data(), nullptr, nullptr, FALSE,
                                  CREATE_SUSPENDED, nullptr, nullptr, &startup, &process_) != 0;
        error_ = started_ ? 0 : GetLastError();
        if (started_) {
            AssignProcessToJobObject(job_, process_.hProcess);
            ResumeThread(process_.hThread);
        }
    }
    ~Program() {
        if (started_ && WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT)
            TerminateProcess(process_.hProcess, 1);
        if (started_) {
            CloseHandle(process_.hThread);
            CloseHandle(process_.hProcess);
        }
        if (job_ != nullptr)
            CloseHandle(job_);
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    bool started() const { return started_; }
    DWORD error() const { return error_; }
    DWORD id() const { return process_.dwProcessId; }

    // How many programs it has started so far, and how many of them still run.
    DWORD programsStarted() const { return accounting().TotalProcesses - 1; }
    DWORD programsRunning() const {
        const DWORD active = accounting().ActiveProcesses;
        return WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT ? active - 1 : active;
    }
    // Waits until every program it started has ended.
    bool waitForStartedPrograms(int milliseconds = 20000) const {
        for (int waited = 0; waited < milliseconds; waited += 20) {
            if (programsRunning() == 0)
                return true;
            Sleep(20);
        }
        return false;
    }

    // Waits for the process to end and returns its exit code, or -1 on time-out.
    long finish(int milliseconds = 10000) {
        if (WaitForSingleObject(process_.hProcess, DWORD(milliseconds)) != WAIT_OBJECT_0)
            return -1;
        DWORD code = 0;
        GetExitCodeProcess(process_.hProcess, &code);
        return long(code);
    }

private:
    JOBOBJECT_BASIC_ACCOUNTING_INFORMATION accounting() const {
        JOBOBJECT_BASIC_ACCOUNTING_INFORMATION info{};
        QueryInformationJobObject(job_, JobObjectBasicAccountingInformation, &info, sizeof info,
                                  nullptr);
        return info;
    }

    HANDLE job_ = nullptr;
    PROCESS_INFORMATION process_{};
    bool started_ = false;
    DWORD error_ = 0;
};

inline std::wstring widen(const char* text) {
    const int length = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    std::wstring wide(std::size_t(length > 0 ? length - 1 : 0), L'\0');
    if (length > 1)
        MultiByteToWideChar(CP_UTF8, 0, text, -1, wide.data(), length);
    return wide;
}

inline std::string narrow(const std::wstring& text) {
    const int length = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), int(text.size()), nullptr, 0,
                                           nullptr, nullptr);
    std::string utf8(std::size_t(length > 0 ? length : 0), '\0');
    if (length > 0)
        WideCharToMultiByte(CP_UTF8, 0, text.c_str(), int(text.size()), utf8.data(), length,
                            nullptr, nullptr);
    return utf8;
}

// Which file a path names: its volume and file index, the same for every name of one
// file and different for any other file; empty when there is no such file.
inline std::string fileIdentity(const std::wstring& path) {
    HANDLE file =
        CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = file != INVALID_HANDLE_VALUE && GetFileInformationByHandle(file, &info);
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
    if (!known)
        return {};
    char text[40];
    std::snprintf(text, sizeof text, "%08lx:%08lx%08lx", info.dwVolumeSerialNumber,
                  info.nFileIndexHigh, info.nFileIndexLow);
    return text;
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

// Runs this check again in a process of its own at `dpi`, with Wine's LogPixels set to
// it, which each new Wine process reads as the screen's DPI; then puts the value back.
inline int rerunAtDpi(unsigned dpi) {
    const wchar_t* key = L"Control Panel\\Desktop";
    HKEY desktop = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE,
                        nullptr, &desktop, nullptr) != ERROR_SUCCESS) {
        std::puts("FAIL: cannot open HKCU\\Control Panel\\Desktop");
        return 1;
    }
    DWORD before = 0, size = sizeof before, type = 0;
    const bool had = RegQueryValueExW(desktop, L"LogPixels", nullptr, &type,
                                      reinterpret_cast<BYTE*>(&before), &size) == ERROR_SUCCESS &&
                     type == REG_DWORD;
    const DWORD wanted = dpi;
    RegSetValueExW(desktop, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&wanted),
                   sizeof wanted);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    std::wstring line = GetCommandLineW();
    DWORD code = 1;
    if (CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                       &process)) {
        WaitForSingleObject(process.hProcess, INFINITE);
        GetExitCodeProcess(process.hProcess, &code);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    } else {
        std::puts("FAIL: cannot start the check again");
    }
    if (had)
        RegSetValueExW(desktop, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&before),
                       sizeof before);
    else
        RegDeleteValueW(desktop, L"LogPixels");
    RegCloseKey(desktop);
    return int(code);
}

// Where the screen is not at `dpi`: under Wine, the exit code of this check run again at
// it; elsewhere 77, a skip. Nothing where the screen is at `dpi` already. Call it once the
// process is DPI aware.
inline std::optional<int> rerunUnlessAtDpi(unsigned dpi) {
    if (GetDpiForSystem() == dpi)
        return std::nullopt;
    if (!underWine()) {
        std::puts("skipped: the screen's DPI is set through Wine's LogPixels");
        return 77;
    }
    if (GetEnvironmentVariableW(L"VELMORIX_DPI_RERUN", nullptr, 0) != 0) {
        std::printf("FAIL: Wine did not take LogPixels %u, the screen has %u dpi\n", dpi,
                    GetDpiForSystem());
        return 1;
    }
    SetEnvironmentVariableW(L"VELMORIX_DPI_RERUN", L"1");
    return rerunAtDpi(dpi);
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

// A sync point with the program: clicks About and waits for the About box, then closes it
// with OK and waits until it is gone. Windows hands a window's posted messages over in
// the order they came, so by then every click posted to the main window before has been
// handled, and its handler has returned. False if the box did not come and go.
inline bool aboutBoxComesAndGoes(HWND main, DWORD processId) {
    clickAbout(main);
    HWND about = waitForWindow(processId, L"About MyApp");
    if (about == nullptr)
        return false;
    clickControl(about, 1920, 2520, 1260, 345); // cmdOK
    return waitUntilGone(about);
}

// Wine's taskbar: the shell's Shell_TrayWnd, once it is up.
inline HWND waitForTaskbar(int milliseconds = 30000) {
    for (int waited = 0; waited < milliseconds; waited += 50) {
        HWND taskbar = FindWindowW(L"Shell_TrayWnd", nullptr);
        if (taskbar != nullptr && IsWindowVisible(taskbar))
            return taskbar;
        Sleep(50);
    }
    return nullptr;
}

} // namespace probe
