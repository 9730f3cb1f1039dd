// SPDX-License-Identifier: MIT
#include "shell/programs/detached_start.h"

#include "shell/runtime/runtime_error.h"

#include <QDir>
#include <qt_windows.h>

#include <string>

namespace velmorix {
namespace {

// The command line that CreateProcess hands to the program: each item quoted, as the C
// run time's parser expects. The program path itself is passed separately.
QString commandLine(const QString& path, const QStringList& arguments) {
    auto quoted = [](const QString& item) {
        QString out = QStringLiteral("\"");
        int backslashes = 0;
        for (const QChar c : item) {
            if (c == QLatin1Char('\\')) {
                ++backslashes;
                continue;
            }
            out += QString(c == QLatin1Char('"') ? 2 * backslashes + 1 : backslashes,
                           QLatin1Char('\\'));
            backslashes = 0;
            out += c;
        }
        return out + QString(2 * backslashes, QLatin1Char('\\')) + QLatin1Char('"');
    };
    QString line = quoted(path);
    for (const QString& argument : arguments)
        line += QLatin1Char(' ') + quoted(argument);
    return line;
}

// CreateProcess wants NAME=value strings one after the other, each ended by a null, and
// one more null after the last.
std::wstring environmentBlock(const QProcessEnvironment& environment) {
    std::wstring block;
    for (const QString& entry : environment.toStringList()) {
        block += entry.toStdWString();
        block += L'\0';
    }
    block += L'\0';
    return block;
}

} // namespace

void startDetached(const QString& path, const QStringList& arguments,
                   const QProcessEnvironment& environment) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWMINIMIZED; // minimized, and it takes the focus
    PROCESS_INFORMATION process{};
    const QString native = QDir::toNativeSeparators(path);
    const std::wstring application = native.toStdWString();
    std::wstring line = commandLine(native, arguments).toStdWString();
    std::wstring variables = environmentBlock(environment);
    if (!CreateProcessW(application.c_str(), line.data(), nullptr, nullptr, FALSE,
                        CREATE_UNICODE_ENVIRONMENT, variables.data(), nullptr, &startup,
                        &process)) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            throw RuntimeError(ErrorNumber::FileNotFound, path);
        throw RuntimeError(ErrorNumber::CannotStart, path);
    }
    // Not waiting: the handles are of no further use.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}

} // namespace velmorix
