// SPDX-License-Identifier: MIT
#pragma once

namespace velmorix {

// Makes the C library's character type UTF-8 when the user's locale is not (LC_ALL=C, or
// a locale that is not installed), as Qt assumes everywhere. Xlib converts window titles
// for WM_NAME by the C library's locale: under plain C, Cyrillic titles would reach the
// window manager as Latin-1 of their UTF-8 bytes. Touches nothing but LC_CTYPE.
//
// Call first in main(), before anything starts a thread: setlocale is not safe while
// other threads run. The application object sets the locale from the environment once
// more, so the result is written where it reads it: each category in its own variable.
// Programs the user starts get the environment as it was before.
void useUtf8CharacterType();

} // namespace velmorix
