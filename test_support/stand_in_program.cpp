// SPDX-License-Identifier: MIT
#include "test_support/stand_in_program.h"

#include <QFile>

namespace velmorix::testing {

bool StartLog::installStandIn(const QString& program, bool executable) const {
    QByteArray quotedLog = path_.toLocal8Bit();
    quotedLog.replace('\'', "'\\''");
    // The whole line goes out in one write, so a reader never takes half of it for a start.
    const QByteArray script = "#!/bin/sh\n"
                              "line=$0\n"
                              "for a in \"$@\"; do line=\"$line\t$a\"; done\n"
                              "printf '%s\\n' \"$line\" >> '" +
                              quotedLog + "'\n";
    QFile file(program);
    if (!file.open(QIODevice::WriteOnly) || file.write(script) != script.size())
        return false;
    file.close();
    QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner;
    if (executable)
        permissions |= QFile::ExeOwner;
    return file.setPermissions(permissions);
}

QList<QStringList> StartLog::starts() const {
    QList<QStringList> starts;
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly))
        return starts;
    QList<QByteArray> lines = file.readAll().split('\n');
    lines.removeLast(); // whatever follows the last line break is not a whole line yet
    for (const QByteArray& line : lines)
        starts << QString::fromLocal8Bit(line).split('\t');
    return starts;
}

} // namespace velmorix::testing
