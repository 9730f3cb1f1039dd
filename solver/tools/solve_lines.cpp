// SPDX-License-Identifier: MIT
// Reads lines of "a<TAB>b<TAB>c" and writes, for each, what Solve would put into the fields,
// or "Overflow" when a coefficient is beyond the doubles.
#include "solver/root_finder.h"

#include <array>
#include <iostream>
#include <string>

namespace {

// Drives findRoots from standard input, one equation per line. Each line is split at its tabs,
// solved, and answered with the kind and the fields that were written, each after a tab. Lines
// share no state, so one that overflows does not affect the next.
std::string_view kindName(velmorix::RootKind kind) {
    switch (kind) {
    case velmorix::RootKind::NeedCoefficients:
        return "NeedCoefficients";
    case velmorix::RootKind::Linear:
        return "Linear";
    case velmorix::RootKind::NoRealRoots:
        return "NoRealRoots";
    case velmorix::RootKind::TwoRoots:
        return "TwoRoots";
    }
    // Reached only by a value outside the enumerators; without a default label, compilers can warn
    // when a new kind is not handled.
    return "?";
}

// Missing fields stay empty, so "5" gives "5", "", "". Whatever follows a third tab is dropped.
std::array<std::string, 3> splitFields(const std::string& line) {
    std::array<std::string, 3> fields;
    std::size_t start = 0;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::size_t tab = line.find('\t', start);
        fields[i] = line.substr(start, tab == std::string::npos ? std::string::npos : tab - start);
        if (tab == std::string::npos)
            break;
        // After a tab at the end of the line, start equals the line's length, which substr still
        // accepts and answers with an empty text.
        start = tab + 1;
    }
    return fields;
}

void printField(std::string_view name, const std::optional<std::string>& text) {
    if (text)
        std::cout << '\t' << name << '=' << *text;
}

} // namespace

int main() {
    std::ios::sync_with_stdio(false);
    std::string line;
    while (std::getline(std::cin, line)) {
        // Lines from Windows files keep their \r after getline.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const auto [a, b, c] = splitFields(line);
        try {
            // Solved before anything is printed, so a throw leaves no half-written line in front
            // of "Overflow".
            const velmorix::FieldUpdate update = velmorix::findRoots(a, b, c);
            std::cout << kindName(update.kind);
            printField("a", update.a);
            printField("b", update.b);
            printField("x1", update.x1);
            printField("x2", update.x2);
            std::cout << '\n';
        } catch (const velmorix::CoefficientOverflow&) {
            std::cout << "Overflow\n";
        }
    }
    return 0;
}
