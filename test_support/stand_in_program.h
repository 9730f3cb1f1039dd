// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace velmorix::testing {

// Stand-in programs: small scripts that take the place of a program the code under test
// starts (a calculator, say) and write down every start in one log, so that a test sees
// what was started and with which arguments. They use only the shell's built-in
// commands, so they run whatever PATH holds.
class StartLog {
public:
    explicit StartLog(QString path) : path_(std::move(path)) {}

    // Writes a stand-in at `program` that records its starts here; with `executable`
    // false, a file that cannot run. False when the file cannot be written.
    bool installStandIn(const QString& program, bool executable = true) const;

    // One entry a start: the path the stand-in ran as, then each argument. A line still
    // being written is not counted. Arguments must hold no tab and no line break.
    QList<QStringList> starts() const;

private:
    QString path_;
};

} // namespace velmorix::testing
