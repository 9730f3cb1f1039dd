// SPDX-License-Identifier: MIT
#include "main_window/form1.h"

#include "about_box/about_box.h"
#include "shell/calculator/calculator.h"
#include "shell/runtime/runtime.h"
#include "shell/startup/accessibility.h"
#include "solver/root_finder.h"
#include "ui_form1.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <utility>

namespace velmorix {
namespace {

// Designer stores whole points only; the layout sets these captions in 8.25 pt and
// 13.5 pt.
void setPointSize(QWidget* widget, qreal points) {
    QFont font = widget->font();
    font.setPointSizeF(points);
    widget->setFont(font);
}

// A field the program fills shows its text from the first character, the cursor at its
// start: a long root keeps its sign and whole part in view. (QLineEdit leaves the cursor at
// the end and scrolls to it.)
void write(QLineEdit* field, const std::optional<std::string>& text) {
    if (text) {
        field->setText(QString::fromStdString(*text));
        field->setCursorPosition(0);
    }
}

} // namespace

// A title bar without buttons; on Windows also a border without a sizing frame.
Form1::Form1(QProcessEnvironment userEnvironment, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      ui(std::make_unique<Ui::Form1>()), userEnvironment(std::move(userEnvironment)) {
    ui->setupUi(this);
    setPointSize(ui->Label1, 8.25);
    setPointSize(ui->Command3, 13.5);
    setPointSize(ui->Command4, 8.25);

    onClick(ui->Command1, this, &Form1::solve);
    onClick(ui->Command2, this, &Form1::openAbout);
    onClick(ui->Command3, this, &Form1::exit);
    onClick(ui->Command4, this, &Form1::clear);
    onClick(ui->Calc, this, &Form1::launchCalculator);

    // What the program does, read by a screen reader as the window opens.
    setAccessibleDescription(ui->Label1->text().simplified());

    ui->a->setFocus();
}

Form1::~Form1() = default;

void Form1::solve() {
    // Every text is read before anything is written: an error leaves all fields as they were.
    const FieldUpdate update = findRoots(ui->a->text().toStdString(), ui->b->text().toStdString(),
                                         ui->c->text().toStdString());
    write(ui->a, update.a);
    write(ui->b, update.b);
    write(ui->x1, update.x1);
    write(ui->x2, update.x2);
    if (update.radicand)
        radicand = *update.radicand;

    // The focus stays on Solve: a screen reader says what came out, each with its field.
    const std::pair<const QLabel*, const std::optional<std::string>*> results[] = {
        {ui->Label2, &update.a},
        {ui->Label3, &update.b},
        {ui->Label5, &update.x1},
        {ui->Label6, &update.x2}};
    QStringList written;
    for (const auto& [label, text] : results)
        if (*text)
            written << label->text() + QLatin1Char(' ') + QString::fromStdString(**text);
    announce(this, written.join(QStringLiteral(", ")));
}

void Form1::clear() {
    for (QLineEdit* field : {ui->a, ui->b, ui->c, ui->x1, ui->x2})
        field->clear();
}

void Form1::exit() {
    // With its only window closed, the application quits.
    close();
}

void Form1::closeEvent(QCloseEvent* event) {
    // Behind a modal box no close request gets through, however the platform passes it on:
    // Qt's Wayland plugin hands a compositor's close request over as a plain close().
    if (QWidget* modal = QApplication::activeModalWidget(); modal != nullptr && modal != this) {
        event->ignore();
        modal->raise();
        modal->activateWindow();
        return;
    }
    if (event->spontaneous()) {
        // EXIT's own handler closes the window again, from inside the program.
        event->ignore();
        ui->Command3->click();
        return;
    }
    QWidget::closeEvent(event);
}

void Form1::openAbout() {
    openAboutBox(this);
}

void Form1::launchCalculator() {
    // The one handler that traps its own errors: the user sees the bare description.
    try {
        velmorix::startCalculator(userEnvironment);
    } catch (const RuntimeError& e) {
        showMessage(this, QString::fromStdString(e.description()));
    }
}

} // namespace velmorix
