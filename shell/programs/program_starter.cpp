// SPDX-License-Identifier: MIT
#include "shell/programs/program_starter.h"

#include "shell/programs/detached_start.h"
#include "shell/runtime/runtime_error.h"

#include <QFileInfo>

namespace velmorix {

void startProgram(const QString& path, const QStringList& arguments,
                  const QProcessEnvironment& environment) {
    const QFileInfo file(path);
    if (!file.isFile())
        throw RuntimeError(ErrorNumber::FileNotFound, path);
    // An absolute path, so that nothing is looked up on PATH behind the caller's back.
    startDetached(file.absoluteFilePath(), arguments, environment);
}

} // namespace velmorix
