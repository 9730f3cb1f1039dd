// SPDX-License-Identifier: MIT
// Starting a program: arguments arrive exactly as given, and failures are run-time errors.
#include "shell/calculator/calculator.h"
#include "shell/runtime/runtime.h"
#include "test_support/stand_in_program.h"
#include "test_support/started_programs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using velmorix::testing::StartedPrograms;
using velmorix::testing::StartLog;

namespace {

// Stands for a file in the test's own folder that only a shell reading the arguments
// would create.
const QString kMarker = QStringLiteral("MARKER");

} // namespace

class ProgramStarterTest : public QObject {
    Q_OBJECT

private slots:
    void argumentsArriveUntouched_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("none") << QStringList{};
        QTest::newRow("an option") << QStringList{"-iconic"};
        QTest::newRow("blanks and quotes") << QStringList{"two words", "it's \"quoted\""};
        QTest::newRow("what a shell would expand") << QStringList{"$HOME", "*", "`id`", "a;b", "~"};
        // Each creates the marker with the shell's own echo, whatever PATH holds.
        QTest::newRow("what a shell would run")
            << QStringList{"; echo >" + kMarker, "$(echo >" + kMarker + ')',
                           "`echo >" + kMarker + '`', "| echo >" + kMarker, "&& echo >" + kMarker};
    }

    void argumentsArriveUntouched() {
        QFETCH(QStringList, arguments);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString marker = dir.filePath("ran-by-a-shell");
        arguments.replaceInStrings(kMarker, marker);
        const QString program = dir.filePath("recorder");
        const StartLog log(dir.filePath("starts.log"));
        QVERIFY(log.installStandIn(program));

        StartedPrograms programs;
        velmorix::startProgram(program, arguments, QProcessEnvironment::systemEnvironment());

        // Whatever was started has run to its end: the stand-in has written its line, and a
        // shell, had one read the arguments, has run what follows ';', '|' or '&&'.
        QVERIFY2(programs.allEnded(), "what was started is still running");
        // Checked first, as such a shell may also have started the program with other
        // arguments, or not at all.
        QVERIFY2(!QFile::exists(marker), "a shell ran a command from the arguments");
        QVERIFY(!log.starts().isEmpty());
        QCOMPARE(log.starts(), QList<QStringList>{QStringList{program} + arguments});
    }

    // The program gets the environment it is given and nothing of this process's own.
    void environmentArrivesAsGiven() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString program = dir.filePath("recorder");
        QFile script(program);
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\ncd \"$(dirname \"$0\")\"\nenv > env.tmp\nmv env.tmp env\n");
        script.close();
        QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        qputenv("VELMORIX_ONLY_HERE", "this process's own");

        QProcessEnvironment environment;
        environment.insert("PATH", "/usr/bin:/bin");
        environment.insert("VELMORIX_GIVEN", "two words; $HOME");
        velmorix::startProgram(program, {}, environment);

        QTRY_VERIFY(QFile::exists(dir.filePath("env")));
        QFile recorded(dir.filePath("env"));
        QVERIFY(recorded.open(QIODevice::ReadOnly));
        const QStringList received = QString::fromUtf8(recorded.readAll()).split('\n');
        QVERIFY(received.contains("VELMORIX_GIVEN=two words; $HOME"));
        QVERIFY(received.contains("PATH=/usr/bin:/bin"));
        for (const QString& variable : received)
            QVERIFY2(!variable.startsWith("VELMORIX_ONLY_HERE=") &&
                         !variable.startsWith("QT_QPA_PLATFORM="),
                     qPrintable(variable));
        qunsetenv("VELMORIX_ONLY_HERE");
    }

    void failures_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("number");
        QTest::newRow("no such file") << "missing" << 53;
        QTest::newRow("a folder") << "folder" << 53;
        QTest::newRow("a file that cannot run") << "plain.txt" << 75;
    }

    void failures() {
        QFETCH(QString, file);
        QFETCH(int, number);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("folder"));
        QFile plain(dir.filePath("plain.txt"));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        const QString path = dir.filePath(file);
        try {
            velmorix::startProgram(path, {}, QProcessEnvironment::systemEnvironment());
            QFAIL("started what cannot run");
        } catch (const velmorix::RuntimeError& error) {
            QCOMPARE(error.number(), number);
            QVERIFY2(QString::fromStdString(error.description()).contains(path),
                     error.description().c_str());
        }
    }
};

QTEST_GUILESS_MAIN(ProgramStarterTest)
#include "program_starter_test.moc"
