// SPDX-License-Identifier: MIT
#pragma once

namespace velmorix {

// Makes the C library's character type UTF-8 when the user's locale is not (LC_ALL=C, or
// a locale that is not installed), as Qt assumes everywhere. Xlib converts window titles
// for WM_NAME by the C library's locale: under plain C, Cyrillic titles would reach the
// window manager as Latin-1 of their UTF-8 bytes. Called after the application object
// exists, which sets the locale from the environment. Touches nothing but LC_CTYPE.
void useUtf8CharacterType();

} // namespace velmorix
