// SPDX-License-Identifier: MIT
// Asks Windows for the identity of Velmorix.exe: its version block through the version
// API, and its icon through the resource API.
// Usage: version_block_check PATH\Velmorix.exe
#include "probe.h"

#include "velmorix/version.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Compares an executable's version block and icon with the expected values, in two passes that
// report into one Checks object. The version pass reads the whole block into a buffer and then
// takes pointers into it for the fixed numbers, the translation and each string, so the buffer
// must outlive them. The icon pass maps the file as data, goes from the group directory to each
// image's own header, and then has Windows load both sizes. Each pass opens the file itself, and
// giving up early in one does not stop the other.
std::wstring stringEntry(const std::vector<char>& block, const wchar_t* name) {
    const std::wstring key = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
    void* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(block.data(), key.c_str(), &value, &length) || length == 0)
        return L"(missing)";
    return std::wstring(static_cast<const wchar_t*>(value));
}

#pragma pack(push, 2)
// Packed to 2 bytes an entry takes 4 + 4 + 4 + 2 = 14 bytes, as in the resource. Default alignment
// would pad it to 16, and every entry after the first would be read from the wrong place.
struct IconDirectoryEntry { // GRPICONDIRENTRY
    BYTE width, height, colourCount, reserved;
    WORD planes, bitCount;
    DWORD bytes;
    WORD id;
};
// Three words, 6 bytes, with the entries directly behind them; checkIcon relies on that when it
// steps to directory + 1.
struct IconDirectory { // GRPICONDIR
    WORD reserved, type, count;
};
#pragma pack(pop)

void checkVersionBlock(probe::Checks& checks, const std::wstring& exe) {
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(exe.c_str(), &handle);
    checks.expect(size > 0, "the executable has a version block");
    if (size == 0)
        return;
    std::vector<char> block(size);
    checks.expect(GetFileVersionInfoW(exe.c_str(), 0, size, block.data()) != 0,
                  "GetFileVersionInfoW reads it");

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    // The key "\" names the root of the block. The pointer it yields lies inside the block and is
    // not freed.
    checks.expect(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) &&
                      fixed != nullptr,
                  "it has the fixed part");
    if (fixed != nullptr) {
        // The numbers of project(VERSION), major and minor, then two zeros.
        const DWORD numbers = MAKELONG(velmorix::kVersionMinor, velmorix::kVersionMajor);
        const std::string dotted = std::string(velmorix::kVersion) + ".0.0";
        checks.expect(fixed->dwFileVersionMS == numbers && fixed->dwFileVersionLS == 0,
                      ("file version " + dotted).c_str());
        checks.expect(fixed->dwProductVersionMS == numbers && fixed->dwProductVersionLS == 0,
                      ("product version " + dotted).c_str());
        checks.expect(fixed->dwFileType == VFT_APP, "the file type is an application");
    }

    struct Translation {
        WORD language, codePage;
    }* translation = nullptr;
    // The length is in bytes here, and it is tested before the pointer is used, which stays null
    // when the entry is missing. Code page 1200 is 0x04B0, so the pair agrees with the 040904B0 in
    // the string keys.
    checks.expect(VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation",
                                 reinterpret_cast<void**>(&translation), &length) &&
                      length >= sizeof(Translation) && translation->language == 0x0409 &&
                      translation->codePage == 1200,
                  "translation: U.S. English, Unicode");

    // The version as the string table writes it, from the build (velmorix_version_text).
    const std::wstring versionText = probe::widen(VELMORIX_VERSION_TEXT);
    const struct {
        const wchar_t* name;
        const wchar_t* value;
    } entries[] = {
        {L"FileVersion", versionText.c_str()},  {L"ProductVersion", versionText.c_str()},
        {L"ProductName", L"Velmorix"},          {L"InternalName", L"Velmorix"},
        {L"OriginalFilename", L"Velmorix.exe"},
    };
    for (const auto& entry : entries) {
        const std::wstring found = stringEntry(block, entry.name);
        // Narrowed character by character for the message only; the comparison below uses the wide
        // strings.
        std::string what(entry.name, entry.name + wcslen(entry.name));
        what += " in 040904B0 is \"";
        what += std::string(entry.value, entry.value + wcslen(entry.value)) + "\"";
        checks.expect(found == entry.value, what.c_str());
    }
}

void checkIcon(probe::Checks& checks, const std::wstring& exe) {
    HMODULE module = LoadLibraryExW(exe.c_str(), nullptr,
                                    LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    checks.expect(module != nullptr, "the executable loads as a resource file");
    if (module == nullptr)
        return;
    // The first icon group is the one Explorer and the taskbar show.
    HRSRC group = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(14)); // RT_GROUP_ICON
    checks.expect(group != nullptr, "icon group 1 exists");
    if (group != nullptr) {
        const auto* directory =
            static_cast<const IconDirectory*>(LockResource(LoadResource(module, group)));
        const auto* entry = reinterpret_cast<const IconDirectoryEntry*>(directory + 1);
        checks.expect(directory->count == 2, "the icon holds two images");
        // Starts as false for an empty directory, since a loop that never runs would otherwise
        // leave it true.
        bool has32 = false, has16 = false, allSixteenColours = directory->count > 0;
        for (WORD i = 0; i < directory->count; ++i) {
            // The flags gather over all entries, so the order of the images in the group does not
            // matter.
            has32 = has32 || (entry[i].width == 32 && entry[i].height == 32);
            has16 = has16 || (entry[i].width == 16 && entry[i].height == 16);
            // Each image's own header decides: 4 bits per pixel is 16 colours.
            HRSRC image = FindResourceW(module, MAKEINTRESOURCEW(entry[i].id), MAKEINTRESOURCEW(3));
            // The entry's id leads to the image as a resource of its own, which begins with its
            // bitmap header. A missing image gives null, which the test below checks before it
            // reads the bit count.
            const auto* header = image ? static_cast<const BITMAPINFOHEADER*>(
                                             LockResource(LoadResource(module, image)))
                                       : nullptr;
            allSixteenColours = allSixteenColours && entry[i].colourCount == 16 &&
                                header != nullptr && header->biBitCount == 4;
        }
        checks.expect(has32, "one image is 32 x 32");
        checks.expect(has16, "one image is 16 x 16");
        checks.expect(allSixteenColours, "both images have 16 colours");
    }
    // And Windows makes a usable icon of each size from it.
    for (int size : {32, 16}) {
        HICON icon = static_cast<HICON>(
            LoadImageW(module, MAKEINTRESOURCEW(1), IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
        // Zeroed, so that the clean-up below finds null handles when no icon was loaded and
        // GetIconInfo was never called.
        ICONINFO info{};
        BITMAP bitmap{};
        // The order matters: each call needs the result of the one before. The mask is measured
        // because every icon has one, while a black-and-white icon has no colour bitmap.
        const bool ok = icon != nullptr && GetIconInfo(icon, &info) &&
                        GetObjectW(info.hbmMask, sizeof bitmap, &bitmap) != 0 &&
                        bitmap.bmWidth == size;
        checks.expect(ok, size == 32 ? "LoadImageW gives a 32 x 32 icon"
                                     : "LoadImageW gives a 16 x 16 icon");
        // GetIconInfo creates both bitmaps for the caller, so they are deleted here, apart from
        // the icon. The icon was loaded without LR_SHARED and must be destroyed as well.
        if (info.hbmMask)
            DeleteObject(info.hbmMask);
        if (info.hbmColor)
            DeleteObject(info.hbmColor);
        if (icon)
            DestroyIcon(icon);
    }
    FreeLibrary(module);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: version_block_check PATH\\Velmorix.exe\n", stderr);
        return 2;
    }
    const std::wstring exe = probe::windowsPath(argv[1]);
    probe::Checks checks;
    checkVersionBlock(checks, exe);
    checkIcon(checks, exe);
    return checks.exitCode();
}
