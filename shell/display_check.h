// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace velmorix {

// Whether Qt has a display to open a window on. Checked before the application object
// exists, because Qt aborts when it finds none.
bool displayAvailable();

// What to tell the user then, in Russian and in English.
std::string noDisplayMessage(const char* programPath);

} // namespace velmorix
