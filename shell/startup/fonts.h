// SPDX-License-Identifier: MIT
#pragma once

namespace velmorix {

// The window layouts set their captions in "MS Sans Serif". Where that font is missing,
// a face in which every caption has been measured to fit stands in for it; without this,
// fontconfig would pick its default sans face (DejaVu Sans on Debian), which is wider.
// Call once the application object exists.
void installFontSubstitutes();

} // namespace velmorix
