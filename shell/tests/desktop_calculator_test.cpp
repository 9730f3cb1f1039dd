// SPDX-License-Identifier: MIT
// The desktop's calculators: stand-in desktop entries in XDG folders of our own (the
// user's, the system's and a Flatpak export), stand-in programs that write down each
// start, and the launcher run in a process of its own for each case, as the Calculator
// button runs it.
#include "test_support/stand_in_program.h"
#include "test_support/started_programs.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using velmorix::testing::StartedPrograms;
using velmorix::testing::StartLog;

namespace {

// One desktop entry: the data folder it lies in ("home", "system" or "flatpak"), its
// file name, and its keys; @BIN@ stands for the stand-ins' folder. A Type, a Name and
// the Calculator category come first unless the keys name categories of their own.
struct Entry {
    // A key of kDataFolders, which writeEntry turns into the real path under the test's root.
    QString folder;
    QString file;
    // Goes into the file as it stands after the folder's name is filled in, so each key needs its
    // own line end. An empty text gives an entry with no Exec.
    QString keys;
};

// Folders under the test's root, each name with a blank that Exec lines must quote.
const QString kBin = QStringLiteral("stand-in bin");
const QString kPath = QStringLiteral("path dir");
// "home" becomes XDG_DATA_HOME; "system" and "flatpak" become XDG_DATA_DIRS, in that order. init()
// makes each folder, and writeEntry adds the applications folder below it.
const QMap<QString, QString> kDataFolders = {
    {"home", "home data"},
    {"system", "system data"},
    {"flatpak", "flatpak/exports/share"},
};

Entry entry(const QString& folder, const QString& file, const QString& keys) {
    return {folder, file, keys};
}
Entry systemEntry(const QString& file, const QString& program) {
    return {"system", file, "Exec=\"@BIN@/" + program + "\"\n"};
}

// The calculators the usual desktops ship, each with its stand-in.
const QList<Entry> kUsual = {
    systemEntry("org.kde.kcalc.desktop", "kcalc"),
    systemEntry("qalculate-gtk.desktop", "qalculate-gtk"),
    systemEntry("org.gnome.Calculator.desktop", "gnome-calculator"),
};
// The programs the Exec lines of kUsual name. A row that uses kUsual installs these too, so that
// each of its entries could be started and the choice is a real one.
const QStringList kUsualStandIns = {"kcalc", "qalculate-gtk", "gnome-calculator"};

// GNOME's calculator, broken in each way the launcher must pass over.
const QList<std::pair<const char*, QString>> kBrokenGnome = {
    {"TryExec names no file", "TryExec=\"@BIN@/absent\"\nExec=\"@BIN@/gnome-calculator\"\n"},
    {"Exec names no file", "Exec=\"@BIN@/absent\"\n"},
    {"no Exec at all", ""}, // loaded, yet cannot be started
    {"Exec names a file that cannot run", "Exec=\"@BIN@/not-executable\"\n"},
    {"Exec names a program not on PATH", "Exec=gnome-calculator\n"},
    {"Hidden", "Hidden=true\nExec=\"@BIN@/gnome-calculator\"\n"},
    {"not a calculator", "Categories=Utility;\nExec=\"@BIN@/gnome-calculator\"\n"},
};

} // namespace

// Lets a list of entries be a test column and be read back with QFETCH. It has to stand outside
// the unnamed namespace.
Q_DECLARE_METATYPE(Entry)

class DesktopCalculatorTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before each row, not once for the class, so a start logged by one row cannot be counted
    // in the next.
    void init() {
        root_ = std::make_unique<QTemporaryDir>();
        QVERIFY(root_->isValid());
        // Needs root_ first, since the log lies in that folder.
        log_ = std::make_unique<StartLog>(root_->filePath("starts.log"));
        for (const QString& folder : QStringList{kBin, kPath} + kDataFolders.values())
            QVERIFY(QDir(root_->path()).mkpath(folder));
    }

    // Runs after a failed row as well. The log goes before the folder that holds its file.
    void cleanup() {
        log_.reset();
        root_.reset();
    }

    // Programs are named relative to the test's root, because the root is a new folder for each
    // row; the test makes the first item of "started" absolute before comparing.
    void startsTheDesktopsChoice_data() {
        // A null value and an empty one differ here: environment() removes the variable for null
        // and sets it to nothing for empty.
        QTest::addColumn<QByteArray>("desktop"); // XDG_CURRENT_DESKTOP; null: unset
        QTest::addColumn<QList<Entry>>("entries");
        QTest::addColumn<QStringList>("standIns"); // in the stand-ins' folder, off PATH
        QTest::addColumn<QStringList>("onPath");   // in the only folder on PATH
        // An empty list means that no program may start and that the launcher must report error
        // 53.
        QTest::addColumn<QStringList>("started");  // the file under the root, then arguments

        // This row and the next differ in the desktop's name alone, so the different results,
        // gnome-calculator and kcalc, come from that name and not from the entries.
        QTest::newRow("GNOME: its own") << QByteArray("GNOME") << kUsual << kUsualStandIns
                                        << QStringList{} << QStringList{kBin + "/gnome-calculator"};
        QTest::newRow("KDE: its own") << QByteArray("KDE") << kUsual << kUsualStandIns
                                      << QStringList{} << QStringList{kBin + "/kcalc"};
        // X-Test has no calculator among the entries, so the search moves on to KDE and stops
        // there; GNOME, though it has one too, comes later in the list.
        QTest::newRow("a list of desktops: the first that has one of its own")
            << QByteArray("X-Test:KDE:GNOME") << kUsual << kUsualStandIns << QStringList{}
            << QStringList{kBin + "/kcalc"};
        // The three usual calculators are there as well, so xfce-calc wins because its OnlyShowIn
        // names the current desktop, not for want of others.
        QTest::newRow("an entry shown only in the current desktop")
            << QByteArray("XFCE")
            << kUsual + QList{entry("system", "xfce-calc.desktop",
                                    "OnlyShowIn=XFCE;\nExec=\"@BIN@/xfce-calc\"\n")}
            << kUsualStandIns + QStringList{"xfce-calc"} << QStringList{}
            << QStringList{kBin + "/xfce-calc"};
        // a-calc.desktop sorts before the other file names, so a launcher that took the first name
        // would start a-calc and fail this row.
        QTest::newRow("no desktop: the fixed order, not the names' order")
            << QByteArray() << kUsual + QList{systemEntry("a-calc.desktop", "a-calc")}
            << kUsualStandIns + QStringList{"a-calc"} << QStringList{}
            << QStringList{kBin + "/gnome-calculator"};
        // qalculate-gtk is written first and mate-calc is expected, so the order in which the
        // files were made does not decide.
        QTest::newRow("a desktop with none of its own: the fixed order")
            << QByteArray("XFCE")
            << QList{systemEntry("qalculate-gtk.desktop", "qalculate-gtk"),
                     systemEntry("mate-calc.desktop", "mate-calc")}
            << QStringList{"qalculate-gtk", "mate-calc"} << QStringList{}
            << QStringList{kBin + "/mate-calc"};
        // Both could be started. The entry without OnlyShowIn counts as shown in GNOME, while the
        // one for KDE is held back as a last resort.
        QTest::newRow("one shown here before one shown only elsewhere")
            << QByteArray("GNOME")
            << QList{entry("system", "org.kde.kcalc.desktop",
                           "OnlyShowIn=KDE;\nExec=\"@BIN@/kcalc\"\n"),
                     systemEntry("qalculate-gtk.desktop", "qalculate-gtk")}
            << QStringList{"kcalc", "qalculate-gtk"} << QStringList{}
            << QStringList{kBin + "/qalculate-gtk"};
        // The same KDE entry as in the row above, now alone: OnlyShowIn lowers an entry's rank but
        // does not rule it out.
        QTest::newRow("one shown only elsewhere rather than none")
            << QByteArray("GNOME")
            << QList{entry("system", "org.kde.kcalc.desktop",
                           "OnlyShowIn=KDE;\nExec=\"@BIN@/kcalc\"\n")}
            << QStringList{"kcalc"} << QStringList{} << QStringList{kBin + "/kcalc"};
        // The program to start is flatpak itself, and its five arguments must arrive separately,
        // unchanged and with nothing added. The export also has to win over a calculator in the
        // system's folder.
        QTest::newRow("a Flatpak export, no files passed")
            << QByteArray("GNOME")
            << QList{systemEntry("qalculate-gtk.desktop", "qalculate-gtk"),
                     entry("flatpak", "org.gnome.Calculator.desktop",
                           "Exec=\"@BIN@/flatpak\" run --branch=stable --arch=x86_64 "
                           "--command=gnome-calculator org.gnome.Calculator\n"
                           "X-Flatpak=org.gnome.Calculator\n")}
            << QStringList{"qalculate-gtk", "flatpak"} << QStringList{}
            << QStringList{kBin + "/flatpak",
                           "run",
                           "--branch=stable",
                           "--arch=x86_64",
                           "--command=gnome-calculator",
                           "org.gnome.Calculator"};
        // Two files called org.gnome.Calculator.desktop exist, and both programs are installed.
        // Starting gnome-calculator would show that the system's file had been read in place of
        // the user's.
        QTest::newRow("the user's own entry over the system's of the same name")
            << QByteArray("GNOME")
            << kUsual + QList{entry("home", "org.gnome.Calculator.desktop",
                                    "Exec=\"@BIN@/my-calculator\"\n")}
            << kUsualStandIns + QStringList{"my-calculator"} << QStringList{}
            << QStringList{kBin + "/my-calculator"};
        QTest::newRow("Exec by name, found on PATH")
            << QByteArray("GNOME")
            << QList{entry("system", "speedcrunch.desktop", "Exec=speedcrunch\n")} << QStringList{}
            << QStringList{"speedcrunch"} << QStringList{kPath + "/speedcrunch"};
        // The two codes must vanish rather than be passed on as text or as empty arguments: of %F
        // --fixed %u just --fixed is left.
        QTest::newRow("field codes for files and URLs expand to nothing")
            << QByteArray("GNOME")
            << QList{entry("system", "qalculate-gtk.desktop",
                           "Exec=\"@BIN@/qalculate-gtk\" %F --fixed %u\n")}
            << QStringList{"qalculate-gtk"} << QStringList{}
            << QStringList{kBin + "/qalculate-gtk", "--fixed"};
        // gnome-calculator is installed in each of these rows, so it is the entry that rules it
        // out and not a missing program. The good qalculate-gtk entry shows that the search goes
        // on after a broken one.
        for (const auto& [name, keys] : kBrokenGnome)
            QTest::addRow("GNOME's own passed over: %s", name)
                << QByteArray("GNOME")
                << QList{entry("system", "org.gnome.Calculator.desktop", keys),
                         systemEntry("qalculate-gtk.desktop", "qalculate-gtk")}
                << QStringList{"gnome-calculator", "qalculate-gtk"} << QStringList{}
                << QStringList{kBin + "/qalculate-gtk"};
        // The broken entries together, with no good one to fall back on.
        QList<Entry> allBroken;
        // The list's size before the append numbers the files, from broken-0 to broken-6. With one
        // name for all, each file would overwrite the one before.
        for (const auto& [name, keys] : kBrokenGnome)
            allBroken << entry("system", QString("broken-%1.desktop").arg(allBroken.size()), keys);
        // The programs exist, but no entry names them and their folder is not on PATH, so the
        // launcher has no way to find them.
        QTest::newRow("none: no entries") << QByteArray("GNOME") << QList<Entry>{} << kUsualStandIns
                                          << QStringList{} << QStringList{};
        QTest::newRow("none: only broken entries")
            << QByteArray("GNOME") << allBroken << QStringList{"gnome-calculator"} << QStringList{}
            << QStringList{};
    }

    // Builds the folders and files of the row, runs the launcher to its end, waits for what it
    // started, then compares the log. Comparing the whole log, not just its last line, also
    // catches a second program started by mistake.
    void startsTheDesktopsChoice() {
        QFETCH(QByteArray, desktop);
        QFETCH(QList<Entry>, entries);
        QFETCH(QStringList, standIns);
        QFETCH(QStringList, onPath);
        QFETCH(QStringList, started);
        for (const QString& name : standIns)
            QVERIFY(log_->installStandIn(path(kBin + '/' + name)));
        // Put in place for each row, though just the rows made from kBrokenGnome have an entry
        // that names it.
        QVERIFY(log_->installStandIn(path(kBin + "/not-executable"), false));
        for (const QString& name : onPath)
            QVERIFY(log_->installStandIn(path(kPath + '/' + name)));
        for (const Entry& each : entries)
            writeEntry(each);

        StartedPrograms programs;
        QProcess launcher;
        // The environment goes to the launcher's process alone; the test's own stays as it was, so
        // nothing has to be restored.
        launcher.setProcessEnvironment(environment(desktop));
        launcher.start(probe());
        // False also when the launcher could not be started at all or ran past QProcess's default
        // limit of 30 seconds.
        QVERIFY2(launcher.waitForFinished(), "the launcher did not end");
        const QString output = QString::fromUtf8(launcher.readAllStandardOutput());
        // Whatever was started has run to its end and written its line.
        QVERIFY2(programs.allEnded(), "what was started is still running");
        // A refusal is exit code 1, a line with the error's number, a tab and its text, and an
        // empty log. The return is needed: first() below must not be called on an empty list.
        if (started.isEmpty()) {
            QCOMPARE(launcher.exitCode(), 1);
            QVERIFY2(output.startsWith(QString::fromUtf8("53\tКалькулятор не найден")),
                     qPrintable(output));
            QCOMPARE(log_->starts(), QList<QStringList>{});
            return;
        }
        QVERIFY2(launcher.exitCode() == 0, qPrintable(output));
        started.first() = path(started.first());
        QCOMPARE(log_->starts(), QList<QStringList>{started});
    }

    // The entries are read by a module of the program's own, beside the program in the build
    // tree. A program without it finds a calculator as on a desktop with no entries: on PATH,
    // else error 53.
    void withoutItsModuleAsWithNoEntries_data() {
        // The same meaning as in startsTheDesktopsChoice_data, but the entries and the programs in
        // kBin are the same for both rows.
        QTest::addColumn<QStringList>("onPath");
        QTest::addColumn<QStringList>("started");
        QTest::newRow("one on PATH")
            << QStringList{"gnome-calculator"} << QStringList{kPath + "/gnome-calculator"};
        QTest::newRow("none on PATH") << QStringList{} << QStringList{};
    }

    void withoutItsModuleAsWithNoEntries() {
        QFETCH(QStringList, onPath);
        QFETCH(QStringList, started);
        // The usual entries and their programs are all in place, so a launcher that still managed
        // to read the entries would start one from kBin. The log would then show a path other than
        // the one in kPath.
        for (const QString& name : kUsualStandIns)
            QVERIFY(log_->installStandIn(path(kBin + '/' + name)));
        for (const QString& name : onPath)
            QVERIFY(log_->installStandIn(path(kPath + '/' + name)));
        for (const Entry& each : kUsual)
            writeEntry(each);
        // The copy stands in a folder of its own, so the module that lies beside the built program
        // is not beside this one. QFile::copy keeps the permissions, which lets the copy run.
        QVERIFY(QDir(root_->path()).mkpath("alone"));
        const QString alone = path("alone/calculator_probe");
        QVERIFY(QFile::copy(probe(), alone));

        StartedPrograms programs;
        QProcess launcher;
        launcher.setProcessEnvironment(environment("GNOME"));
        launcher.start(alone);
        QVERIFY2(launcher.waitForFinished(), "the launcher did not end");
        const QString output = QString::fromUtf8(launcher.readAllStandardOutput());
        QVERIFY2(programs.allEnded(), "what was started is still running");
        // Checked for both rows, even when a calculator was found on PATH: the start succeeds, yet
        // the error output must still name what was missing.
        QVERIFY2(launcher.readAllStandardError().contains("libvelmorix_desktop_entries.so"),
                 "the missing module goes unnamed");
        if (started.isEmpty()) {
            QCOMPARE(launcher.exitCode(), 1);
            QVERIFY2(output.startsWith(QString::fromUtf8("53\tКалькулятор не найден")),
                     qPrintable(output));
            QCOMPARE(log_->starts(), QList<QStringList>{});
            return;
        }
        QVERIFY2(launcher.exitCode() == 0, qPrintable(output));
        started.first() = path(started.first());
        QCOMPARE(log_->starts(), QList<QStringList>{started});
    }

    // An entry that asks for D-Bus activation is handed to the session bus, which starts
    // the program its service file names, not the entry's Exec line.
    void dbusActivatableEntryGoesThroughTheBus() {
        // Searched on the test's own PATH, not on the narrow one that environment() gives the
        // launcher. Without a daemon the case is skipped, not failed.
        const QString daemon = QStandardPaths::findExecutable("dbus-daemon");
        if (daemon.isEmpty())
            QSKIP("no dbus-daemon (dbus-daemon)");
        QVERIFY(QDir(root_->path()).mkpath("services"));
        QVERIFY(QDir(root_->path()).mkpath("bus-bin"));
        QVERIFY(log_->installStandIn(path("bus-bin/bus-calculator")));
        QVERIFY(log_->installStandIn(path(kBin + "/exec-line")));
        // The service's name has to equal the entry's file name without .desktop, since that is
        // the name a launcher asks the bus to activate. bus-bin has no blank, so Exec needs no
        // quotes here.
        writeFile("services/org.example.Calculator.service",
                  "[D-BUS Service]\nName=org.example.Calculator\nExec=" +
                      path("bus-bin/bus-calculator") + '\n');
        writeFile("bus.conf", "<busconfig><type>session</type><listen>unix:dir=" + root_->path() +
                                  "</listen><servicedir>" + path("services") +
                                  "</servicedir><policy context=\"default\"><allow "
                                  "send_destination=\"*\" eavesdrop=\"true\"/><allow "
                                  "eavesdrop=\"true\"/><allow own=\"*\"/></policy>"
                                  "</busconfig>\n");
        writeEntry(entry("system", "org.example.Calculator.desktop",
                         "DBusActivatable=true\nExec=\"@BIN@/exec-line\"\n"));

        QProcess bus;
        // --nofork keeps the daemon as this QProcess's own child, so terminate() below reaches it;
        // --print-address=1 makes it write its address to standard output.
        bus.start(daemon, {"--nofork", "--print-address=1", "--config-file=" + path("bus.conf")});
        QVERIFY(bus.waitForStarted());
        // Waits for a whole line, as half an address would be of no use, and lets the event loop
        // run so that QProcess can take the output in.
        QTRY_VERIFY(bus.canReadLine());
        const QString address = QString::fromUtf8(bus.readLine()).trimmed();
        // The local variable hides the method of the same name, hence this->. The method takes the
        // user's bus address out, so the private one must be put in afterwards.
        QProcessEnvironment environment = this->environment("GNOME");
        environment.insert("DBUS_SESSION_BUS_ADDRESS", address);
        QProcess launcher;
        launcher.setProcessEnvironment(environment);
        launcher.start(probe());
        QVERIFY2(launcher.waitForFinished(), "the launcher did not end");
        QCOMPARE(launcher.exitCode(), 0);
        // The bus, not this test, is the stand-in's parent: its line is the event to wait for.
        QTRY_COMPARE(log_->starts(), QList<QStringList>{{path("bus-bin/bus-calculator")}});
        // Stops the bus before cleanup() removes the folder with its socket and settings.
        bus.terminate();
        QVERIFY(bus.waitForFinished());
    }

private:
    // Takes relative names only: QTemporaryDir::filePath refuses an absolute one and returns an
    // empty string.
    QString path(const QString& underRoot) const { return root_->filePath(underRoot); }

    // Expects the folder to be there already, unlike writeEntry, and a text that is not empty. A
    // failed check marks the test as failed but returns from this method alone.
    void writeFile(const QString& underRoot, const QString& text) const {
        QFile file(path(underRoot));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write(text.toUtf8()) > 0);
    }

    // The launcher is built into the same folder as this test, so it is found wherever the tests
    // are run from.
    static QString probe() {
        return QCoreApplication::applicationDirPath() + QStringLiteral("/calculator_probe");
    }

    // Writes the group header and the common keys first, then the entry's own, since a key counts
    // only below its header.
    void writeEntry(const Entry& each) const {
        QString keys = each.keys;
        keys.replace("@BIN@", path(kBin));
        QString text = "[Desktop Entry]\nType=Application\nName=" + each.file + '\n';
        // The "not a calculator" entry brings Categories=Utility; and must keep it; the default
        // would make it a calculator again.
        if (!keys.contains("Categories="))
            text += "Categories=Utility;Calculator;\n";
        QFile file(path(kDataFolders.value(each.folder) + "/applications/" + each.file));
        // Makes the applications folder on first use, for instance
        // flatpak/exports/share/applications.
        QVERIFY(QDir().mkpath(QFileInfo(file).path()));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write((text + keys).toUtf8()) > 0);
    }

    // The user's environment, with only our own folders for desktop entries and programs,
    // and no session bus, whose activations a test could not see.
    QProcessEnvironment environment(const QByteArray& desktop) const {
        // Starts from the full environment so that whatever else the launcher needs to run stays
        // set; what could lead it to the user's own programs is replaced below.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_DATA_HOME", path(kDataFolders.value("home")));
        environment.insert("XDG_DATA_DIRS", path(kDataFolders.value("system")) + ':' +
                                                path(kDataFolders.value("flatpak")));
        // init() makes no such folder, so the user's and the system's desktop settings are out of
        // reach and cannot sway the choice.
        environment.insert("XDG_CONFIG_HOME", path("config"));
        environment.insert("XDG_CONFIG_DIRS", path("config"));
        environment.insert("PATH", path(kPath));
        environment.remove("DBUS_SESSION_BUS_ADDRESS");
        if (desktop.isNull())
            environment.remove("XDG_CURRENT_DESKTOP");
        else
            environment.insert("XDG_CURRENT_DESKTOP", QString::fromUtf8(desktop));
        return environment;
    }

    // Declared before log_, so that it is also destroyed after it, as in cleanup().
    std::unique_ptr<QTemporaryDir> root_;
    std::unique_ptr<StartLog> log_;
};

// Gives the test a QCoreApplication, which applicationDirPath() and the waiting need, but no
// display.
QTEST_GUILESS_MAIN(DesktopCalculatorTest)
#include "desktop_calculator_test.moc"
