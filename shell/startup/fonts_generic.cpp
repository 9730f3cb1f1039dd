// SPDX-License-Identifier: MIT
// Where fontconfig finds the fonts: X11 and Wayland sessions, off-screen drawing.
#include "shell/startup/fonts.h"

#include <QFont>
#include <QString>

namespace velmorix {

void installFontSubstitutes() {
    // Liberation Sans (Debian's fonts-liberation2), metric-compatible with Arial. The
    // layout tests measure every caption in it and find that each fits its control.
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
}

} // namespace velmorix
