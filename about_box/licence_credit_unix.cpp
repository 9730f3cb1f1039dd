// SPDX-License-Identifier: MIT
#include "about_box/licence_credit.h"

namespace velmorix {

// The program uses the system's own Qt, GMP and MPFR; each package's copyright file is in
// /usr/share/doc.
QString licenceCredit() {
    return QString::fromUtf8(
        "Лицензия MIT. Использует Qt, GMP и MPFR по их лицензиям (см. /usr/share/doc).");
}

} // namespace velmorix
