// SPDX-License-Identifier: MIT
#include "solver/exact_decimal.h"

#include "solver/coefficient_overflow.h"

#include <mpfr.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <string>

namespace velmorix {
namespace {

// Reads a UTF-8 text one character at a time, knowing the few non-ASCII ones we accept.
class Cursor {
public:
    explicit Cursor(std::string_view text) : text_(text) {}

    bool atDigit() const { return pos_ < text_.size() && isDigit(text_[pos_]); }
    char digit() { return text_[pos_++]; }

    // The blanks a field may hold: space, tab, and the spaces word processors put between
    // digit groups (no-break U+00A0, narrow no-break U+202F, thin U+2009, figure U+2007).
    // Returns the bytes matched.
    std::size_t blankLength(std::size_t at) const {
        if (at < text_.size() && (text_[at] == ' ' || text_[at] == '\t'))
            return 1;
        if (text_.substr(at, 2) == "\u00A0")
            return 2;
        for (std::string_view wide : {"\u202F", "\u2009", "\u2007"})
            if (text_.substr(at, 3) == wide)
                return 3;
        return 0;
    }
    void skipBlanks() {
        while (std::size_t n = blankLength(pos_))
            pos_ += n;
    }
    // Blanks that stand between two digits, as in "1 000 000".
    bool skipBlanksBeforeDigit() {
        std::size_t at = pos_;
        while (std::size_t n = blankLength(at))
            at += n;
        if (at == pos_ || at >= text_.size() || !isDigit(text_[at]))
            return false;
        pos_ = at;
        return true;
    }

    // +1, -1 for a sign, 0 when there is none. A minus may be the hyphen-minus, the minus
    // sign U+2212, or one of the dashes a word processor makes of a typed hyphen: hyphen
    // U+2010, non-breaking hyphen U+2011, figure dash U+2012 and en dash U+2013.
    int takeSign() {
        if (take("+"))
            return 1;
        for (std::string_view minus : {"-", "\u2212", "\u2010", "\u2011", "\u2012", "\u2013"})
            if (take(minus))
                return -1;
        return 0;
    }
    // The exponent letter: Latin e or E, or the Cyrillic е or Е that a user typing with the
    // Russian layout gets, and that looks the same.
    bool takeExponentLetter() {
        for (std::string_view letter : {"e", "E", "\u0435", "\u0415"})
            if (take(letter))
                return true;
        return false;
    }
    bool take(std::string_view s) {
        if (text_.substr(pos_, s.size()) != s)
            return false;
        pos_ += s.size();
        return true;
    }

    std::size_t position() const { return pos_; }
    void rewind(std::size_t to) { pos_ = to; }

private:
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    std::string_view text_;
    std::size_t pos_ = 0;
};

// An exponent as written, saturated far beyond anything that can stay in range.
constexpr std::int64_t kExponentLimit = 1'000'000'000'000;

std::int64_t readExponent(Cursor& in) {
    const std::size_t start = in.position();
    if (!in.takeExponentLetter())
        return 0;
    const int sign = in.takeSign();
    if (!in.atDigit()) {
        in.rewind(start); // "1e" and "2e+" are just 1 and 2
        return 0;
    }
    std::int64_t value = 0;
    while (in.atDigit()) {
        const int d = in.digit() - '0';
        value = value >= kExponentLimit ? kExponentLimit : value * 10 + d;
    }
    return sign < 0 ? -value : value;
}

const mpz_class& largestDouble() {
    static const mpz_class value(DBL_MAX); // exact: DBL_MAX is an integer
    return value;
}

// Compares |m| · 10^e with DBL_MAX (> 0 when larger).
int compareWithLargestDouble(const mpz_class& m, long e) {
    mpz_class lhs = abs(m), rhs = largestDouble();
    (e < 0 ? rhs : lhs) *= powerOfTen(static_cast<unsigned long>(e < 0 ? -e : e));
    return cmp(lhs, rhs);
}

// Compares |m| · 10^e (e < 0) with the smallest positive double, 2^-1074.
int compareWithSmallestDouble(const mpz_class& m, long e) {
    mpz_class lhs = abs(m);
    mpz_mul_2exp(lhs.get_mpz_t(), lhs.get_mpz_t(), 1074);
    return cmp(lhs, powerOfTen(static_cast<unsigned long>(-e)));
}

} // namespace

mpz_class powerOfTen(unsigned long n) {
    mpz_class p;
    mpz_ui_pow_ui(p.get_mpz_t(), 10, n);
    return p;
}

ExactDecimal valueOfText(std::string_view text) {
    Cursor in(text);
    in.skipBlanks();
    const int sign = in.takeSign();
    if (sign != 0)
        in.skipBlanks(); // "- 5" as typed with a space after the minus

    std::string digits;
    std::int64_t fractionDigits = 0;
    while (in.atDigit()) {
        digits += in.digit();
        if (!in.atDigit())
            in.skipBlanksBeforeDigit();
    }
    if (in.take(".") || in.take(",")) {
        while (in.atDigit()) {
            digits += in.digit();
            ++fractionDigits;
        }
    }
    if (digits.empty())
        return {};
    const std::int64_t written = readExponent(in);

    const auto first = digits.find_first_not_of('0');
    if (first == std::string::npos)
        return {};
    const auto last = digits.find_last_not_of('0');
    const auto trailingZeros = static_cast<std::int64_t>(digits.size() - 1 - last);
    digits = digits.substr(first, last - first + 1);

    const std::int64_t exponent = written - fractionDigits + trailingZeros;
    const std::int64_t leading = exponent + static_cast<std::int64_t>(digits.size()) - 1;
    if (leading > DBL_MAX_10_EXP)
        throw CoefficientOverflow();
    if (leading < -324) // below 1E-324, so below the smallest double (about 4,9E-324)
        return {};

    ExactDecimal value{mpz_class(digits, 10), static_cast<long>(exponent)};
    if (sign < 0)
        value.mantissa = -value.mantissa;
    if (leading == DBL_MAX_10_EXP && compareWithLargestDouble(value.mantissa, value.exponent) > 0)
        throw CoefficientOverflow();
    if (leading <= -323 && compareWithSmallestDouble(value.mantissa, value.exponent) < 0)
        return {};
    return value;
}

double nearestDouble(const ExactDecimal& value) {
    if (value.isZero())
        return 0.0;
    mpq_class q(value.mantissa);
    const mpz_class p = powerOfTen(static_cast<unsigned long>(std::labs(value.exponent)));
    if (value.exponent >= 0)
        q *= p;
    else
        q /= p;

    // Round once, to as many bits as the double has at this magnitude: 53 for normal
    // numbers, fewer below 2^-1022 where the spacing is fixed at 2^-1074.
    // 2^(binade-1) <= |q| < 2^binade
    long binade = static_cast<long>(mpz_sizeinbase(q.get_num_mpz_t(), 2)) -
                  static_cast<long>(mpz_sizeinbase(q.get_den_mpz_t(), 2)) + 1;
    mpz_class scaledDen = q.get_den();
    mpz_class absNum = abs(q.get_num());
    if (binade - 1 >= 0)
        mpz_mul_2exp(scaledDen.get_mpz_t(), scaledDen.get_mpz_t(), binade - 1);
    else
        mpz_mul_2exp(absNum.get_mpz_t(), absNum.get_mpz_t(), 1 - binade);
    if (absNum < scaledDen)
        --binade;
    const long bits = std::min<long>(DBL_MANT_DIG, binade + 1074);
    if (bits < 1) { // below 2^-1075 or so: zero or the smallest subnormal
        mpq_class half(1);
        mpz_mul_2exp(half.get_den_mpz_t(), half.get_den_mpz_t(), 1075);
        const double tiny = cmp(abs(q), half) > 0 ? std::ldexp(1.0, -1074) : 0.0;
        return value.sign() < 0 ? -tiny : tiny;
    }
    mpfr_t x;
    mpfr_init2(x, bits);
    mpfr_set_q(x, q.get_mpq_t(), MPFR_RNDN);
    const double result = mpfr_get_d(x, MPFR_RNDN);
    mpfr_clear(x);
    return result;
}

} // namespace velmorix
