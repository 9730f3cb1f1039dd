// SPDX-License-Identifier: MIT
#include "about_box/about_box.h"

namespace velmorix {
void openAboutBox() {}
} // namespace velmorix
