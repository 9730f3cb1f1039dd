// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace velmorix::testing {

// Sets an environment variable, or removes it for a null value: a saved qgetenv()
// result put back as it was, unset variables included.
inline void setOrUnset(const char* name, const QByteArray& value) {
    if (value.isNull())
        qunsetenv(name);
    else
        qputenv(name, value);
}

} // namespace velmorix::testing
