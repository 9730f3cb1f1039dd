// SPDX-License-Identifier: MIT
// Opening and closing the About box as the user does it, with real mouse and key events.
#include "about_box/about_box.h"
#include "shell/startup/process.h"
#include "test_support/click_on_screen.h"
#include "test_support/modal_dialog_probe.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

using velmorix::testing::clickOnScreen;
using velmorix::testing::ModalDialogProbe;

namespace {

// Searches every widget the application still has, shown or hidden, so a box that was only hidden
// on closing would still be found. Null therefore means it was destroyed.
QWidget* liveAboutBox() {
    for (QWidget* widget : QApplication::allWidgets())
        if (widget->objectName() == QLatin1String("frmAbout"))
            return widget;
    return nullptr;
}

// Values copied out while the box is open, because the dialog no longer exists once openAboutBox
// returns. The defaulted comparison covers all four fields, so one check compares two openings.
struct Seen {
    QString title;
    QRect geometry;
    QString focus;
    Qt::WindowModality modality = Qt::NonModal;
    bool operator==(const Seen&) const = default;
};

} // namespace

class AboutBoxTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { velmorix::installFontSubstitutes(); }

    void opensClosesAndOpensAgainTheSame() {
        QList<Seen> openings;
        for (int round = 0; round < 2; ++round) {
            // The probe has to exist before openAboutBox, which blocks in exec(); its callback
            // does its work while the box is open.
            ModalDialogProbe probe([&](QDialog& box) {
                const QWidget* focus = QApplication::focusWidget();
                openings << Seen{box.windowTitle(), box.geometry(),
                                 focus ? focus->objectName() : QString(), box.windowModality()};
                clickOnScreen(box.findChild<QPushButton*>("cmdOK"));
            });
            velmorix::openAboutBox(); // returns only once the box is closed
            // Also guards the indexing below: QVERIFY leaves the test on failure, so openings[0]
            // and openings[1] are read only after both callbacks have run.
            QVERIFY(probe.acted());
            QVERIFY2(!probe.forcedClose(), "clicking OK did not close the box");
            QVERIFY2(liveAboutBox() == nullptr, "a closed About box must be discarded");
        }
        QCOMPARE(openings[0].title, QString("About MyApp"));
        // The corner is the one FrmAbout's constructor sets. geometry() leaves out the window
        // frame, so the title bar's height does not matter here.
        QCOMPARE(openings[0].geometry, QRect(156, 129, 343, 216));
        QCOMPARE(openings[0].focus, QString("cmdOK"));
        QCOMPARE(openings[0].modality, Qt::ApplicationModal);
        QVERIFY(openings[1] == openings[0]);
    }

    void keyCloses_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("Enter on the keypad") << int(Qt::Key_Enter);
        QTest::newRow("Esc") << int(Qt::Key_Escape);
    }

    void keyCloses() {
        QFETCH(int, key);
        ModalDialogProbe probe([key](QDialog& box) {
            // Keys go where a keyboard would send them, to the focused widget. Esc then reaches
            // the dialog's reject(), which clicks OK.
            QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &box;
            QTest::keyClick(target, Qt::Key(key));
        });
        velmorix::openAboutBox();
        QVERIFY(probe.acted());
        QVERIFY2(!probe.forcedClose(), "the key did not close the box");
        QVERIFY(liveAboutBox() == nullptr);
    }

    void otherKeysLeaveItOpen() {
        QString focus;
        // This callback leaves the box open on purpose, so here a forced close is the expected
        // result.
        ModalDialogProbe probe([&focus](QDialog& box) {
            QTest::keyClick(&box, Qt::Key_Tab);
            QTest::keyClick(&box, Qt::Key_A);
            if (const QWidget* widget = QApplication::focusWidget())
                focus = widget->objectName();
        });
        velmorix::openAboutBox();
        QVERIFY(probe.acted());
        QVERIFY2(probe.forcedClose(), "only OK, Enter and Esc close the box");
        QCOMPARE(focus, QString("cmdOK")); // the only control that takes the focus
    }

    void mainWindowTakesNoInputWhileOpen() {
        QWidget mainWindow;
        auto* layout = new QVBoxLayout(&mainWindow);
        auto* button = new QPushButton("О программе");
        auto* field = new QLineEdit;
        // The layout gives the button and the field to mainWindow, which deletes them with itself.
        layout->addWidget(button);
        layout->addWidget(field);
        int clicks = 0;
        connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });
        mainWindow.show();
        QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));

        bool stillOpen = false;
        QWidget* focusAfterClicks = nullptr;
        ModalDialogProbe probe([&](QDialog& box) {
            clickOnScreen(button);
            clickOnScreen(field);
            // Read before OK is clicked, since that click hides the box.
            stillOpen = box.isVisible();
            // Only compared as a pointer later, never dereferenced: the focused widget may have
            // gone with the box.
            focusAfterClicks = QApplication::focusWidget();
            clickOnScreen(box.findChild<QPushButton*>("cmdOK"));
        });
        // No owner is passed, so it is application modality alone that must block mainWindow.
        velmorix::openAboutBox();
        QVERIFY(probe.acted());
        QVERIFY(!probe.forcedClose());
        QVERIFY(stillOpen);
        QCOMPARE(clicks, 0);
        QVERIFY(focusAfterClicks != field);

        // Once the box is gone, the same click reaches the main window again.
        clickOnScreen(button);
        // Exactly one click also shows the button was connected all along, so the zero above means
        // the click was blocked.
        QCOMPARE(clicks, 1);
    }
};

QTEST_MAIN(AboutBoxTest)
#include "about_box_test.moc"
