// SPDX-License-Identifier: MIT
// The run time under the windows' commands: the numbered run-time errors, the message box
// that reports them, and the dispatch of each click to its handler.
#pragma once

#include <QAbstractButton>
#include <QObject>
#include <QString>

#include <exception>
#include <functional>
#include <stdexcept>
#include <string>

namespace velmorix {

// The run-time errors of the program, by the number the user is told.
enum class ErrorNumber : int {
    Overflow = 6,       // Переполнение
    OutOfMemory = 7,    // Недостаточно памяти
    InternalError = 51, // Внутренняя ошибка
    FileNotFound = 53,  // Файл не найден
    CannotStart = 75,   // Не удаётся запустить программу
};

// The description of each number, as the user reads it; the one table of them.
QString descriptionOf(ErrorNumber number);

// A run-time error as the user is told of it: a number and a description.
// Raised by the program's services; click dispatch reports it when a handler does not trap it.
class RuntimeError : public std::runtime_error {
public:
    // With the description from the table.
    explicit RuntimeError(ErrorNumber number);
    // With what it concerns after the description: "Файл не найден: /usr/bin/kcalc".
    RuntimeError(ErrorNumber number, const QString& subject);
    // With a description of its own, where the table's would say too little.
    static RuntimeError described(ErrorNumber number, const QString& description);

    int number() const noexcept { return static_cast<int>(number_); }
    std::string description() const { return what(); }

private:
    struct Exactly {};
    RuntimeError(Exactly, ErrorNumber number, const std::string& description);

    ErrorNumber number_;
};

// The run-time error that stands for an exception a handler let through: a RuntimeError as
// it is, an overflow (std::overflow_error and what derives from it) as 6, a lack of memory
// (std::bad_alloc) as 7, and anything else, standard exception or not, as 51.
RuntimeError runtimeErrorOf(std::exception_ptr error);

// A message with one OK button and the application title in its title bar.
// Modal; returns when the user has dismissed it.
void showMessage(QWidget* parent, const QString& prompt);

// Runs one click handler. A run-time error the handler does not trap, or any other
// exception it lets through, is reported to the user as a run-time error and the program
// goes on; no exception leaves this function, so none ever reaches Qt's event loop.
void runHandler(QWidget* form, const std::function<void()>& handler) noexcept;

// False while a modal window (the About box, a message box) other than the form itself
// is open: then none of the form's handlers may run.
bool formTakesInput(const QWidget* form);

// Makes a click on the button call form->handler() through runHandler. The modal check
// is here and not left to Qt's input blocking, because a screen reader's "press" (AT-SPI
// Action) and QAbstractButton::click() reach the button without passing through it.
template <typename Form>
void onClick(QAbstractButton* button, Form* form, void (Form::*handler)()) {
    QObject::connect(button, &QAbstractButton::clicked, form, [form, handler] {
        if (!formTakesInput(form))
            return;
        runHandler(form, [form, handler] { (form->*handler)(); });
    });
}

} // namespace velmorix
