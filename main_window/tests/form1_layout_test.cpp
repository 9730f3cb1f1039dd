// SPDX-License-Identifier: MIT
// The main window as the user meets it: every control where the layout puts it, with its
// caption and font, the focus order, and captions that fit at the current scale factor.
#include "main_window/form1.h"
#include "shell/startup/process.h"
#include "test_support/layout_font.h"

#include <QAccessible>
#include <QApplication>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QTest>
#include <QTextLayout>

#include <array>
#include <memory>

namespace {

// The first part has 42 characters and 14 blanks follow, so '[' stands at index 56, where
// captionsFit() expects the second line to start.
const QString kIntroduction = QString("Программа решает квадратные уравнения вида") +
                              QString(14, ' ') + "[ax^2+bx+c]. Введите параметры a, b и c.";

enum class Kind { Label, TextBox, Button, Rectangle };

// One row of the window's layout; positions and sizes are pixels at 96 dpi (twips / 15).
// A point size of 0 is the form's default font (8 pt regular); tab index -1: none.
struct Control {
    const char* name;
    Kind kind;
    QRect geometry;
    QString caption;
    bool bold;
    qreal points;
    // Labels are counted too, so this is not the place in the Tab order; focusRank() works that
    // out.
    int tabIndex;
};

// The tests below take their expectations from this table. Rows stand by rising tab index, with
// the rectangles last, which is why b, index 11, comes after x2 and not between a and c. The array
// size must follow the number of rows: one row too few would leave a last entry with a null name.
const std::array<Control, 19> kLayout{{
    {"Label1", Kind::Label, {40, 8, 321, 33}, kIntroduction, true, 8.25, 0},
    {"Label2", Kind::Label, {48, 64, 17, 17}, "a", false, 0, 1},
    {"Label3", Kind::Label, {48, 96, 17, 17}, "b", false, 0, 2},
    {"Label4", Kind::Label, {48, 128, 17, 17}, "c", false, 0, 3},
    {"a", Kind::TextBox, {72, 64, 73, 19}, "", false, 0, 4},
    {"c", Kind::TextBox, {72, 128, 73, 19}, "", false, 0, 5},
    {"Command1", Kind::Button, {16, 192, 89, 33}, "Решить!", true, 12, 6},
    {"Label5", Kind::Label, {232, 72, 17, 17}, "x1", false, 0, 7},
    {"Label6", Kind::Label, {232, 104, 17, 17}, "x2", false, 0, 8},
    {"x1", Kind::TextBox, {264, 72, 81, 19}, "", false, 0, 9},
    {"x2", Kind::TextBox, {264, 104, 81, 19}, "", false, 0, 10},
    {"b", Kind::TextBox, {72, 96, 73, 19}, "", false, 0, 11},
    {"Command2", Kind::Button, {280, 192, 105, 33}, "О программе", false, 0, 12},
    {"Command3", Kind::Button, {208, 192, 65, 33}, "EXIT", true, 13.5, 13},
    {"Command4", Kind::Button, {112, 192, 73, 33}, "Очистить", true, 8.25, 14},
    {"Calc", Kind::Button, {232, 136, 113, 25}, "Калькулятор", false, 0, 15},
    {"Shape1", Kind::Rectangle, {216, 56, 145, 113}, "", false, 0, -1},
    {"Shape2", Kind::Rectangle, {200, 184, 193, 49}, "", false, 0, -1},
    {"Shape3", Kind::Rectangle, {8, 184, 185, 49}, "", false, 0, -1},
}};

bool takesFocus(Kind kind) {
    return kind == Kind::TextBox || kind == Kind::Button;
}

// Where a control comes in the Tab order: how many focusable controls have a lower index.
int focusRank(int tabIndex) {
    // For b, index 11, the focusable rows with a lower index are a (4), c (5), Command1 (6), x1
    // (9) and x2 (10), so its rank is 5. The field a gets 0 and Calc gets 9.
    int rank = 0;
    for (const Control& control : kLayout)
        if (takesFocus(control.kind) && control.tabIndex < tabIndex)
            ++rank;
    return rank;
}

// Lets one table column serve labels, buttons and fields alike. A rectangle is none of these and
// falls through to the last return.
QString caption(QWidget* widget) {
    if (auto* label = qobject_cast<QLabel*>(widget))
        return label->text();
    if (auto* button = qobject_cast<QPushButton*>(widget))
        return button->text();
    if (auto* field = qobject_cast<QLineEdit*>(widget))
        return field->text();
    return {};
}

} // namespace

// Compares a shown, active Form1 with kLayout and some fixed expectations. control() and
// captionsFit() run once per table row that concerns them and find the widget by its object name.
// The focus order is checked twice: control() reads it from the focus chain, tabWalk() by pressing
// real keys.
class Form1LayoutTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { velmorix::installFontSubstitutes(); }

    // A new form for each row, so focus moved by one test does not carry over. Without an active
    // window QApplication::focusWidget(), which two of the tests read, would have no widget to
    // return.
    void init() {
        form = std::make_unique<velmorix::Form1>();
        form->show();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
    }

    void cleanup() { form.reset(); }

    void window() {
        QCOMPARE(form->windowTitle(), QString("Решение квадратных уравнений"));
        QCOMPARE(form->size(), QSize(402, 244));
        QCOMPARE(form->minimumSize(), QSize(402, 244));
        QCOMPARE(form->maximumSize(), QSize(402, 244));
        // A normal window (Qt::Tool would change its look and its lifetime) whose title bar
        // carries no buttons at all.
        const Qt::WindowFlags flags = form->windowFlags();
        QCOMPARE(form->windowType(), Qt::Window);
        // This hint turns off Qt's default title bar; without it a plain window would get the
        // usual buttons back.
        QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
        QVERIFY(flags.testFlag(Qt::WindowTitleHint));
        for (Qt::WindowType button : {Qt::WindowSystemMenuHint, Qt::WindowCloseButtonHint,
                                      Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint})
            QVERIFY(!flags.testFlag(button));
        // This is the family asked for, whether or not such a font is installed. control() checks
        // the one in use through QFontInfo.
        QVERIFY(form->font().family() == "MS Sans Serif");
        QCOMPARE(form->font().pointSizeF(), 8.0);
        QVERIFY(!form->font().bold());
    }

    void control_data() {
        QTest::addColumn<int>("row");
        // The data column carries an index, because a Control itself would first have to be made
        // known to Qt's meta-type system.
        for (std::size_t row = 0; row < kLayout.size(); ++row)
            QTest::newRow(kLayout[row].name) << static_cast<int>(row);
    }

    void control() {
        QFETCH(int, row);
        const Control& expected = kLayout[static_cast<std::size_t>(row)];
        auto* widget = form->findChild<QWidget*>(expected.name);
        QVERIFY(widget != nullptr);
        // A direct child has its geometry in the form's coordinates, on which the comparison with
        // the table and childAt() below depend.
        QCOMPARE(widget->parentWidget(), form.get());

        switch (expected.kind) {
        case Kind::Label:
            QVERIFY(qobject_cast<QLabel*>(widget) != nullptr);
            // As rich text, the 14 blanks in the introduction would collapse into one.
            QCOMPARE(qobject_cast<QLabel*>(widget)->textFormat(), Qt::PlainText);
            break;
        case Kind::TextBox: {
            auto* field = qobject_cast<QLineEdit*>(widget);
            QVERIFY(field != nullptr);
            QVERIFY(!field->isReadOnly());
            QCOMPARE(field->echoMode(), QLineEdit::Normal);
            break;
        }
        case Kind::Button: {
            auto* button = qobject_cast<QPushButton*>(widget);
            QVERIFY(button != nullptr);
            // Neither Enter nor Esc may click a button of this window.
            QVERIFY(!button->isDefault());
            QVERIFY(!button->autoDefault());
            break;
        }
        case Kind::Rectangle: {
            // The exact class is compared by name, since QLabel derives from QFrame and a cast to
            // QFrame would accept a label too. It also makes the static_cast below valid.
            QCOMPARE(widget->metaObject()->className(), "QFrame");
            auto* frame = static_cast<QFrame*>(widget);
            QCOMPARE(frame->frameShape(), QFrame::Box);
            QCOMPARE(frame->frameShadow(), QFrame::Plain);
            QCOMPARE(frame->lineWidth(), 1);
            QVERIFY(!frame->autoFillBackground()); // transparent inside
            break;
        }
        }

        QCOMPARE(widget->geometry(), expected.geometry);
        QCOMPARE(caption(widget), expected.caption);
        // Rectangles are left out because other controls lie over them: the centre of Shape1 is
        // (288, 112), which is inside x2, so childAt() would find x2 there.
        if (expected.kind != Kind::Rectangle) {
            const QFont font = widget->font();
            QCOMPARE(font.family(), QString("MS Sans Serif"));
            QCOMPARE(QFontInfo(font).family(), QString(velmorix::testing::kLayoutFontInUse));
            QCOMPARE(font.bold(), expected.bold);
            QVERIFY(!font.italic());
            QCOMPARE(font.pointSizeF(), expected.points > 0 ? expected.points : 8.0);
            // Nothing lies on top of a control: a click at its centre reaches it.
            QCOMPARE(form->childAt(expected.geometry.center()), widget);
        }

        if (takesFocus(expected.kind)) {
            QCOMPARE(widget->focusPolicy(), Qt::StrongFocus);
            QList<QWidget*> chain;
            // Follows the focus chain from a, keeping the widgets that accept Tab and passing over
            // others, such as labels. The chain is a ring, so the walk ends on meeting a again.
            // Starting there gives a the index 0, the same zero point that focusRank() has.
            for (QWidget* w = form->findChild<QWidget*>("a"); !chain.contains(w);
                 w = w->nextInFocusChain())
                if (w->focusPolicy() & Qt::TabFocus)
                    chain << w;
            QCOMPARE(chain.indexOf(widget), focusRank(expected.tabIndex));
        } else {
            QCOMPARE(widget->focusPolicy(), Qt::NoFocus);
        }
    }

    void startsEmptyWithFocusInA() {
        for (const char* name : {"a", "b", "c", "x1", "x2"})
            QVERIFY(form->findChild<QLineEdit*>(name)->text().isEmpty());
        QCOMPARE(QApplication::focusWidget(), form->findChild<QWidget*>("a"));
        QCOMPARE(form->lastRadicand(), 0.0);
    }

    void tabWalk_data() {
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<QStringList>("order");
        // The walk begins with the focus already in a, so a comes last: ten steps lead round the
        // ring and back to it. Shift+Tab passes the other nine in reverse.
        QTest::newRow("Tab") << Qt::KeyboardModifiers()
                             << QStringList{"c",        "Command1", "x1",       "x2",   "b",
                                            "Command2", "Command3", "Command4", "Calc", "a"};
        QTest::newRow("Shift+Tab") << Qt::KeyboardModifiers(Qt::ShiftModifier)
                                   << QStringList{"Calc", "Command4", "Command3", "Command2", "b",
                                                  "x2",   "x1",       "Command1", "c",        "a"};
    }

    void tabWalk() {
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(QStringList, order);
        QStringList walked;
        for (qsizetype step = 0; step < order.size(); ++step) {
            // The key goes to the control that has the focus at this step, so each Tab continues
            // from where the one before landed.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, modifiers);
            walked << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(walked, order);
    }

    // The text of a line edit is its value, not its name, so the five fields need a spoken name of
    // their own. For the buttons the caption is expected.
    void accessibleNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("spoken");
        QTest::newRow("a") << "a"
                           << "Коэффициент a";
        QTest::newRow("b") << "b"
                           << "Коэффициент b";
        QTest::newRow("c") << "c"
                           << "Коэффициент c";
        QTest::newRow("x1") << "x1"
                            << "Корень x1";
        QTest::newRow("x2") << "x2"
                            << "Корень x2";
        QTest::newRow("Command1") << "Command1"
                                  << "Решить!";
        QTest::newRow("Command2") << "Command2"
                                  << "О программе";
        QTest::newRow("Command3") << "Command3"
                                  << "EXIT";
        QTest::newRow("Command4") << "Command4"
                                  << "Очистить";
        QTest::newRow("Calc") << "Calc"
                              << "Калькулятор";
    }

    void accessibleNames() {
        QFETCH(QString, name);
        QFETCH(QString, spoken);
        QAccessibleInterface* accessible =
            QAccessible::queryAccessibleInterface(form->findChild<QWidget*>(name));
        QVERIFY(accessible != nullptr);
        QCOMPARE(accessible->text(QAccessible::Name), spoken);
    }

    void captionsFit_data() {
        QTest::addColumn<QString>("name");
        for (const Control& control : kLayout)
            if (control.kind == Kind::Label || control.kind == Kind::Button)
                QTest::newRow(control.name) << QString(control.name);
    }

    // Measured with the font the window really uses, at the size it is drawn in device
    // pixels: hinting makes text at 1.5 or 2 times a little wider than 1.5 or 2 times
    // the text at 1.
    void captionsFit() {
        QFETCH(QString, name);
        auto* widget = form->findChild<QWidget*>(name);
        // Font and room are both multiplied by this. At 1.5 a room 17 wide becomes 25.5, and an 8
        // pt font is measured at 12 pt.
        const qreal scale = widget->devicePixelRatioF();
        QFont font = widget->font();
        font.setPointSizeF(font.pointSizeF() * scale);
        const QFontMetricsF metrics(font, widget);
        const QString text = caption(widget);

        // For a label this is the area inside its margins. For a button it is replaced by the part
        // that the style leaves for the caption within border and padding.
        QRectF room = widget->contentsRect();
        if (auto* button = qobject_cast<QPushButton*>(widget)) {
            QStyleOptionButton option;
            option.initFrom(button);
            option.text = button->text();
            room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        }
        const QSizeF device = room.size() * scale;

        if (name == "Label1") {
            // Two lines, broken where the blanks are, each as wide as the label allows.
            QTextLayout layout(text, font, widget);
            QTextOption option;
            option.setWrapMode(QTextOption::WordWrap);
            layout.setTextOption(option);
            layout.beginLayout();
            qreal height = 0;
            QList<int> starts;
            // createLine() returns an invalid line once the text is used up. The width has to be
            // set before the next line is asked for, because it decides how much text this line
            // takes and so where the next one starts.
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(device.width());
                starts << line.textStart();
                height += line.height();
            }
            layout.endLayout();
            // Expects 0 and 56: the blanks at the break stay with the first line, so the second
            // opens with '['. A third line or a break between other words would change the list.
            QCOMPARE(starts, (QList<int>{0, static_cast<int>(text.indexOf('['))}));
            QVERIFY2(height <= device.height(), qPrintable(QString::number(height)));
        } else {
            // The other captions have to fit on one line, in width here and in height below.
            QVERIFY2(
                metrics.horizontalAdvance(text) <= device.width(),
                qPrintable(
                    QString("%1 > %2").arg(metrics.horizontalAdvance(text)).arg(device.width())));
            QVERIFY(metrics.height() <= device.height());
        }
    }

private:
    std::unique_ptr<velmorix::Form1> form;
};

QTEST_MAIN(Form1LayoutTest)
#include "form1_layout_test.moc"
