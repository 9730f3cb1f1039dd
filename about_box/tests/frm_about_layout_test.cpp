// SPDX-License-Identifier: MIT
// The About box as built, against its layout table, with the font it really gets.
#include "about_box/frm_about.h"
#include "resources/application_icon.h"
#include "shell/fonts.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextLayout>

namespace {

const QString kDescriptionStart =
    QString::fromUtf8("Программа для вычисления действительных корней квадратных и линейных "
                      "уравнений") +
    QString(7, ' ') + QString::fromUtf8("(в последнем случае при ") + QChar(0x0430) +
    QString::fromUtf8("=0).") + QString(133, ' ');

QString captionOf(const QWidget* widget) {
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text();
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return label->text();
    return widget->windowTitle();
}

} // namespace

class FrmAboutLayoutTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        velmorix::installFontSubstitutes();
        box_ = std::make_unique<velmorix::FrmAbout>();
        box_->show();
        QVERIFY(QTest::qWaitForWindowExposed(box_.get()));
    }
    void cleanupTestCase() { box_.reset(); }

    void control_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("blackText");

        const QString version = QStringLiteral("Version " VELMORIX_EXPECTED_VERSION);
        // Twips divided by 15; the window's own row is its client area on the screen.
        QTest::newRow("frmAbout") << "frmAbout"
                                  << "QDialog" << QRect(156, 129, 343, 216) << "About MyApp"
                                  << false;
        QTest::newRow("cmdOK") << "cmdOK"
                               << "QPushButton" << QRect(128, 168, 84, 23) << "OK" << false;
        QTest::newRow("picIcon") << "picIcon"
                                 << "QLabel" << QRect(8, 8, 54, 52) << "" << false;
        QTest::newRow("lblTitle") << "lblTitle"
                                  << "QLabel" << QRect(86, 16, 235, 16) << "Velmorix" << true;
        QTest::newRow("lblVersion") << "lblVersion"
                                    << "QLabel" << QRect(86, 40, 235, 15) << version << false;
        QTest::newRow("lblDescription") << "lblDescription"
                                        << "QLabel" << QRect(86, 75, 235, 70) << QString() << true;
    }

    void control() {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(QRect, geometry);
        QFETCH(QString, caption);
        QFETCH(bool, blackText);

        QWidget* widget = name == box_->objectName() ? box_.get() : box_->findChild<QWidget*>(name);
        QVERIFY2(widget != nullptr, qPrintable(name));
        QVERIFY(widget->inherits(kind.toLatin1()));
        QCOMPARE(widget->geometry(), geometry);
        if (!caption.isNull())
            QCOMPARE(captionOf(widget), caption);
        if (blackText)
            for (auto group : {QPalette::Active, QPalette::Inactive})
                QCOMPARE(widget->palette().color(group, QPalette::WindowText), QColor(Qt::black));

        // Every control has the box's 8 pt font, the metric twin of MS Sans Serif.
        const QFontInfo font(widget->font());
        QCOMPARE(font.family(), QString("Liberation Sans"));
        QCOMPARE(font.pointSize(), 8);
        QVERIFY(!font.bold());
    }

    void singleLineCaptionFits_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("padding"); // room a push button's bevel takes
        QTest::newRow("cmdOK") << "cmdOK" << 8;
        QTest::newRow("lblTitle") << "lblTitle" << 0;
        QTest::newRow("lblVersion") << "lblVersion" << 0;
    }

    void singleLineCaptionFits() {
        QFETCH(QString, name);
        QFETCH(int, padding);
        const QWidget* widget = box_->findChild<QWidget*>(name);
        QVERIFY(widget != nullptr);
        const QFontMetrics metrics(widget->font());
        const QRect needed = metrics.boundingRect(captionOf(widget));
        QVERIFY2(needed.width() + padding <= widget->width(),
                 qPrintable(QString("%1 needs %2 px").arg(name).arg(needed.width() + padding)));
        QVERIFY2(metrics.height() + padding / 2 <= widget->height(),
                 qPrintable(QString("%1 needs %2 px").arg(name).arg(metrics.height())));
    }

    void descriptionKeepsItsBlanksAndCyrillicA() {
        const QString text = box_->findChild<QLabel*>("lblDescription")->text();
        QVERIFY(text.startsWith(kDescriptionStart));
        const QString credit = text.mid(kDescriptionStart.size());
        QVERIFY2(!credit.isEmpty() && !credit.front().isSpace() && !credit.back().isSpace(),
                 qPrintable(credit));
        QVERIFY(!credit.contains('\n'));
    }

    void descriptionWrapsAtWordsAndFits() {
        const auto* label = box_->findChild<QLabel*>("lblDescription");
        QVERIFY(label->wordWrap());
        QCOMPARE(label->textFormat(), Qt::PlainText); // keeps the runs of blanks as they are
        QVERIFY2(label->heightForWidth(label->width()) <= label->height(),
                 qPrintable(QString("needs %1 px").arg(label->heightForWidth(label->width()))));

        // Lay the caption out as the label does and look at where the lines break.
        const QString text = label->text();
        QTextLayout layout(text, label->font());
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        QList<int> lineStarts;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(label->width());
            lineStarts << line.textStart();
            const int end = line.textStart() + line.textLength();
            QVERIFY2(end == text.size() || text[end - 1].isSpace(), "a word was split");
            QVERIFY2(line.naturalTextWidth() <= label->width(), "a line is too wide");
        }
        layout.endLayout();
        // The long run of blanks puts the credit line at the start of a line of its own.
        QVERIFY(lineStarts.contains(int(kDescriptionStart.size())));
    }

    void windowIsAFixedDialogWithTheIcon() {
        QCOMPARE(box_->minimumSize(), QSize(343, 216));
        QCOMPARE(box_->maximumSize(), QSize(343, 216));
        const Qt::WindowFlags flags = box_->windowFlags();
        QVERIFY(flags.testFlag(Qt::WindowTitleHint));
        for (Qt::WindowType absent :
             {Qt::WindowSystemMenuHint, Qt::WindowCloseButtonHint, Qt::WindowMinimizeButtonHint,
              Qt::WindowMaximizeButtonHint, Qt::WindowContextHelpButtonHint})
            QVERIFY(!flags.testFlag(absent));
        const QIcon icon = box_->windowIcon();
        for (int size : {16, 32})
            QCOMPARE(icon.pixmap(size).toImage(),
                     velmorix::applicationIcon().pixmap(size).toImage());
    }

    void okIsDefaultAndTheOnlyFocusStop() {
        auto* ok = box_->findChild<QPushButton*>("cmdOK");
        QVERIFY(ok->isDefault());
        QCOMPARE(QApplication::focusWidget(), ok);
        for (QWidget* child : box_->findChildren<QWidget*>())
            if (child != ok)
                QCOMPARE(child->focusPolicy(), Qt::NoFocus);
    }

    void emblemShowsWholeInsideTheBorder() {
        const auto* picture = box_->findChild<QLabel*>("picIcon");
        QCOMPARE(picture->pixmap().size(), QSize(50, 48));
        QCOMPARE(picture->contentsRect(), QRect(2, 2, 50, 48));
    }

private:
    std::unique_ptr<velmorix::FrmAbout> box_;
};

QTEST_MAIN(FrmAboutLayoutTest)
#include "frm_about_layout_test.moc"
