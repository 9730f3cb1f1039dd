// SPDX-License-Identifier: MIT
#pragma once

namespace velmorix {

// The window layouts name the classic "MS Sans Serif". Where that font is missing, the
// closest metric font stands in for it; without this, fontconfig would pick a wider face
// and clip the captions. Call once the application object exists.
void installFontSubstitutes();

} // namespace velmorix
