// SPDX-License-Identifier: MIT
#pragma once

#include <stdexcept>
#include <string>

namespace velmorix {

// A run-time error as the user is told of it: a number and a description.
// Raised by the solver and by the program's services; the window layer reports it.
class RuntimeError : public std::runtime_error {
public:
    RuntimeError(int number, const std::string& description)
        : std::runtime_error(description), number_(number) {}

    int number() const noexcept { return number_; }
    std::string description() const { return what(); }

    static RuntimeError overflow() { return {6, "Переполнение"}; }

private:
    int number_;
};

} // namespace velmorix
