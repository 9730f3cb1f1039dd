// SPDX-License-Identifier: MIT
#include "shell/startup/fonts.h"

#include <QFont>
#include <QString>

namespace velmorix {

// Has Qt use Microsoft Sans Serif where MS Sans Serif is requested but missing.
void installFontSubstitutes() {
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"),
                              QStringLiteral("Microsoft Sans Serif"));
}

} // namespace velmorix
