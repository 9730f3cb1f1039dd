// SPDX-License-Identifier: MIT
#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace velmorix {

// Starts the file at the absolute `path` by the platform's own means, without waiting,
// as startProgram describes. Throws RuntimeError when it cannot be started.
void startDetached(const QString& path, const QStringList& arguments,
                   const QProcessEnvironment& environment);

} // namespace velmorix
