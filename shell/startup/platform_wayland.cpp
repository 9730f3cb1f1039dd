// SPDX-License-Identifier: MIT
// The module that asks a Wayland compositor whether it scales its outputs (libwayland-client),
// loaded by the platform choice only for the asking (platform_unix.cpp).
#include "shell/startup/xwayland_scale.h"

#include <wayland-client.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace velmorix {
namespace {

// The outputs the compositor announces, each with its scale and current mode.
struct WaylandOutputs {
    std::vector<wl_output*> outputs;
    std::vector<WaylandOutputPixels> pixels; // one for each of outputs
};

WaylandOutputPixels& pixelsOf(void* data, wl_output* output) {
    auto* found = static_cast<WaylandOutputs*>(data);
    const auto at = std::find(found->outputs.begin(), found->outputs.end(), output);
    return found->pixels[static_cast<std::size_t>(at - found->outputs.begin())];
}

void ignoreGeometry(void*, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*,
                    const char*, int32_t) {}
void noteMode(void* data, wl_output* output, uint32_t flags, int32_t width, int32_t height,
              int32_t) {
    if ((flags & WL_OUTPUT_MODE_CURRENT) == 0)
        return;
    WaylandOutputPixels& pixels = pixelsOf(data, output);
    pixels.width = width;
    pixels.height = height;
}
void ignoreDone(void*, wl_output*) {}
void noteScale(void* data, wl_output* output, int32_t factor) {
    pixelsOf(data, output).scale = factor;
}
void ignoreText(void*, wl_output*, const char*) {}
constexpr wl_output_listener kOutputListener{.geometry = ignoreGeometry,
                                             .mode = noteMode,
                                             .done = ignoreDone,
                                             .scale = noteScale,
                                             .name = ignoreText,
                                             .description = ignoreText};

void bindOutput(void* data, wl_registry* registry, uint32_t name, const char* interface,
                uint32_t version) {
    // The scale event came with version 2 of wl_output.
    if (std::strcmp(interface, wl_output_interface.name) != 0 || version < 2)
        return;
    auto* found = static_cast<WaylandOutputs*>(data);
    auto* output =
        static_cast<wl_output*>(wl_registry_bind(registry, name, &wl_output_interface, 2));
    found->outputs.push_back(output);
    found->pixels.emplace_back();
    wl_output_add_listener(output, &kOutputListener, found);
}
void ignoreRemoval(void*, wl_registry*, uint32_t) {}
constexpr wl_registry_listener kRegistryListener{.global = bindOutput,
                                                 .global_remove = ignoreRemoval};

// Asks the compositor at WAYLAND_DISPLAY over a connection of its own, closed at once,
// before Qt starts. One round trip announces the outputs, a second their scales and modes.
// False when no compositor answers.
bool askOutputs(WaylandOutputs& found) {
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr)
        return false;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistryListener, &found);
    wl_display_roundtrip(display);
    wl_display_roundtrip(display);
    for (wl_output* output : found.outputs)
        wl_output_destroy(output);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return true;
}

} // namespace

extern "C" [[gnu::visibility("default")]] bool
velmorixWaylandScaledOutput(WaylandOutputPixels* output) {
    WaylandOutputs found;
    if (!askOutputs(found))
        return false;
    for (const WaylandOutputPixels& pixels : found.pixels)
        if (pixels.scale > output->scale)
            *output = pixels;
    return output->scale > 1;
}

} // namespace velmorix
