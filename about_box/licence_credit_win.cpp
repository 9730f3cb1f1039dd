// SPDX-License-Identifier: MIT
#include "about_box/licence_credit.h"

namespace velmorix {

// Velmorix.exe has the libraries linked in; their notices lie beside it (windows/notices).
QString licenceCredit() {
    return QString::fromUtf8(
        "Лицензия MIT. Включает Qt, GMP и MPFR по их лицензиям: THIRD-PARTY-NOTICES.txt.");
}

} // namespace velmorix
