// SPDX-License-Identifier: MIT
// Placeholder until the exact solver lands.
#include "solver/root_finder.h"

namespace velmorix {
FieldUpdate findRoots(std::string_view, std::string_view, std::string_view) {
    FieldUpdate u;
    u.a = std::string(kPromptA);
    u.b = std::string(kPromptB);
    return u;
}
} // namespace velmorix
