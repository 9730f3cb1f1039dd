// SPDX-License-Identifier: MIT
#include "solver/root_finder.h"

#include "solver/exact_decimal.h"
#include "solver/quadratic_surd.h"
#include "solver/value_text.h"

#include <algorithm>

namespace velmorix {
namespace {

// Needs places ≥ 0, since the cast would turn a negative count into a huge power; callers pass the
// distance down to a smaller or equal exponent.
mpz_class scaledUp(const mpz_class& m, long places) {
    return m * powerOfTen(static_cast<unsigned long>(places));
}

ExactDecimal product(const ExactDecimal& x, const ExactDecimal& y) {
    if (x.isZero() || y.isZero())
        return {};
    return {x.mantissa * y.mantissa, x.exponent + y.exponent};
}

// Exact x - y, taken at the smaller exponent so that both mantissas stay whole: 1.5 - 0.25 is 150
// - 25 at 10^-2, giving 125 · 10^-2.
ExactDecimal difference(const ExactDecimal& x, const ExactDecimal& y) {
    if (y.isZero())
        return x;
    if (x.isZero())
        return {-y.mantissa, y.exponent};
    const long e = std::min(x.exponent, y.exponent);
    const mpz_class m = scaledUp(x.mantissa, x.exponent - e) - scaledUp(y.mantissa, y.exponent - e);
    return m == 0 ? ExactDecimal{} : ExactDecimal{m, e};
}

// The two roots (-b ± √d) / 2a, with d = b² - 4ac ≥ 0 exactly.
struct Roots {
    QuadraticSurd plus;
    QuadraticSurd minus;
};

Roots quadraticRoots(const ExactDecimal& a, const ExactDecimal& b, ExactDecimal d) {
    // √(m·10^e) = √m · 10^(e/2) once e is even.
    if (d.exponent % 2 != 0) {
        // An odd negative exponent leaves remainder -1, so the test is against 0. 25 · 10^-1
        // becomes 250 · 10^-2, whose root is √250 · 10^-1.
        d.mantissa *= 10;
        d.exponent -= 1;
    }
    const long half = d.exponent / 2;
    // Bring -b and √d to one power of ten: (-b + s·√d) = (u + s·√w) · 10^common.
    const long common = b.isZero() ? half : std::min(b.exponent, half);
    // A zero b keeps exponent 0, which may lie below common, so it is not scaled at all.
    const mpz_class u = scaledUp(-b.mantissa, b.isZero() ? 0 : b.exponent - common);
    // w stands under the root, so moving √d by n places takes 10^(2n).
    const mpz_class w = scaledUp(d.mantissa, 2 * (half - common));
    const mpz_class v = 2 * a.mantissa;
    const long e = common - a.exponent;
    return {QuadraticSurd(u, +1, w, v, e), QuadraticSurd(u, -1, w, v, e)};
}

} // namespace

FieldUpdate findRoots(std::string_view aText, std::string_view bText, std::string_view cText) {
    const ExactDecimal b = valueOfText(bText);
    const ExactDecimal a = valueOfText(aText);
    FieldUpdate update;

    if (a.isZero() && b.isZero()) {
        update.kind = RootKind::NeedCoefficients;
        update.a = std::string(kPromptA);
        update.b = std::string(kPromptB);
        return update;
    }

    // Read only now, so an overflowing c does not throw while a and b are both zero.
    const ExactDecimal c = valueOfText(cText);
    if (a.isZero()) {
        update.kind = RootKind::Linear;
        // With w = 0 the surd is plainly -c / b.
        update.x1 =
            textOfValue(QuadraticSurd(-c.mantissa, +1, 0, b.mantissa, c.exponent - b.exponent));
        update.x2 = std::string(kOneRoot);
        return update;
    }

    const ExactDecimal four{4, 0};
    const ExactDecimal d = difference(product(b, b), product(product(a, four), c));
    // Only the reported figure is rounded; the branch below tests the exact d.
    update.radicand = nearestDouble(d);
    if (d.sign() < 0) {
        update.kind = RootKind::NoRealRoots;
        update.x1 = std::string(kNoRoots);
        update.x2 = std::string(kNoRoots);
        return update;
    }

    // A zero d also comes here, and both fields then show the same root.
    const Roots roots = quadraticRoots(a, b, d);
    update.kind = RootKind::TwoRoots;
    update.x1 = textOfValue(roots.plus);
    update.x2 = textOfValue(roots.minus);
    return update;
}

} // namespace velmorix
