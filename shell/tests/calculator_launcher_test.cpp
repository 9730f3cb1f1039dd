// SPDX-License-Identifier: MIT
// The calculator launcher against stand-in calculators on a PATH of our own: small
// scripts that write down each start, the program that ran and its arguments.
#include "shell/calculator/calculator.h"
#include "shell/runtime/runtime.h"
#include "test_support/stand_in_program.h"
#include "test_support/started_programs.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using velmorix::testing::StartedPrograms;
using velmorix::testing::StartLog;

namespace {

const QStringList kCalculators = {"gnome-calculator", "kcalc",     "galculator",
                                  "qalculate-gtk",    "mate-calc", "xcalc"};

// Files that only a shell reading the calculator's path would create.
const QStringList kShellMarkers = {"ran-after-semicolon", "ran-in-substitution"};

// A folder whose path would break apart, and create the markers in `root` with the
// shell's own echo, if any shell saw it. PATH holds only this folder.
QString awkwardFolder(const QString& root) {
    return root + "/bin dir;echo >" + root + '/' + kShellMarkers[0] + ";$(echo >" + root + '/' +
           kShellMarkers[1] + ')';
}

} // namespace

class CalculatorLauncherTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        root_ = std::make_unique<QTemporaryDir>();
        QVERIFY(root_->isValid());
        bin_ = awkwardFolder(root_->path());
        QVERIFY(QDir().mkpath(bin_));
        log_ = std::make_unique<StartLog>(root_->filePath("starts.log"));
        savedPath_ = qgetenv("PATH");
        qputenv("PATH", bin_.toLocal8Bit());
    }

    void cleanup() {
        qputenv("PATH", savedPath_);
        log_.reset();
        root_.reset();
    }

    void startsTheFirstInstalled_data() {
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<QStringList>("notExecutable");
        QTest::addColumn<QString>("started");
        QTest::addColumn<QStringList>("arguments");
        for (const QString& name : kCalculators)
            QTest::addRow("%s alone", qPrintable(name))
                << QStringList{name} << QStringList{} << name
                << (name == "xcalc" ? QStringList{"-iconic"} : QStringList{});
        QTest::newRow("all of them")
            << kCalculators << QStringList{} << "gnome-calculator" << QStringList{};
        QTest::newRow("kcalc before xcalc")
            << QStringList{"xcalc", "kcalc"} << QStringList{} << "kcalc" << QStringList{};
        QTest::newRow("mate-calc before xcalc")
            << QStringList{"xcalc", "mate-calc"} << QStringList{} << "mate-calc" << QStringList{};
        QTest::newRow("a file that cannot run is passed over")
            << QStringList{"galculator"} << QStringList{"gnome-calculator"} << "galculator"
            << QStringList{};
    }

    void startsTheFirstInstalled() {
        QFETCH(QStringList, installed);
        QFETCH(QStringList, notExecutable);
        QFETCH(QString, started);
        QFETCH(QStringList, arguments);
        for (const QString& name : installed)
            installStandIn(name);
        for (const QString& name : notExecutable)
            installStandIn(name, false);

        StartedPrograms programs;
        velmorix::startCalculator(QProcessEnvironment::systemEnvironment());

        // Whatever was started has run to its end: every stand-in has written its line, and
        // a shell, had one read the path, has run its commands.
        QVERIFY2(programs.allEnded(), "what was started is still running");
        // First, as a shell that ran the path's commands never started the stand-in.
        for (const QString& marker : kShellMarkers)
            QVERIFY2(!QFile::exists(root_->filePath(marker)),
                     "a shell ran a command from the calculator's path");
        QVERIFY(!starts().isEmpty());
        QCOMPARE(starts().size(), 1);
        // The program path exactly as found, however odd its folder's name, and the
        // fixed arguments only: no shell split or expanded anything.
        QCOMPARE(starts().first(), QStringList{QDir(bin_).filePath(started)} + arguments);
    }

    void eachCallStartsOneMore() {
        installStandIn("gnome-calculator");
        StartedPrograms programs;
        for (int call = 1; call <= 3; ++call) {
            velmorix::startCalculator(QProcessEnvironment::systemEnvironment());
            QTRY_COMPARE(starts().size(), call);
        }
        // and no start arrives late: once all have ended, every line is written.
        QVERIFY2(programs.allEnded(), "what was started is still running");
        QCOMPARE(starts().size(), 3);
    }

    void noneInstalled_data() {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QStringList>("notExecutable");
        QTest::newRow("empty PATH") << QByteArray() << QStringList{};
        QTest::newRow("PATH to an empty folder") << QByteArray("bin") << QStringList{};
        QTest::newRow("only files that cannot run") << QByteArray("bin") << kCalculators;
    }

    void noneInstalled() {
        QFETCH(QByteArray, path);
        QFETCH(QStringList, notExecutable);
        for (const QString& name : notExecutable)
            installStandIn(name, false);
        qputenv("PATH", path.isEmpty() ? QByteArray() : bin_.toLocal8Bit());

        StartedPrograms programs;
        try {
            velmorix::startCalculator(QProcessEnvironment::systemEnvironment());
            QFAIL("no calculator, yet no error");
        } catch (const velmorix::RuntimeError& error) {
            QCOMPARE(error.number(), 53);
            const QString description = QString::fromStdString(error.description());
            QVERIFY2(description.startsWith(QString::fromUtf8("Калькулятор не найден")),
                     qPrintable(description));
            // What was searched, and what to install.
            for (const QString& name : kCalculators)
                QVERIFY2(description.contains(name), qPrintable(name));
            QVERIFY2(description.contains(QString::fromUtf8("приложений рабочего стола")) &&
                         description.contains(QString::fromUtf8("каталогах PATH")),
                     qPrintable(description));
            QVERIFY2(description.contains("\nsudo apt install gnome-calculator"),
                     qPrintable(description));
        }
        QVERIFY2(programs.allEnded(), "something was started and is still running");
        QVERIFY(starts().isEmpty());
    }

private:
    void installStandIn(const QString& name, bool executable = true) {
        QVERIFY(log_->installStandIn(QDir(bin_).filePath(name), executable));
    }

    QList<QStringList> starts() const { return log_->starts(); }

    std::unique_ptr<QTemporaryDir> root_;
    QString bin_;
    std::unique_ptr<StartLog> log_;
    QByteArray savedPath_;
};

QTEST_GUILESS_MAIN(CalculatorLauncherTest)
#include "calculator_launcher_test.moc"
