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

void start(const QString& path, const QStringList& arguments,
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
            throw fileNotFound(path);
        throw cannotStart(path);
    }
    // Not waiting: the handles are of no further use.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}

#else

void start(const QString& path, const QStringList& arguments,
           const QProcessEnvironment& environment) {
    // startDetached runs the file itself (fork and exec), never /bin/sh -c.
    QProcess process;
    process.setProgram(path);
    process.setArguments(arguments);
    process.setProcessEnvironment(environment);
    if (!process.startDetached())
        throw cannotStart(path);
}

#endif

} // namespace

void startProgram(const QString& path, const QStringList& arguments,
                  const QProcessEnvironment& environment) {
    const QFileInfo file(path);
    if (!file.isFile())
        throw fileNotFound(path);
    // An absolute path, so that nothing is looked up on PATH behind the caller's back.
    start(file.absoluteFilePath(), arguments, environment);
}

} // namespace velmorix
