// SPDX-License-Identifier: MIT
#include "shell/calculator/calculator.h"

#include "shell/runtime/runtime.h"

#include <QFileInfo>
#include <QProcess>

namespace velmorix {

// The one place that tells the two failures apart.
void startProgram(const QString& path, const QStringList& arguments,
                  const QProcessEnvironment& environment) {
    const QFileInfo file(path);
    if (!file.isFile())
        throw RuntimeError(ErrorNumber::FileNotFound, path);
    // An absolute path, so that nothing is looked up on PATH behind the caller's back; and
    // startDetached runs the file itself (fork and exec, or CreateProcess), never a shell.
    QProcess process;
    process.setProgram(file.absoluteFilePath());
    process.setArguments(arguments);
    process.setProcessEnvironment(environment);
    prepareDetachedStart(process);
    if (!process.startDetached())
        throw RuntimeError(ErrorNumber::CannotStart, file.absoluteFilePath());
}

} // namespace velmorix
