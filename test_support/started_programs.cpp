// SPDX-License-Identifier: MIT
#include "test_support/started_programs.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace velmorix::testing {
namespace {

// The children of this process, from /proc: the kernel's per-task "children" lists are
// not built into every kernel.
std::set<pid_t> children() {
    std::set<pid_t> found;
    const QString self = QString::number(getpid());
    for (const QString& entry : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const pid_t pid = entry.toInt(&number);
        if (!number)
            continue;
        QFile stat("/proc/" + entry + "/stat");
        if (!stat.open(QIODevice::ReadOnly))
            continue; // ended meanwhile
        // pid (name) state ppid ...: the name may hold blanks and parentheses.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields[1] == self.toLatin1())
            found.insert(pid);
    }
    return found;
}

} // namespace

StartedPrograms::StartedPrograms() : before_(children()) {
    int subreaper = 0;
    prctl(PR_GET_CHILD_SUBREAPER, &subreaper);
    wasSubreaper_ = subreaper != 0;
    prctl(PR_SET_CHILD_SUBREAPER, 1);
}

StartedPrograms::~StartedPrograms() {
    if (!wasSubreaper_)
        prctl(PR_SET_CHILD_SUBREAPER, 0);
}

bool StartedPrograms::reapAndCheck() {
    bool running = false;
    for (const pid_t pid : children()) {
        if (before_.count(pid) != 0)
            continue;
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == 0)
            running = true;
    }
    return !running;
}

bool StartedPrograms::allEnded(int timeoutMs) {
    return QTest::qWaitFor([this] { return reapAndCheck(); }, timeoutMs);
}

} // namespace velmorix::testing
