// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

namespace velmorix {

// The About box's closing line: the program's licence, the libraries it uses under their
// own licences, and where their notices are on this system.
QString licenceCredit();

} // namespace velmorix
