// SPDX-License-Identifier: MIT
// Time limits in tests: the fastest of a few runs is what the code costs, not what a busy
// machine adds. Under the sanitizers the limits say nothing and are not checked.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

namespace velmorix::test {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kSanitized = true;
#else
inline constexpr bool kSanitized = false;
#endif
#else
inline constexpr bool kSanitized = false;
#endif

template <typename Work> std::chrono::nanoseconds fastestOf(int runs, Work&& work) {
    auto best = std::chrono::nanoseconds::max();
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        best = std::min(best, std::chrono::duration_cast<std::chrono::nanoseconds>(
                                  std::chrono::steady_clock::now() - start));
    }
    return best;
}

} // namespace velmorix::test
