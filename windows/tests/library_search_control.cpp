// SPDX-License-Identifier: MIT
// A program that starts as Velmorix.exe does, up to main(): it imports the same KnownDLLs
// and carries the same manifest (common controls 6). windows.library_search starts it
// among the planted DLLs to see which of them Wine's own DLLs load at start-up for any
// such program (on Windows, the KnownDLLs' own imports never come from the program's
// folder).
// windows.h after winsock2.h, and before the others.
#include <winsock2.h>

#include <windows.h>

#include <commdlg.h>
#include <imm.h>
#include <shellapi.h>
#include <shellscalingapi.h>
#include <shlwapi.h>

#include <cstdio>

int main(int argc, char**) {
    // Referenced, so imported; called only when asked, which the test never does.
    void* const imported[] = {
        reinterpret_cast<void*>(&CommDlgExtendedError), reinterpret_cast<void*>(&ImmGetContext),
        reinterpret_cast<void*>(&CommandLineToArgvW),   reinterpret_cast<void*>(&GetDpiForMonitor),
        reinterpret_cast<void*>(&PathFileExistsW),      reinterpret_cast<void*>(&CoInitializeEx),
        reinterpret_cast<void*>(&SysFreeString),        reinterpret_cast<void*>(&WSAGetLastError),
        reinterpret_cast<void*>(&RegCloseKey),          reinterpret_cast<void*>(&GetStockObject)};
    if (argc > 99)
        std::printf("%p\n", imported[argc % 10]);
    return GetSystemMetrics(SM_CXSCREEN) > 0 ? 0 : 1;
}
