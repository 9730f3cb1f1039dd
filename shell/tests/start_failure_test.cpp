// SPDX-License-Identifier: MIT
// A fatal error from Qt during start-up ends the program with status 1 and its own words;
// outside start-up everything goes on as without the guard.
#include "shell/startup/platform.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStringList>
#include <QTest>

#include <sys/resource.h>

#include <string_view>
#include <vector>

namespace {

constexpr std::string_view kFatalUnderGuard = "--fatal-under-guard";
constexpr std::string_view kFatalAfterGuard = "--fatal-after-guard";

// What the child does in place of the tests.
int runChild(std::string_view mode) {
    velmorix::StartFailureGuard guard("the program's own words\n");
    if (mode == kFatalAfterGuard)
        guard.release();
    qWarning("a warning goes through");
    qFatal("the platform gave up");
    return 0;
}

// What the recording handler got: Qt calls a handler as a bare function.
std::vector<QString> recorded;
void record(QtMsgType, const QMessageLogContext&, const QString& text) {
    recorded.push_back(text);
}

} // namespace

class StartFailureTest : public QObject {
    Q_OBJECT

private slots:
    void fatalEndsWithStatusOneAndTheProgramsWords() {
        QProcess child;
        runSelf(child, kFatalUnderGuard);
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 1);
        const QString output = QString::fromLocal8Bit(child.readAllStandardError());
        const qsizetype warning = output.indexOf("a warning goes through");
        const qsizetype qts = output.indexOf("the platform gave up");
        const qsizetype ours = output.indexOf("the program's own words");
        QVERIFY2(warning >= 0 && qts > warning && ours > qts, qPrintable(output));
    }

    void fatalAfterStartUpAbortsAsBefore() {
        QProcess child;
        runSelf(child, kFatalAfterGuard);
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        const QString output = QString::fromLocal8Bit(child.readAllStandardError());
        QVERIFY2(output.contains("the platform gave up"), qPrintable(output));
        QVERIFY2(!output.contains("the program's own words"), qPrintable(output));
    }

    void otherMessagesGoWhereTheyWent() {
        recorded.clear();
        const QtMessageHandler before = qInstallMessageHandler(record);
        {
            const velmorix::StartFailureGuard guard("unused\n");
            qWarning("while guarded");
        }
        QVERIFY(qInstallMessageHandler(before) == &record);
        QCOMPARE(recorded, std::vector<QString>{QStringLiteral("while guarded")});
    }

private:
    static void runSelf(QProcess& child, std::string_view mode) {
        // The abort the second case expects leaves no core file behind.
        child.setChildProcessModifier([] {
            const rlimit none{0, 0};
            setrlimit(RLIMIT_CORE, &none);
        });
        child.start(QCoreApplication::applicationFilePath(),
                    {QString::fromLatin1(mode.data(), qsizetype(mode.size()))});
        QVERIFY(child.waitForFinished(60000));
    }
};

int main(int argc, char* argv[]) {
    if (argc == 2 && (argv[1] == kFatalUnderGuard || argv[1] == kFatalAfterGuard))
        return runChild(argv[1]);
    QCoreApplication app(argc, argv);
    StartFailureTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "start_failure_test.moc"
