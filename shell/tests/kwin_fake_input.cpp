// SPDX-License-Identifier: MIT
// Keyboard input for KWin through its fake-input protocol, as a person at the machine
// gives it: a headless KWin has no input devices of its own. (Its pointer buttons given so
// reach no window in KWin 5.27, though the pointer moves; the tests use the keyboard.)
// Usage: kwin_fake_input STEP...
//   key CODE      a key (a Linux input code: 1 is Esc, 15 Tab, 57 space) pressed and released
//   press CODE    a key held down (42 is the left Shift)
//   release CODE  and let go
//   hold          stays connected, after printing "holding", until KWin or a signal ends it:
//                 KWin keeps its fake input device (and the seat's pointer) for as long as
//                 one client has it, so the seat does not change under a program that
//                 starts meanwhile
// Exits once KWin has answered a round trip sent after the last step, so the input has
// reached it; status 1 when KWin offers no fake input.
#include "kwin-fake-input-client-protocol.h"
// wayland-scanner's code for the interface, after the header that declares it extern "C".
// Its WL_PRIVATE (hidden) on a name the header made public is ignored, as it should be.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wattributes"
#include "kwin-fake-input-protocol.c"
#pragma GCC diagnostic pop

#include <wayland-client.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

constexpr uint32_t kReleased = 0;
constexpr uint32_t kPressed = 1;
constexpr uint32_t kWantedVersion = 4; // keyboard_key

struct Globals {
    org_kde_kwin_fake_input* fakeInput = nullptr;
    uint32_t version = 0;
};

void announced(void* data, wl_registry* registry, uint32_t name, const char* interface,
               uint32_t version) {
    auto* globals = static_cast<Globals*>(data);
    if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) != 0)
        return;
    globals->version = version < kWantedVersion ? version : kWantedVersion;
    globals->fakeInput = static_cast<org_kde_kwin_fake_input*>(
        wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, globals->version));
}

void removed(void*, wl_registry*, uint32_t) {}

constexpr wl_registry_listener kRegistryListener{announced, removed};

int usage() {
    std::fputs("usage: kwin_fake_input key|press|release CODE ... | hold\n", stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return usage();
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr) {
        std::fputs("kwin_fake_input: no Wayland compositor at WAYLAND_DISPLAY\n", stderr);
        return 1;
    }
    Globals globals;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistryListener, &globals);
    wl_display_roundtrip(display);
    if (globals.fakeInput == nullptr || globals.version < kWantedVersion) {
        std::fputs("kwin_fake_input: the compositor offers no org_kde_kwin_fake_input 4\n", stderr);
        return 1;
    }
    org_kde_kwin_fake_input_authenticate(globals.fakeInput, "velmorix tests",
                                         "drives the program under test");
    for (int i = 1; i < argc; ++i) {
        const std::string_view step = argv[i];
        if ((step == "key" || step == "press" || step == "release") && i + 1 < argc) {
            const auto code = static_cast<uint32_t>(std::atoi(argv[++i]));
            if (step != "release")
                org_kde_kwin_fake_input_keyboard_key(globals.fakeInput, code, kPressed);
            if (step == "key")
                wl_display_roundtrip(display);
            if (step != "press")
                org_kde_kwin_fake_input_keyboard_key(globals.fakeInput, code, kReleased);
        } else if (step == "hold") {
            std::puts("holding");
            std::fflush(stdout);
            while (wl_display_dispatch(display) >= 0) {
            }
            return 0;
        } else {
            return usage();
        }
        // One step at a time, as a hand gives them.
        if (wl_display_roundtrip(display) < 0) {
            std::fputs("kwin_fake_input: the compositor closed the connection\n", stderr);
            return 1;
        }
    }
    org_kde_kwin_fake_input_destroy(globals.fakeInput);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return 0;
}
