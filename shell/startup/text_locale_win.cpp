// SPDX-License-Identifier: MIT
#include "shell/startup/text_locale.h"

namespace velmorix {

// Windows: Qt speaks UTF-16 to the system; the C library's locale plays no part in titles.
void useUtf8CharacterType() {}

} // namespace velmorix
