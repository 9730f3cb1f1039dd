// SPDX-License-Identifier: MIT
// A delay-loaded function can be called when the import section is read-only, as GNU ld
// from 2.44 leaves it and as Windows' own linker does. The check links as Velmorix.exe
// does (windows/delay_load.cmake), makes its import section read-only itself, so that the
// layout of any linker is covered, then makes the first call to version.dll.
// Exits 0 when the call returned, 1 when it gave nothing or faulted.
#include <windows.h>

#include <cstdio>
#include <cstring>

extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace {

bool makeImportSectionReadOnly() {
    auto* const image = reinterpret_cast<BYTE*>(&__ImageBase);
    auto* const headers = reinterpret_cast<IMAGE_NT_HEADERS*>(image + __ImageBase.e_lfanew);
    const IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(headers);
    for (WORD i = 0; i < headers->FileHeader.NumberOfSections; ++i, ++section) {
        if (std::memcmp(section->Name, ".idata", 7) != 0)
            continue;
        DWORD previous = 0;
        return VirtualProtect(image + section->VirtualAddress, section->Misc.VirtualSize,
                              PAGE_READONLY, &previous) != 0;
    }
    return false;
}

// A fault would otherwise wait for Wine's crash dialog to be closed.
LONG WINAPI reportFault(EXCEPTION_POINTERS* exception) {
    const EXCEPTION_RECORD& record = *exception->ExceptionRecord;
    if (record.ExceptionCode != EXCEPTION_ACCESS_VIOLATION)
        return EXCEPTION_CONTINUE_SEARCH;
    std::printf("FAIL: the first call to delay-loaded version.dll faulted %s %p\n",
                record.ExceptionInformation[0] == 1 ? "writing to" : "reading",
                reinterpret_cast<void*>(record.ExceptionInformation[1]));
    std::fflush(stdout);
    ExitProcess(1);
}

} // namespace

int main() {
    AddVectoredExceptionHandler(1, reportFault);
    if (!makeImportSectionReadOnly()) {
        std::puts("FAIL: no import section to make read-only");
        return 1;
    }
    wchar_t kernel32[MAX_PATH];
    GetSystemDirectoryW(kernel32, MAX_PATH);
    wcscat_s(kernel32, L"\\kernel32.dll");
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(kernel32, &ignored);
    std::printf("%s: the first call to delay-loaded version.dll returned %lu\n",
                size > 0 ? "ok  " : "FAIL", static_cast<unsigned long>(size));
    return size > 0 ? 0 : 1;
}
