// SPDX-License-Identifier: MIT
// The Calculator button of Velmorix.exe against a stand-in calculator that writes down each
// start and the file it was started from: CALC.EXE in the Windows folder, then only calc.exe
// in the system folder, then neither. Stand-ins planted anywhere else (named on the command
// line) must never start. Changes the Windows folder, so it runs only in Wine's throwaway
// prefixes (windows/tests/calculator_test.sh plants and removes the others).
// Usage: calculator_check PATH\Velmorix.exe PATH\calculator_stand_in.exe [PLANTED\CALC.EXE...]
#include "probe.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::wstring folder(UINT(WINAPI* query)(LPWSTR, UINT)) {
    wchar_t path[MAX_PATH] = {};
    query(path, MAX_PATH);
    return path;
}

std::wstring logPath() {
    wchar_t folder[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder);
    return std::wstring(folder) + L"velmorix-calc-starts.log";
}

struct Start {
    std::string show, commandLine, file;
};

// One line per start: the window style, the command line, the file's identity.
std::vector<Start> starts() {
    std::ifstream log{std::filesystem::path(logPath())};
    std::vector<Start> found;
    for (std::string line; std::getline(log, line);) {
        std::istringstream fields(line);
        Start start;
        std::getline(fields, start.show, '\t');
        std::getline(fields, start.commandLine, '\t');
        std::getline(fields, start.file, '\t');
        if (!line.empty())
            found.push_back(start);
    }
    return found;
}

// The stand-ins this check knows, by file identity.
class Copies {
public:
    bool place(const std::wstring& from, const std::wstring& to) {
        if (!CopyFileW(from.c_str(), to.c_str(), FALSE))
            return false;
        return know(to);
    }
    bool know(const std::wstring& path) {
        const std::string identity = probe::fileIdentity(path);
        if (identity.empty() || names_.count(identity) != 0)
            return false; // missing, or another name of a file already known
        names_[identity] = probe::narrow(path);
        return true;
    }
    std::string nameOf(const std::string& identity) const {
        const auto found = names_.find(identity);
        return found != names_.end() ? found->second : "an unknown file " + identity;
    }

private:
    std::map<std::string, std::string> names_;
};

// Clicks Calculator once, and then, as a sync point, opens and closes the About box: by
// then the click has been handled, and whatever it started has been started. Then waits
// for the started programs to end, so that each has written down its start.
bool clickCalculatorAndSettle(probe::Program& program, HWND main) {
    probe::clickCalculator(main);
    return probe::aboutBoxComesAndGoes(main, program.id()) && program.waitForStartedPrograms();
}

void expectStartsOf(probe::Checks& checks, const probe::Program& program, const Copies& copies,
                    std::size_t count, const std::wstring& expected, const std::string& what) {
    const std::vector<Start> found = starts();
    checks.expect(found.size() == count && program.programsStarted() == count,
                  (what + ": one more start, " + std::to_string(count) + " in all; found " +
                   std::to_string(found.size()) + " written down, " +
                   std::to_string(program.programsStarted()) + " programs started")
                      .c_str());
    if (found.empty())
        return;
    const Start& last = found.back();
    checks.expect(
        copies.nameOf(last.file) == probe::narrow(expected),
        (what + ": it is " + probe::narrow(expected) + ", found " + copies.nameOf(last.file))
            .c_str());
    checks.expect(last.show == "2",
                  (what + ": shown minimized with the focus (2), found " + last.show).c_str());
    std::string quoted = probe::narrow(expected);
    quoted.insert(quoted.begin(), '"');
    quoted.push_back('"');
    checks.expect(
        last.commandLine == quoted,
        (what + ": its command line is its quoted path, found " + last.commandLine).c_str());
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("usage: calculator_check PATH\\Velmorix.exe PATH\\calculator_stand_in.exe "
                   "[PLANTED\\CALC.EXE...]\n",
                   stderr);
        return 2;
    }
    if (!probe::underWine()) {
        std::puts("skipped: this check changes the Windows folder and runs only under Wine");
        return 77;
    }
    probe::beDpiAware();
    const std::wstring standIn = probe::windowsPath(argv[2]);
    const std::wstring windowsCalc = folder(GetWindowsDirectoryW) + L"\\CALC.EXE";
    const std::wstring systemCalc = folder(GetSystemDirectoryW) + L"\\calc.exe";
    DeleteFileW(logPath().c_str());
    SetEnvironmentVariableW(L"VELMORIX_CALC_LOG", logPath().c_str());
    probe::Checks checks;
    Copies copies;
    // The calculator in the Windows folder and a second one in the system folder: the
    // first wins. Every planted copy is a file of its own, outside the Windows folder.
    checks.expect(copies.place(standIn, windowsCalc),
                  ("stand-in placed at " + probe::narrow(windowsCalc)).c_str());
    checks.expect(copies.place(standIn, systemCalc),
                  ("stand-in placed at " + probe::narrow(systemCalc)).c_str());
    for (int i = 3; i < argc; ++i) {
        const std::wstring planted = probe::windowsPath(argv[i]);
        checks.expect(copies.know(planted), ("planted outside the Windows folder, a file of its "
                                             "own: " +
                                             probe::narrow(planted))
                                                .c_str());
    }

    probe::Program program(probe::windowsPath(argv[1]));
    HWND main = program.started() ? probe::waitForWindow(program.id(), probe::kMainTitle) : nullptr;
    checks.expect(main != nullptr, "Velmorix.exe shows its main window");
    if (main == nullptr)
        return checks.exitCode();

    for (std::size_t click = 1; click <= 3; ++click) {
        checks.expect(clickCalculatorAndSettle(program, main),
                      "the click is handled, and the About box then comes and goes");
        expectStartsOf(checks, program, copies, click, windowsCalc,
                       "click " + std::to_string(click));
    }
    checks.expect(probe::visibleWindows(program.id()).size() == 1,
                  "no message box, the main window stays open");

    // Only in the system folder: the fallback.
    DeleteFileW(windowsCalc.c_str());
    checks.expect(clickCalculatorAndSettle(program, main),
                  "without the Windows folder's CALC.EXE: the click is handled");
    expectStartsOf(checks, program, copies, 4, systemCalc, "the system folder's calc.exe");

    // Neither: exactly one message box with the program's title, and nothing started.
    DeleteFileW(systemCalc.c_str());
    probe::clickCalculator(main);
    HWND box = probe::waitForWindow(program.id(), L"Velmorix");
    checks.expect(box != nullptr && probe::windowsTitled(program.id(), L"Velmorix").size() == 1,
                  "with no calculator: a message box titled Velmorix");
    if (box != nullptr) {
        PostMessageW(box, WM_KEYDOWN, VK_RETURN, 1);
        PostMessageW(box, WM_KEYUP, VK_RETURN, 0xC0000001);
        checks.expect(probe::waitUntilGone(box), "Enter dismisses the box");
        // A second box, or any other modal window, would hold back the About box.
        checks.expect(probe::aboutBoxComesAndGoes(main, program.id()) &&
                          probe::windowsTitled(program.id(), L"Velmorix").empty(),
                      "then the handler has returned, with no second box");
        checks.expect(probe::visibleWindows(program.id()).size() == 1,
                      "and only the main window is left");
    }
    checks.expect(program.programsStarted() == 4 && starts().size() == 4, "and nothing started");

    probe::clickExit(main);
    checks.expect(program.finish() == 0, "EXIT ends the program");
    return checks.exitCode();
}
