// SPDX-License-Identifier: MIT
// Reads the application manifest back from Velmorix.exe: it is there exactly once, and
// Windows' own activation-context API finds in it Windows 10/11 as the supported systems,
// per-monitor (v2) DPI awareness, common controls 6 and the invoker's rights.
// Usage: manifest_check PATH\Velmorix.exe
#include "probe.h"

#include "velmorix/version.h"

#include <cwctype>
#include <string>
#include <vector>

namespace {

// Checks the embedded manifest in two passes that report into one Checks object, whose result
// becomes the exit code. The first pass maps the executable as data and looks at the raw resource:
// how many there are, its name and the assembly version in its text. The second has Windows parse
// resource 1 into an activation context and queries what came out of it, so a manifest that is
// present but not understood fails there. Either pass ends early when its module or context cannot
// be had, because its later steps depend on it.
constexpr WORD kManifestType = 24; // RT_MANIFEST
// The one supportedOS identifier of Windows 10 and 11.
constexpr GUID kWindows10 = {
    0x8e0f7a12, 0xbfb3, 0x4fe8, {0xb9, 0xa5, 0x48, 0xfd, 0x50, 0xa1, 0x5a, 0x9a}};

struct Resource {
    std::wstring name;
    int languages = 0;
};

// An integer name is a small number stored in the pointer itself, so it must not be read as a
// string. Number 1 becomes "#1", the form checkResource compares with.
std::wstring resourceName(LPCWSTR name) {
    return IS_INTRESOURCE(name) ? L"#" + std::to_wstring(reinterpret_cast<ULONG_PTR>(name)) : name;
}

// Two nested enumerations, names outside and languages inside. The lambdas capture nothing, since
// Windows takes plain function pointers; their results travel through the LONG_PTR argument
// instead.
std::vector<Resource> manifestResources(HMODULE module) {
    std::vector<Resource> found;
    EnumResourceNamesW(
        module, MAKEINTRESOURCEW(kManifestType),
        [](HMODULE m, LPCWSTR type, LPWSTR name, LONG_PTR data) -> BOOL {
            Resource resource{resourceName(name)};
            // The inner enumeration ends before the resource is copied into the list, so the
            // pointer to its counter stays valid and the count is complete. One name in two
            // languages gives one entry with languages == 2, which checkResource refuses although
            // the list has size 1.
            EnumResourceLanguagesW(
                m, type, name,
                [](HMODULE, LPCWSTR, LPCWSTR, WORD, LONG_PTR count) -> BOOL {
                    ++*reinterpret_cast<int*>(count);
                    return TRUE;
                },
                reinterpret_cast<LONG_PTR>(&resource.languages));
            reinterpret_cast<std::vector<Resource>*>(data)->push_back(resource);
            return TRUE;
        },
        reinterpret_cast<LONG_PTR>(&found));
    return found;
}

std::string manifestText(HMODULE module) {
    HRSRC resource = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(kManifestType));
    if (resource == nullptr)
        return {};
    // The bytes belong to the module and are not freed here. They are copied out before the caller
    // unloads it, with the length from SizeofResource because resource data need not end in a
    // zero.
    const auto* bytes = static_cast<const char*>(LockResource(LoadResource(module, resource)));
    return bytes != nullptr ? std::string(bytes, SizeofResource(module, resource)) : std::string();
}

void checkResource(probe::Checks& checks, const std::wstring& exe) {
    HMODULE module = LoadLibraryExW(exe.c_str(), nullptr,
                                    LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    checks.expect(module != nullptr, "the executable loads as a resource file");
    if (module == nullptr)
        return;
    const std::vector<Resource> manifests = manifestResources(module);
    checks.expect(
        manifests.size() == 1 && manifests.front().languages == 1,
        ("exactly one manifest resource, found " + std::to_string(manifests.size())).c_str());
    checks.expect(!manifests.empty() && manifests.front().name == L"#1",
                  "it is resource 1, the one Windows reads when it starts a program");
    const std::string text = manifestText(module);
    const std::string version = std::to_string(velmorix::kVersionMajor) + "." +
                                std::to_string(velmorix::kVersionMinor) + ".0.0";
    checks.expect(text.find("name=\"Velmorix\" version=\"" + version + "\"") != std::string::npos,
                  ("its assembly is Velmorix " + version).c_str());
    FreeLibrary(module);
}

// What Windows itself makes of the manifest.
class ActivationContext {
public:
    explicit ActivationContext(const std::wstring& exe) {
        ACTCTXW request{};
        request.cbSize = sizeof request;
        // Windows looks at lpResourceName only when this flag is set.
        request.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
        request.lpSource = exe.c_str();
        request.lpResourceName = MAKEINTRESOURCEW(1);
        // Failure is INVALID_HANDLE_VALUE, not null, hence the test in valid() and the initial
        // value of handle_.
        handle_ = CreateActCtxW(&request);
    }
    ~ActivationContext() {
        if (valid())
            ReleaseActCtx(handle_);
    }
    // The destructor releases the handle, so a copy would release it a second time.
    ActivationContext(const ActivationContext&) = delete;
    ActivationContext& operator=(const ActivationContext&) = delete;

    bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE handle() const { return handle_; }

    std::vector<char> query(ULONG what) const {
        SIZE_T size = 0;
        // This first call passes no buffer and is expected to fail; it is made only for the size
        // it reports, which the second call then fills.
        QueryActCtxW(0, handle_, nullptr, what, nullptr, 0, &size);
        std::vector<char> buffer(size);
        if (size == 0 || !QueryActCtxW(0, handle_, nullptr, what, buffer.data(), size, &size))
            buffer.clear();
        buffer.resize(size);
        return buffer;
    }

    // A setting that is absent, or too long for the 128 characters, comes back as "(none)", which
    // matches no expected value.
    std::wstring setting(const wchar_t* space, const wchar_t* name) const {
        wchar_t value[128] = {};
        SIZE_T written = 0;
        if (!QueryActCtxSettingsW(0, handle_, space, name, value, 128, &written))
            return L"(none)";
        return value;
    }

private:
    HANDLE handle_ = INVALID_HANDLE_VALUE;
};

// The supported systems that Windows read. Newer SDKs add a 64-bit field to each element,
// so the stride comes from the size Windows reports.
std::vector<GUID> supportedSystems(const std::vector<char>& info) {
    std::vector<GUID> systems;
    if (info.size() < sizeof(DWORD))
        return systems;
    const DWORD count = *reinterpret_cast<const DWORD*>(info.data());
    if (count == 0)
        return systems;
    std::size_t offset = sizeof(DWORD);
    // One element of 16 + 4 bytes makes a 24-byte block: (24 - 4) / 1 = 20, the short layout. With
    // the 64-bit field an element takes 32 bytes and starts on an 8-byte boundary, so the block
    // has 40 bytes: (40 - 4) / 1 = 36 does not match, and the second try gives (40 - 8) / 1 = 32.
    std::size_t stride = (info.size() - offset) / count;
    if (stride != sizeof(GUID) + sizeof(DWORD)) {
        offset = sizeof(ULONGLONG);
        stride = (info.size() - offset) / count;
    }
    for (DWORD i = 0; i < count; ++i) {
        const char* element = info.data() + offset + i * stride;
        // The type follows the GUID directly in both layouts, so this offset holds for either
        // stride. Elements of another type are not systems and are passed over.
        const auto type = *reinterpret_cast<const DWORD*>(element + sizeof(GUID));
        if (type == ACTCTX_COMPATIBILITY_ELEMENT_TYPE_OS)
            systems.push_back(*reinterpret_cast<const GUID*>(element));
    }
    return systems;
}

// The folder of the comctl32.dll that a program with this context gets. Windows keeps
// version 6 apart, in the side-by-side assembly Microsoft.Windows.Common-Controls 6.0.
std::wstring commonControlsFolder(HANDLE context) {
    ULONG_PTR cookie = 0;
    if (context != nullptr && !ActivateActCtx(context, &cookie))
        return {};
    std::wstring folder;
    // The bare name is resolved through the active context, so the load has to happen between
    // activation and deactivation.
    if (HMODULE comctl = LoadLibraryW(L"comctl32.dll")) {
        wchar_t path[MAX_PATH] = {};
        GetModuleFileNameW(comctl, path, MAX_PATH);
        folder = path;
        folder.erase(folder.find_last_of(L'\\') + 1);
        for (wchar_t& c : folder)
            c = wchar_t(std::towlower(c));
        FreeLibrary(comctl);
    }
    if (context != nullptr)
        DeactivateActCtx(0, cookie);
    return folder;
}

void checkActivationContext(probe::Checks& checks, const std::wstring& exe) {
    const ActivationContext context(exe);
    checks.expect(context.valid(), "Windows makes an activation context of the manifest");
    if (!context.valid())
        return;

    const std::vector<GUID> systems =
        supportedSystems(context.query(CompatibilityInformationInActivationContext));
    checks.expect(systems.size() == 1 && IsEqualGUID(systems.front(), kWindows10),
                  ("supported systems: Windows 10 and 11 alone, found " +
                   std::to_string(systems.size()) + " in all")
                      .c_str());

    const std::vector<char> runLevel = context.query(RunlevelInformationInActivationContext);
    // Points into runLevel, which must outlive it. An answer shorter than the structure gives
    // null, and the expectation then fails instead of reading past the buffer.
    const auto* level =
        runLevel.size() >= sizeof(ACTIVATION_CONTEXT_RUN_LEVEL_INFORMATION)
            ? reinterpret_cast<const ACTIVATION_CONTEXT_RUN_LEVEL_INFORMATION*>(runLevel.data())
            : nullptr;
    checks.expect(level != nullptr && level->RunLevel == ACTCTX_RUN_LEVEL_AS_INVOKER &&
                      level->UiAccess == 0,
                  "requested execution level: asInvoker, no UI access");

    const std::wstring awareness =
        context.setting(L"http://schemas.microsoft.com/SMI/2016/WindowsSettings", L"dpiAwareness");
    checks.expect(awareness == L"PerMonitorV2, PerMonitor",
                  "dpiAwareness: PerMonitorV2, then PerMonitor where v2 is unknown");
    const std::wstring aware =
        context.setting(L"http://schemas.microsoft.com/SMI/2005/WindowsSettings", L"dpiAware");
    checks.expect(aware == L"true/pm", "dpiAware: true/pm, for Windows 10 before 1607");

    // The folder without the context is the baseline. If both lookups failed, two empty strings
    // would be equal and the expectation would fail.
    const std::wstring plain = commonControlsFolder(nullptr);
    const std::wstring withManifest = commonControlsFolder(context.handle());
    checks.expect(withManifest != plain &&
                      withManifest.find(L"microsoft.windows.common-controls_") !=
                          std::wstring::npos &&
                      withManifest.find(L"_6.0.") != std::wstring::npos,
                  ("common controls 6 through the manifest, from " + probe::narrow(withManifest) +
                   " rather than " + probe::narrow(plain))
                      .c_str());
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: manifest_check PATH\\Velmorix.exe\n", stderr);
        // Exit code 2 keeps a wrong call apart from 1, a failed expectation.
        return 2;
    }
    const std::wstring exe = probe::windowsPath(argv[1]);
    probe::Checks checks;
    checkResource(checks, exe);
    checkActivationContext(checks, exe);
    return checks.exitCode();
}
