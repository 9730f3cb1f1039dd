// SPDX-License-Identifier: MIT
#include "shell/startup/xwayland_scale.h"

#include <algorithm>
#include <charconv>

namespace velmorix {

double xftDpi(std::string_view resources) {
    constexpr std::string_view name = "Xft.dpi:";
    while (!resources.empty()) {
        std::string_view line = resources.substr(0, resources.find('\n'));
        resources.remove_prefix(std::min(resources.size(), line.size() + 1));
        if (!line.starts_with(name))
            continue;
        line.remove_prefix(name.size());
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
        double dpi = 0;
        const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), dpi);
        return error == std::errc() && dpi > 0 ? dpi : 0;
    }
    return 0;
}

bool xwaylandDrawsAtOutputScale(const WaylandOutputPixels& output, int screenWidth,
                                int screenHeight, std::string_view resources) {
    if (output.scale < 2 || output.width <= 0 || output.height <= 0)
        return false;
    // A stretching compositor gives XWayland the output's logical size, its pixels divided
    // by the scale.
    if (screenWidth < output.width || screenHeight < output.height)
        return false;
    // Qt on X11 draws at Xft.dpi / 96. Any other figure (a larger text asked for on top of
    // the scale, say) would draw the window at another size than the output's scale.
    const double dpi = xftDpi(resources);
    return dpi > 96.0 * output.scale - 1 && dpi < 96.0 * output.scale + 1;
}

} // namespace velmorix
