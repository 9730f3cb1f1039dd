// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>

namespace velmorix::art {

// The program's icon: a parabola that crosses the x-axis at two marked roots, on a
// white tile. `smooth` anti-aliases it; without it every pixel is one of the
// sixteen Windows colours, as the .ico needs.
QImage iconImage(int size, bool smooth);

// The About box's emblem: a white serif capital V on black, 24-bit, 50 x 48.
QImage emblemImage();

} // namespace velmorix::art
