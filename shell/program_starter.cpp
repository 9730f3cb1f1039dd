// SPDX-License-Identifier: MIT
#include "shell/program_starter.h"

#include "shell/runtime_error.h"

#include <QFileInfo>

#if defined(Q_OS_WIN)
#include <QDir>
#include <qt_windows.h>

#include <string>
#else
#include <QProcess>
#endif

namespace velmorix {

namespace {

RuntimeError fileNotFound(const QString& path) {
    return {ErrorNumber::FileNotFound, path};
}

RuntimeError cannotStart(const QString& path) {
    return {ErrorNumber::CannotStart, path};
}

#if defined(Q_OS_WIN)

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

void start(const QString& path, const QStringList& arguments) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWMINIMIZED; // minimized, and it takes the focus
    PROCESS_INFORMATION process{};
    std::wstring application = QDir::toNativeSeparators(path).toStdWString();
    std::wstring line = commandLine(path, arguments).toStdWString();
    if (!CreateProcessW(application.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &process)) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            throw fileNotFound(path);
        throw cannotStart(path);
    }
    // Not waiting: the handles are of no further use.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}

#else

void start(const QString& path, const QStringList& arguments) {
    // startDetached runs the file itself (fork and exec), never /bin/sh -c.
    if (!QProcess::startDetached(path, arguments))
        throw cannotStart(path);
}

#endif

} // namespace

void startProgram(const QString& path, const QStringList& arguments) {
    const QFileInfo file(path);
    if (!file.isFile())
        throw fileNotFound(path);
    // An absolute path, so that nothing is looked up on PATH behind the caller's back.
    start(file.absoluteFilePath(), arguments);
}

} // namespace velmorix
