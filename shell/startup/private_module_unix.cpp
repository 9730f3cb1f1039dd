// SPDX-License-Identifier: MIT
#include "shell/startup/private_module.h"

#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace velmorix {

QFunctionPointer loadPrivateEntry(QLibrary& library, const char* fileName, const char* symbol) {
    // Before the application object exists, so not applicationDirPath(). The kernel's link
    // names the file itself, whatever link the program was started through.
    const QString folder =
        QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).absolutePath();
    const QString name = QString::fromUtf8(fileName);
    // The installed folder first: a build tree has none beside it.
    const QStringList candidates{folder + QStringLiteral("/" VELMORIX_PRIVATE_LIBRARY_FOLDER "/") +
                                     name,
                                 folder + u'/' + name};
    for (const QString& candidate : candidates) {
        if (!QFileInfo::exists(candidate))
            continue;
        library.setFileName(candidate);
        if (const QFunctionPointer entry = library.resolve(symbol))
            return entry;
        qWarning("%s", qUtf8Printable(library.errorString()));
        return nullptr;
    }
    qWarning("%s is not installed in %s", fileName, qUtf8Printable(candidates.first()));
    return nullptr;
}

} // namespace velmorix
