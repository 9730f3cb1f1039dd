// SPDX-License-Identifier: MIT
#include "exact_check.h"

#include <algorithm>
#include <cctype>

namespace velmorix::test {
namespace {

// Decides whether a shown text is a root of a linear or quadratic equation rounded to 15
// significant digits, without taking a square root. The text becomes a rational t with a half unit
// u, and the root has to lie between t - u and t + u. For a quadratic, the sign of the polynomial
// at each bound and the side of the vertex the bound is on settle that; a linear root is a plain
// quotient.
mpq_class powerOfTen(long n) {
    mpz_class p;
    mpz_ui_pow_ui(p.get_mpz_t(), 10, static_cast<unsigned long>(n < 0 ? -n : n));
    return n < 0 ? mpq_class(1, p) : mpq_class(p);
}

// Where the root (-b ± √d)/2a stands against a rational q, without taking the square root:
// the larger root is ≥ q when q is left of the vertex or a·p(q) ≤ 0, the smaller one when
// q is left of the vertex and a·p(q) ≥ 0.
class RootPosition {
public:
    RootPosition(mpq_class a, mpq_class b, mpq_class c, int rootSign)
        : a_(std::move(a)), b_(std::move(b)), c_(std::move(c)) {
        // With a < 0 the division by 2a swaps the roots: for -x² + 4 the + sign gives 4 / -2 = -2,
        // the smaller one.
        larger_ = rootSign * sgn(a_) > 0;
        vertex_ = -b_ / (2 * a_);
    }
    bool atLeast(const mpq_class& q) const {
        // Holds for real roots, so the caller checks the discriminant first. For x² - 3x + 2 the
        // larger root 2 is at least q = 2, where p is 0, but not q = 3, where p is 2 and q is past
        // the vertex.
        const int side = sgn(a_) * sgn(value(q));
        return larger_ ? (q <= vertex_ || side <= 0) : (q <= vertex_ && side >= 0);
    }
    bool equals(const mpq_class& q) const {
        return value(q) == 0 && (larger_ ? q >= vertex_ : q <= vertex_);
    }
    bool above(const mpq_class& q) const { return atLeast(q) && !equals(q); }

private:
    mpq_class value(const mpq_class& x) const { return (a_ * x + b_) * x + c_; }

    mpq_class a_, b_, c_, vertex_;
    bool larger_;
};

} // namespace

mpq_class rationalOf(const std::string& decimal) {
    std::string text = decimal;
    long exponent = 0;
    if (const auto e = text.find_first_of("eE"); e != std::string::npos) {
        exponent = std::stol(text.substr(e + 1));
        text.erase(e);
    }
    if (const auto point = text.find('.'); point != std::string::npos) {
        // Each fraction digit lowers the exponent by one: "-1.25e-3" becomes -125 · 10^-5. The
        // exponent part must be gone by now, or it would be counted as digits.
        exponent -= static_cast<long>(text.size() - point - 1);
        text.erase(point, 1);
    }
    // mpz_class reads a leading minus but throws on a plus.
    if (!text.empty() && text[0] == '+')
        text.erase(0, 1);
    return mpq_class(mpz_class(text, 10)) * powerOfTen(exponent);
}

ShownValue parseShown(const std::string& text) {
    std::string decimal = text;
    std::replace(decimal.begin(), decimal.end(), ',', '.');
    const mpq_class value = rationalOf(decimal);
    // Zero has no leading digit, and the second loop below would never end for it.
    if (value == 0)
        return {value, 0};
    long k = 0;
    const mpq_class magnitude = abs(value);
    while (magnitude >= powerOfTen(k + 1))
        ++k;
    while (magnitude < powerOfTen(k))
        --k;
    // The leading digit stands at 10^k, so the 15th stands at 10^(k - 14). For "0,35" k is -1 and
    // the half unit is 5 · 10^-16.
    return {value, powerOfTen(k - 15) * 5};
}

::testing::AssertionResult isRoundedRoot(const mpq_class& a, const mpq_class& b, const mpq_class& c,
                                         int rootSign, const std::string& shown) {
    const std::string mantissa = shown.substr(0, shown.find('E'));
    const auto first = mantissa.find_first_of("123456789");
    const auto significant =
        first == std::string::npos
            ? 0
            : std::count_if(mantissa.begin() + static_cast<long>(first), mantissa.end(),
                            [](unsigned char ch) { return std::isdigit(ch) != 0; });
    if (significant > 15)
        return ::testing::AssertionFailure() << shown << " has more than 15 significant digits";

    const auto [t, u] = parseShown(shown);
    bool inside = false;
    if (a == 0) {
        const mpq_class root = -c / b;
        // Ties round away from zero, so the bound nearer zero belongs to the interval and the
        // farther one does not.
        inside = t == 0  ? root == 0
                 : t > 0 ? (t - u <= root && root < t + u)
                         : (t - u < root && root <= t + u);
    } else {
        if (b * b - 4 * a * c < 0)
            return ::testing::AssertionFailure() << "the equation has no real roots";
        const RootPosition root(a, b, c, rootSign);
        if (t == 0)
            inside = root.equals(0);
        else if (t > 0)
            inside = root.atLeast(t - u) && !root.atLeast(t + u);
        else
            inside = root.above(t - u) && !root.above(t + u);
    }
    if (inside)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << shown << " is not the root rounded to 15 significant digits";
}

} // namespace velmorix::test
