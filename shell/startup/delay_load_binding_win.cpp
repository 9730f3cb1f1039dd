// SPDX-License-Identifier: MIT
// The first call to a delay-loaded function goes through MinGW's delay-load helper, which
// loads the DLL and writes the DLL's handle and the function's address into the image.
// GNU ld from 2.44 on keeps the import data read-only after loading, delay-load address
// tables included, and the helper does not open them: that first call would fault. The
// link routes the helper through here (-Wl,--wrap, windows/delay_load.cmake) to open the
// slots of the DLL at hand first. They stay open, so that threads binding at the same time
// need no lock; that is the layout older linkers give the whole import section.
#include <windows.h>

#include <delayimp.h>

#include <cstddef>

extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace {

// Adds write access to the pages of [start, start + size) that are read-only.
void allowWrites(void* start, std::size_t size) {
    auto* address = static_cast<BYTE*>(start);
    BYTE* const end = address + size;
    while (address < end) {
        MEMORY_BASIC_INFORMATION region{};
        if (VirtualQuery(address, &region, sizeof region) == 0)
            return;
        BYTE* const regionEnd = static_cast<BYTE*>(region.BaseAddress) + region.RegionSize;
        DWORD writable = 0;
        switch (region.Protect & 0xff) {
        case PAGE_READONLY:
            writable = PAGE_READWRITE;
            break;
        case PAGE_EXECUTE_READ:
            writable = PAGE_EXECUTE_READWRITE;
            break;
        default:
            break; // writable already, or nothing the helper may write to
        }
        if (writable != 0) {
            DWORD previous = 0;
            VirtualProtect(address,
                           static_cast<SIZE_T>((regionEnd < end ? regionEnd : end) - address),
                           writable, &previous);
        }
        address = regionEnd;
    }
}

// 64-bit descriptors hold offsets into the image (the form of version 2).
BYTE* inImage(RVA offset) {
    return reinterpret_cast<BYTE*>(&__ImageBase) + offset;
}

} // namespace

extern "C" FARPROC WINAPI __real___delayLoadHelper2(PCImgDelayDescr dll, FARPROC* slot);

extern "C" FARPROC WINAPI __wrap___delayLoadHelper2(PCImgDelayDescr dll, FARPROC* slot) {
    const auto* names = reinterpret_cast<const IMAGE_THUNK_DATA*>(inImage(dll->rvaINT));
    std::size_t functions = 0;
    while (names[functions].u1.AddressOfData != 0)
        ++functions;
    // The whole table, the slot at hand among them: the helper may bind every function of
    // the DLL at once.
    allowWrites(inImage(dll->rvaIAT), functions * sizeof(IMAGE_THUNK_DATA));
    allowWrites(inImage(dll->rvaHmod), sizeof(HMODULE));
    return __real___delayLoadHelper2(dll, slot);
}
