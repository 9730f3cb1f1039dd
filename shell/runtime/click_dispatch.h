// SPDX-License-Identifier: MIT
#pragma once

#include <QAbstractButton>
#include <QObject>

#include <functional>

namespace velmorix {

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
