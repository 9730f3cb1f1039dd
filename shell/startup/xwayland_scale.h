// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

namespace velmorix {

// A compositor's output as a Wayland client sees it: its scale and its current mode, in
// the output's own pixels. The output drawn at the largest scale, where there are several.
struct WaylandOutputPixels {
    int scale = 1;
    int width = 0;
    int height = 0;
};

// Xft.dpi from the X server's resources (the root window's RESOURCE_MANAGER, as xrdb
// writes it): the dots per inch that desktops ask X11 programs to draw at, and that Qt
// on X11 takes its scale from. 0 where it is not set.
double xftDpi(std::string_view resources);

// Whether X11 programs on XWayland draw at the output's own scale, as sharp as native
// ones: the desktop asks them for that scale (an Xft.dpi of 96 times the scale), and XWayland's
// screen covers the output in its own pixels, so the compositor does not stretch them.
// GNOME's settings at a whole scale and Plasma's "Apply scaling themselves" do both;
// Weston, and GNOME and Plasma where they scale X11 programs themselves, do neither.
bool xwaylandDrawsAtOutputScale(const WaylandOutputPixels& output, int screenWidth,
                                int screenHeight, std::string_view resources);

// The entry point of the program's own Wayland module (Linux) that fills in `output` with
// the output at the largest scale, where the compositor at WAYLAND_DISPLAY scales one to 2
// or more; false otherwise. `output` starts at scale 1.
extern "C" bool velmorixWaylandScaledOutput(WaylandOutputPixels* output);

} // namespace velmorix
