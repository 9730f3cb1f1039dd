// SPDX-License-Identifier: MIT
// WM_CLOSE, which the taskbar's "Close window" and Alt+F4 send: while the About box is open,
// a WM_CLOSE to the main window changes nothing; with the About box closed, it ends
// Velmorix.exe with the exit code a click on EXIT gives.
// Usage: close_check PATH\Velmorix.exe
#include "probe.h"

#include <string>

namespace {

long exitCodeAfterExitClick(const std::wstring& path, probe::Checks& checks) {
    probe::Program program(path);
    HWND main = probe::waitForWindow(program.id(), probe::kMainTitle);
    checks.expect(main != nullptr, "EXIT run: the main window appears");
    if (main == nullptr)
        return -1;
    probe::clickExit(main);
    return program.finish();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: close_check PATH\\Velmorix.exe\n");
        return 2;
    }
    probe::beDpiAware();
    const std::wstring path = probe::windowsPath(argv[1]);
    probe::Checks checks;
    const long exitCode = exitCodeAfterExitClick(path, checks);
    checks.expect(exitCode == 0, ("a click on EXIT ends the program with exit code 0, found " +
                                  std::to_string(exitCode))
                                     .c_str());

    probe::Program program(path);
    HWND main = probe::waitForWindow(program.id(), probe::kMainTitle);
    checks.expect(main != nullptr, "the main window appears");
    if (main == nullptr)
        return checks.exitCode();
    probe::clickAbout(main);
    HWND about = probe::waitForWindow(program.id(), L"About MyApp");
    checks.expect(about != nullptr, "the About box opens");
    if (about == nullptr)
        return checks.exitCode();
    PostMessageW(main, WM_CLOSE, 0, 0);
    // One thread takes both windows' posted messages in the order they came: once OK has
    // closed the box, the WM_CLOSE before it has been handled.
    probe::clickControl(about, 1920, 2520, 1260, 345); // cmdOK
    checks.expect(probe::waitUntilGone(about), "OK closes the About box");
    checks.expect(program.finish(0) == -1, "a WM_CLOSE behind the About box leaves it running");
    checks.expect(IsWindow(main) && IsWindowVisible(main),
                  "a WM_CLOSE behind the About box leaves the main window open");
    // And the program still answers: the About box comes and goes again.
    checks.expect(probe::aboutBoxComesAndGoes(main, program.id()),
                  "the main window answers after a WM_CLOSE behind the About box");

    PostMessageW(main, WM_CLOSE, 0, 0);
    const long closeCode = program.finish();
    checks.expect(closeCode == exitCode,
                  ("a WM_CLOSE ends the program with EXIT's exit code " + std::to_string(exitCode) +
                   ", found " + std::to_string(closeCode))
                      .c_str());
    return checks.exitCode();
}
