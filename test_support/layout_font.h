// SPDX-License-Identifier: MIT
// The face the layouts' "MS Sans Serif" is drawn in, which the caption-fit checks measure.
#pragma once

#include <QtGlobal>

namespace velmorix::testing {

#if defined(Q_OS_WIN)
// Windows has MS Sans Serif itself (a bitmap face at these sizes), and Qt draws in it.
inline constexpr char kLayoutFontInUse[] = "MS Sans Serif";
#else
// Substituted by the program (shell/startup/process_unix.cpp): metric-compatible with Arial.
inline constexpr char kLayoutFontInUse[] = "Liberation Sans";
#endif

} // namespace velmorix::testing
