// SPDX-License-Identifier: MIT
// Solve, Clear and EXIT as the user drives them: typed coefficients, clicks and keys.
#include "main_window/form1.h"
#include "shell/startup/process.h"
#include "test_support/message_box_watcher.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <memory>

using velmorix::testing::MessageBoxWatcher;

namespace {

// type() fills the fields and texts() reads them back in this order, so the five strings of a data
// row mean a, b, c, x1 and x2 by position alone.
const QStringList kFields{"a", "b", "c", "x1", "x2"};

// The keys that reached a control, each press and each release.
class KeysSeen : public QObject {
public:
    // The control is borrowed and must outlive this object, whose destructor takes the filter off
    // it again. In enterAndEscDoNothing() the local goes before cleanup() destroys the form.
    explicit KeysSeen(QWidget* control) : control_(control) { control->installEventFilter(this); }
    ~KeysSeen() override { control_->removeEventFilter(this); }
    KeysSeen(const KeysSeen&) = delete;
    KeysSeen& operator=(const KeysSeen&) = delete;
    const QList<int>& keys() const { return keys_; }

protected:
    // Qt calls this before the control handles the event. Returning false lets the event go on, so
    // recording does not change what the key does. One key click adds two entries, press and
    // release.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)
            keys_ << static_cast<QKeyEvent*>(event)->key();
        return false;
    }

private:
    QWidget* control_;
    QList<int> keys_;
};

// How the user presses a button: with the mouse, or with Space once it has the focus.
enum class Press { Click, Space };

} // namespace

// Each test drives a real Form1 with synthetic input: type() fills the fields, pressButton() works
// a button, and texts() and lastRadicand() give the outcome to compare with the data row. Where
// message boxes matter, the watcher is set up before the action, because a modal box opens and
// ends inside the click that causes it.
class Form1CommandsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { velmorix::installFontSubstitutes(); }

    // Runs before each data row, so a row starts with empty fields and a radicand of 0. It waits
    // for activation and not just exposure, because the Tab and focus checks need the active
    // window.
    void init() {
        form = std::make_unique<velmorix::Form1>();
        form->show();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
    }

    // Runs after each row, a failed one too, so no window is left to keep the application open in
    // the next exitEndsTheProgram() row.
    void cleanup() { form.reset(); }

    void solve_data() {
        // Before: what the user has typed into a, b, c, x1, x2. After: all five texts.
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<double>("radicand");

        const QString promptA = "Введите а"; // ends in the Cyrillic а
        const QString promptB = "Введите b";
        // For 1, -3, 2 the radicand is 9 - 8 = 1, so x1 = (3 + 1) / 2 = 2 and x2 = (3 - 1) / 2 =
        // 1. For -1, 0, 4 it is 16, and x1 = 4 / -2 = -2: x1 takes the root with +r even where
        // that is the smaller one. The linear row expects -4 / 2 = -2 and a radicand of 0.
        const struct {
            const char* name;
            QStringList before;
            QStringList after;
            double radicand;
        } rows[] = {
            {"empty window: prompts", {"", "", "", "", ""}, {promptA, promptB, "", "", ""}, 0},
            {"prompts standing: prompts again",
             {promptA, promptB, "", "", ""},
             {promptA, promptB, "", "", ""},
             0},
            {"a and b zero: c is not read",
             {"0", "0", "abc", "", ""},
             {promptA, promptB, "abc", "", ""},
             0},
            {"a and b zero: c beyond the double range is not read",
             {"", "0", "1e400", "", ""},
             {promptA, promptB, "1e400", "", ""},
             0},
            {"prompts keep hand-edited results",
             {"", "", "5", "мой текст", "7"},
             {promptA, promptB, "5", "мой текст", "7"},
             0},
            {"linear", {"", "2", "4", "", ""}, {"", "2", "4", "-2", "Один корень"}, 0},
            {"two roots", {"1", "-3", "2", "", ""}, {"1", "-3", "2", "2", "1"}, 1},
            {"two roots overwrite hand-edited results",
             {"1", "-3", "2", "old", "text"},
             {"1", "-3", "2", "2", "1"},
             1},
            {"root with +r is the smaller one",
             {"-1", "0", "4", "", ""},
             {"-1", "0", "4", "-2", "2"},
             16},
            {"double root", {"1", "2", "1", "", ""}, {"1", "2", "1", "-1", "-1"}, 0},
            {"no real roots",
             {"1", "0", "1", "", ""},
             {"1", "0", "1", "Нет корней", "Нет корней"},
             -4},
            {"fraction with a decimal comma",
             {"2", "-1", "0", "", ""},
             {"2", "-1", "0", "0,5", "0"},
             1},
            {"letters after a number are ignored",
             {"3шт", "0", "-3", "", ""},
             {"3шт", "0", "-3", "1", "-1"},
             36},
        };
        // One entry becomes two rows with the same data. Only the end of the tag tells them apart,
        // and solve() reads it there, so "Space" has to stay the last word.
        for (const auto& row : rows) {
            QTest::addRow("%s, clicked", row.name) << row.before << row.after << row.radicand;
            QTest::addRow("%s, Space", row.name) << row.before << row.after << row.radicand;
        }
    }

    void solve() {
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        QFETCH(double, radicand);
        const Press press =
            QString(QTest::currentDataTag()).endsWith("Space") ? Press::Space : Press::Click;
        type(before);
        MessageBoxWatcher watcher;

        // A second Solve on unchanged fields writes the same texts again.
        for (int round = 0; round < 2; ++round) {
            // In the rows that end in prompts, the second round meets those prompts as the texts
            // of a and b, and they must count as zero again.
            pressButton("Command1", press);
            QCOMPARE(texts(), after);
            QCOMPARE(form->lastRadicand(), radicand);
        }
        QVERIFY(watcher.seen().empty());
    }

    void clear_data() {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<bool>("solveFirst");
        QTest::newRow("after two roots") << QStringList{"1", "-3", "2", "", ""} << true;
        QTest::newRow("after the prompts") << QStringList{"", "", "", "", ""} << true;
        QTest::newRow("text typed everywhere")
            << QStringList{"1", "2", "3", "четыре", "5"} << false;
    }

    void clear() {
        QFETCH(QStringList, before);
        QFETCH(bool, solveFirst);
        type(before);
        if (solveFirst)
            pressButton("Command1", Press::Click);
        // After 1, -3, 2 this is 1, so a Clear that reset it to 0 would show. In the other two
        // rows it is 0 already.
        const double radicand = form->lastRadicand();

        pressButton("Command4", Press::Click);
        QCOMPARE(texts(), (QStringList{"", "", "", "", ""}));
        QCOMPARE(form->lastRadicand(), radicand); // Clear leaves it alone
        QVERIFY(form->isVisible());

        // After Clear, Solve behaves as on a fresh window.
        pressButton("Command1", Press::Click);
        QCOMPARE(texts(), (QStringList{"Введите а", "Введите b", "", "", ""}));
    }

    void exitEndsTheProgram_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("EXIT clicked") << "click";
        QTest::newRow("EXIT by Space") << "space";
        QTest::newRow("window manager close (Alt+F4)") << "close";
    }

    void exitEndsTheProgram() {
        QFETCH(QString, how);
        type({"1", "-3", "2", "", ""});
        MessageBoxWatcher watcher;
        // Queued rather than called, because the action has to happen inside the loop that exec()
        // starts below: a quit asked for before the loop runs does not end it. With the form as
        // context, the call is dropped if the form goes first.
        QTimer::singleShot(0, form.get(), [this, how] {
            if (how == "close")
                form->windowHandle()->close();
            else
                pressButton("Command3", how == "click" ? Press::Click : Press::Space);
        });
        // The program's own event loop must end by itself, with no question asked. The
        // guard dies with this row: left pending, its exit() would end whatever loop runs
        // five seconds later, such as a message box's in a later test.
        QTimer guard;
        guard.setSingleShot(true);
        // If nothing else ends the loop, exec() returns 99 instead of hanging, and the comparison
        // with 0 fails with that number.
        connect(&guard, &QTimer::timeout, qApp, [] { QCoreApplication::exit(99); });
        guard.start(5000);
        QCOMPARE(QApplication::exec(), 0);
        QVERIFY(!form->isVisible());
        QVERIFY(watcher.seen().empty());
    }

    // What the user types stays theirs after a Solve has written the fields (with the cursor
    // at their start): a field reached by Tab has its text selected and typing replaces it,
    // End then typing appends, and after Clear a click and typing fill an empty field. The
    // cursor follows what is typed.
    void typingAfterSolve_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("reach"); // "tab", "end" or "clear"
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("after");
        QTest::newRow("Tab into x1: typing replaces the root") << "x1"
                                                               << "tab"
                                                               << "7"
                                                               << "7";
        QTest::newRow("Tab into b: typing replaces the coefficient") << "b"
                                                                     << "tab"
                                                                     << "-4"
                                                                     << "-4";
        // x2 holds -0,414213562373095 after the Solve, and 12 goes behind its last digit.
        QTest::newRow("End in x2: typing appends") << "x2"
                                                   << "end"
                                                   << "12"
                                                   << "-0,41421356237309512";
        QTest::newRow("Clear, then a click into a: typing fills it") << "a"
                                                                     << "clear"
                                                                     << "12"
                                                                     << "12";
        QTest::newRow("Clear, then a long coefficient into c") << "c"
                                                               << "clear"
                                                               << "-1234567890,123456789"
                                                               << "-1234567890,123456789";
    }

    void typingAfterSolve() {
        QFETCH(QString, field);
        QFETCH(QString, reach);
        QFETCH(QString, typed);
        QFETCH(QString, after);
        type({"1", "-2", "-1", "", ""});
        pressButton("Command1", Press::Click);
        // The radicand is 4 + 4 = 8, so the roots are 1 plus and minus the square root of 2. At 15
        // significant digits the first is 2.41421356237310, whose closing zero is dropped.
        QCOMPARE(texts(), (QStringList{"1", "-2", "-1", "2,4142135623731", "-0,414213562373095"}));
        auto* target = form->findChild<QLineEdit*>(field);
        if (reach == "tab") {
            // Finds the control from which a single Tab leads to the target. The focus chain also
            // holds widgets that Tab passes over, such as labels, so the search steps back until
            // one accepts Tab focus.
            QWidget* previous = target->previousInFocusChain();
            while (!(previous->focusPolicy() & Qt::TabFocus))
                previous = previous->previousInFocusChain();
            // Only a starting point. The target must get the focus from a real Tab key, since a
            // line edit selects its text when the focus arrives by Tab, but not when it comes by
            // the mouse.
            previous->setFocus(Qt::MouseFocusReason);
            QTest::keyClick(previous, Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), target);
        } else if (reach == "end") {
            QTest::mouseClick(target, Qt::LeftButton);
            QTest::keyClick(target, Qt::Key_End);
        } else {
            pressButton("Command4", Press::Click);
            QTest::mouseClick(target, Qt::LeftButton);
        }

        // Types without touching focus or selection, so the characters meet the cursor just as the
        // step above left it.
        typeText(target, typed);

        QCOMPARE(target->text(), after);
        QCOMPARE(target->cursorPosition(), after.size());
    }

    void enterAndEscDoNothing_data() {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        for (const char* focus :
             {"a", "c", "Command1", "x1", "x2", "b", "Command2", "Command3", "Command4", "Calc"}) {
            QTest::addRow("Enter in %s", focus) << QString(focus) << int(Qt::Key_Return);
            QTest::addRow("keypad Enter in %s", focus) << QString(focus) << int(Qt::Key_Enter);
            QTest::addRow("Esc in %s", focus) << QString(focus) << int(Qt::Key_Escape);
        }
    }

    void enterAndEscDoNothing() {
        QFETCH(QString, focus);
        QFETCH(int, key);
        // Solvable coefficients with empty results: a stray Solve would write 2 and 1 into x1 and
        // x2, and a stray Clear would empty the fields, so either shows in the texts.
        const QStringList before{"1", "-3", "2", "", ""};
        type(before);
        QSignalSpy closed(qApp, &QGuiApplication::lastWindowClosed);
        MessageBoxWatcher watcher;
        QWidget* target = form->findChild<QWidget*>(focus);
        target->setFocus(Qt::TabFocusReason);
        const KeysSeen seen(target);

        QTest::keyClick(target, Qt::Key(key));

        // The key reached the control, press and release, and whatever it may have set off
        // has run: no button is still held down by an animated click (which lands 100 ms
        // later), and nothing is left queued.
        QCOMPARE(seen.keys(), (QList<int>{key, key}));
        QVERIFY(QTest::qWaitFor([this] { return !anyButtonDown(); }));
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();

        QCOMPARE(texts(), before);
        QVERIFY(form->isVisible());
        QCOMPARE(closed.count(), 0);
        QVERIFY(watcher.seen().empty());
    }

    // A double ends near 1.8e308, so 1e400 has no finite value. Each row leaves old text in x1, x2
    // or both, which shows whether Solve wrote there.
    void overflowIsReportedAndChangesNothing_data() {
        QTest::addColumn<QStringList>("before");
        QTest::newRow("a beyond the double range") << QStringList{"1e400", "1", "1", "x", "y"};
        QTest::newRow("b beyond the double range") << QStringList{"1", "1e400", "1", "", "y"};
        QTest::newRow("c beyond the double range")
            << QStringList{"1", "1", "-1e400", "прежний", ""};
    }

    void overflowIsReportedAndChangesNothing() {
        QFETCH(QStringList, before);
        type(before);
        MessageBoxWatcher watcher;

        pressButton("Command1", Press::Click);

        QCOMPARE(watcher.seen().size(), 1u);
        const velmorix::testing::SeenMessageBox& box = watcher.seen()[0];
        QCOMPARE(box.title, QString("Velmorix"));
        QVERIFY2(box.text.contains("Переполнение"), qPrintable(box.text));
        QVERIFY2(box.text.contains("6"), qPrintable(box.text));
        QCOMPARE(box.buttons, QStringList{"OK"});
        QCOMPARE(texts(), before);
        // init() made a new form, so 0 is the value from before this Solve; an overflow must not
        // leave a radicand behind.
        QCOMPARE(form->lastRadicand(), 0.0);

        // The program goes on: the same window solves the next equation.
        type({"1", "-3", "2", "", ""});
        pressButton("Command1", Press::Click);
        QCOMPARE(texts(), (QStringList{"1", "-3", "2", "2", "1"}));
        QVERIFY(form->isVisible());
    }

private:
    // Replaces the texts of a, b, c, x1, x2 by typing, as a user would.
    void type(const QStringList& texts) {
        // Needs five texts, in the order of kFields. Old content goes by selecting it and pressing
        // Delete, which does nothing in an empty field. Comparing after typing makes a dropped or
        // altered character fail here, not later as a wrong result.
        for (qsizetype i = 0; i < kFields.size(); ++i) {
            auto* field = form->findChild<QLineEdit*>(kFields[i]);
            field->setFocus(Qt::MouseFocusReason);
            field->selectAll();
            QTest::keyClick(field, Qt::Key_Delete);
            typeText(field, texts[i]);
            QCOMPARE(field->text(), texts[i]);
        }
    }

    // QTest::keyClicks knows ASCII keys only; other letters arrive as text-carrying key
    // events, the way an input method delivers them.
    static void typeText(QLineEdit* field, const QString& text) {
        // The digit in "3шт" is below 0x80 and goes as a plain key. The letter ш is 0x448 and
        // takes the other branch, where the event's text, not its key code, tells the field what
        // to insert.
        for (const QChar ch : text) {
            if (ch.unicode() < 0x80)
                QTest::keyClick(field, static_cast<char>(ch.unicode()));
            else
                QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(ch),
                                    Qt::NoModifier);
        }
    }

    // A button also counts as down while an animated click holds it, so false means that no such
    // click is still under way.
    bool anyButtonDown() const {
        const auto buttons = form->findChildren<QPushButton*>();
        return std::any_of(buttons.begin(), buttons.end(),
                           [](const QPushButton* button) { return button->isDown(); });
    }

    QStringList texts() const {
        QStringList result;
        for (const QString& name : kFields)
            result << form->findChild<QLineEdit*>(name)->text();
        return result;
    }

    // Either way ends in the button's ordinary click. With Space it comes on the key's release,
    // and the button is given the focus first, as a user would have to do.
    void pressButton(const char* name, Press press) {
        auto* button = form->findChild<QPushButton*>(name);
        if (press == Press::Click) {
            QTest::mouseClick(button, Qt::LeftButton);
        } else {
            button->setFocus(Qt::TabFocusReason);
            QTest::keyClick(button, Qt::Key_Space);
        }
    }

    std::unique_ptr<velmorix::Form1> form;
};

// Supplies main() and the QApplication behind qApp and exec() above. The .moc include after it is
// needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(Form1CommandsTest)
#include "form1_commands_test.moc"
