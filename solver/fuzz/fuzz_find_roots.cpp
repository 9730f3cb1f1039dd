// SPDX-License-Identifier: MIT
// libFuzzer target: any three texts give a field update or the overflow error.
#include "solver/root_finder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::string fields[3];
    std::size_t start = 0;
    for (int i = 0; i < 3 && start <= input.size(); ++i) {
        const std::size_t tab = i < 2 ? input.find('\t', start) : std::string::npos;
        fields[i] = input.substr(start, tab == std::string::npos ? std::string::npos : tab - start);
        start = tab == std::string::npos ? input.size() + 1 : tab + 1;
    }
    try {
        const velmorix::FieldUpdate u = velmorix::findRoots(fields[0], fields[1], fields[2]);
        const bool prompts = u.a && u.b && !u.x1 && !u.x2;
        const bool results = !u.a && !u.b && u.x1 && u.x2 && !u.x1->empty() && !u.x2->empty();
        if (prompts != (u.kind == velmorix::RootKind::NeedCoefficients) || prompts == results)
            std::abort();
        for (const auto* text : {&u.x1, &u.x2})
            if (*text && (**text == "-0" || (*text)->find_first_of("ni") != std::string::npos))
                std::abort(); // no negative zero, inf or nan reaches a field
    } catch (const velmorix::CoefficientOverflow&) {
        // the one error a solve may raise; anything else escapes and fails the run
    }
    return 0;
}
