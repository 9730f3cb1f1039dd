// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <exception>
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

} // namespace velmorix
