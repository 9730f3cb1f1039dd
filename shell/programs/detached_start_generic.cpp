// SPDX-License-Identifier: MIT
#include "shell/programs/detached_start.h"

#include "shell/runtime/runtime_error.h"

#include <QProcess>

namespace velmorix {

void startDetached(const QString& path, const QStringList& arguments,
                   const QProcessEnvironment& environment) {
    // startDetached runs the file itself (fork and exec), never /bin/sh -c.
    QProcess process;
    process.setProgram(path);
    process.setArguments(arguments);
    process.setProcessEnvironment(environment);
    if (!process.startDetached())
        throw RuntimeError(ErrorNumber::CannotStart, path);
}

} // namespace velmorix
