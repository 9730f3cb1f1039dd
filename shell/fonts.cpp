// SPDX-License-Identifier: MIT
#include "shell/fonts.h"

#include <QFont>
#include <QString>

namespace velmorix {

void installFontSubstitutes() {
#if defined(Q_OS_WIN)
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"),
                              QStringLiteral("Microsoft Sans Serif"));
#else
    // Liberation Sans (Debian's fonts-liberation2), metric-compatible with Arial. The
    // layout tests measure every caption in it and find that each fits its control.
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
#endif
}

} // namespace velmorix
