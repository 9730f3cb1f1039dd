// SPDX-License-Identifier: MIT
#include "solver/quadratic_surd.h"

#include "solver/exact_decimal.h"

#include <mpfr.h>

#include <cassert>
#include <utility>

namespace velmorix {
namespace {

// ⌊√w⌋ and whether √w is a whole number.
std::pair<mpz_class, bool> floorSqrt(const mpz_class& w) {
    mpz_class root, rest;
    mpz_sqrtrem(root.get_mpz_t(), rest.get_mpz_t(), w.get_mpz_t());
    return {root, rest == 0};
}

// An MPFR number that frees itself.
class Float {
public:
    explicit Float(mpfr_prec_t precision) { mpfr_init2(x_, precision); }
    ~Float() { mpfr_clear(x_); }
    Float(const Float&) = delete;
    Float& operator=(const Float&) = delete;
    mpfr_ptr get() { return x_; }

private:
    mpfr_t x_;
};

} // namespace

QuadraticSurd::QuadraticSurd(mpz_class u, int s, mpz_class w, mpz_class v, long e)
    : u_(std::move(u)), s_(s < 0 ? -1 : 1), w_(std::move(w)), v_(std::move(v)), e_(e) {
    assert(w_ >= 0 && v_ != 0);
    if (v_ < 0) {
        u_ = -u_;
        s_ = -s_;
        v_ = -v_;
    }
}

int QuadraticSurd::sign() const {
    // The sign of u + s·√w: where u and s·√w pull apart, the larger of u² and w wins.
    const int su = sgn(u_);
    if (w_ == 0)
        return su;
    if (su == 0 || su == s_)
        return s_;
    const int c = cmp(u_ * u_, w_);
    return c == 0 ? 0 : (c > 0 ? su : s_);
}

QuadraticSurd QuadraticSurd::negated() const {
    return {-u_, -s_, w_, v_, e_};
}

mpz_class QuadraticSurd::floorScaled(long scale, bool half) const {
    const long m = e_ + scale;
    mpz_class u = u_, w = w_, v = v_;
    if (m >= 0) {
        const mpz_class p = powerOfTen(static_cast<unsigned long>(m));
        u *= p;
        w *= p * p;
    } else {
        v *= powerOfTen(static_cast<unsigned long>(-m));
    }
    if (half) { // (u + s√w)/v + 1/2 = (2u + v + s√(4w)) / 2v
        u = 2 * u + v;
        w *= 4;
        v *= 2;
    }
    // ⌊(u + s√w)/v⌋ = ⌊⌊u + s√w⌋ / v⌋ for v > 0, and ⌊u − √w⌋ = u − ⌈√w⌉.
    auto [root, exact] = floorSqrt(w);
    mpz_class numerator = u + root;
    if (s_ < 0)
        numerator = u - root - (exact ? 0 : 1);
    mpz_class quotient;
    mpz_fdiv_q(quotient.get_mpz_t(), numerator.get_mpz_t(), v.get_mpz_t());
    return quotient;
}

long QuadraticSurd::estimatedLeadingExponent() const {
    // 64 bits are plenty to be within one decade; where u and s·√w nearly cancel,
    // the conjugate form (u² − w) / (u − s·√w) keeps the estimate accurate.
    Float num(64), den(64), t(64);
    mpfr_set_z(den.get(), v_.get_mpz_t(), MPFR_RNDN);
    mpfr_set_z(t.get(), w_.get_mpz_t(), MPFR_RNDN);
    mpfr_sqrt(t.get(), t.get(), MPFR_RNDN);
    const bool cancels = w_ != 0 && sgn(u_) == -s_;
    if (cancels) {
        const mpz_class difference = u_ * u_ - w_;
        mpfr_set_z(num.get(), u_.get_mpz_t(), MPFR_RNDN);
        (s_ > 0 ? mpfr_sub : mpfr_add)(den.get(), num.get(), t.get(), MPFR_RNDN);
        mpfr_mul_z(den.get(), den.get(), v_.get_mpz_t(), MPFR_RNDN);
        mpfr_set_z(num.get(), difference.get_mpz_t(), MPFR_RNDN);
    } else {
        mpfr_set_z(num.get(), u_.get_mpz_t(), MPFR_RNDN);
        (s_ > 0 ? mpfr_add : mpfr_sub)(num.get(), num.get(), t.get(), MPFR_RNDN);
    }
    mpfr_div(num.get(), num.get(), den.get(), MPFR_RNDN);
    mpfr_abs(num.get(), num.get(), MPFR_RNDN);
    mpfr_log10(num.get(), num.get(), MPFR_RNDN);
    return mpfr_get_si(num.get(), MPFR_RNDD) + e_;
}

RoundedDecimal QuadraticSurd::round(int significantDigits) const {
    const int sign = this->sign();
    if (sign == 0)
        return {false, "0", 0};
    const QuadraticSurd magnitude = sign < 0 ? negated() : *this;

    // Find k with 10^k ≤ |x| < 10^(k+1), then N = round(|x| · 10^(digits−1−k)).
    const mpz_class lowest = powerOfTen(static_cast<unsigned long>(significantDigits - 1));
    const mpz_class highest = lowest * 10;
    long k = magnitude.estimatedLeadingExponent();
    for (;;) {
        const mpz_class f = magnitude.floorScaled(significantDigits - 1 - k, false);
        if (f >= highest)
            ++k;
        else if (f < lowest)
            --k;
        else
            break;
    }
    mpz_class n = magnitude.floorScaled(significantDigits - 1 - k, true);
    if (n == highest) { // 9.99…95 and up round to the next power of ten
        n = lowest;
        ++k;
    }
    std::string digits = n.get_str();
    digits.erase(digits.find_last_not_of('0') + 1);
    return {sign < 0, digits, k};
}

} // namespace velmorix
