#include "core/real6.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>

namespace {
constexpr double twoTo39 = 549755813888.0; // 2^39
}

std::optional<Real6> Real6::fromDouble(double value) {
    Real6 r;
    if (value == 0.0)
        return r;
    if (!std::isfinite(value))
        return std::nullopt;

    const bool negative = value < 0;
    int exponent2 = 0;
    // value = m x 2^exponent2 with 0.5 <= |m| < 1, so value = (2m) x 2^(exponent2 - 1).
    const double m = std::frexp(std::fabs(value), &exponent2);
    int exponent = exponent2 - 1 + exponentBias;
    double fraction = std::nearbyint((2.0 * m - 1.0) * twoTo39); // ties to even
    if (fraction >= twoTo39) {
        fraction = 0;
        ++exponent;
    }
    if (exponent > 255)
        return std::nullopt;
    if (exponent < 1) {
        // Below the smallest normal value: nearest of zero and 2^-128.
        if (std::fabs(value) < std::ldexp(1.0, -129))
            return r;
        exponent = 1;
        fraction = 0;
    }
    auto bits = static_cast<std::uint64_t>(fraction);
    r.bytes_[0] = static_cast<std::uint8_t>(exponent);
    for (int i = 1; i <= 5; ++i) {
        r.bytes_[i] = static_cast<std::uint8_t>(bits & 0xFF);
        bits >>= 8;
    }
    if (negative)
        r.bytes_[5] |= 0x80;
    return r;
}

Real6 Real6::of(double value) {
    auto r = fromDouble(value);
    if (!r)
        throw std::range_error("value outside the range of the 6-byte real");
    return *r;
}

Real6 Real6::saturated(double value) {
    if (std::isnan(value))
        return Real6();
    if (const auto r = fromDouble(value))
        return *r;
    return *fromDouble(std::copysign(maxValue(), value));
}

Real6 Real6::fromBytes(const std::uint8_t* bytes) {
    Real6 r;
    for (int i = 0; i < size; ++i)
        r.bytes_[i] = bytes[i];
    return r;
}

void Real6::toBytes(std::uint8_t* out) const {
    for (int i = 0; i < size; ++i)
        out[i] = bytes_[i];
}

double Real6::value() const {
    if (isZero())
        return 0.0;
    std::uint64_t fraction = bytes_[5] & 0x7F;
    for (int i = 4; i >= 1; --i)
        fraction = (fraction << 8) | bytes_[i];
    // Every Real6 is a normal double: its exponent (-128..126) re-biased for the double,
    // its 39 fraction bits at the top of the double's 52, its sign as the double's sign.
    // Built directly, since the graph decodes two reals per point on every paint.
    const std::uint64_t sign = static_cast<std::uint64_t>(bytes_[5] & 0x80) << 56;
    const std::uint64_t exponent = static_cast<std::uint64_t>(bytes_[0] - exponentBias + 1023)
                                   << 52;
    return std::bit_cast<double>(sign | exponent | (fraction << (52 - fractionBits)));
}

double Real6::maxValue() {
    return std::ldexp(2.0 - std::ldexp(1.0, -fractionBits), 255 - exponentBias);
}

double Real6::minPositive() {
    return std::ldexp(1.0, 1 - exponentBias);
}

namespace {

// Whether `digits` significant digits of the stored value read back to it, the reading as
// the program reads: nearest double, then nearest Real6. Gives the text in the double's own
// shortest form ("100", not "1e+02") when they do.
std::optional<std::string> ReadsBack(Real6 value, double exact, int digits) {
    char text[32];
    const auto written =
        std::to_chars(text, text + sizeof text, exact, std::chars_format::general, digits);
    double back = 0;
    std::from_chars(text, written.ptr, back);
    const auto r = Real6::fromDouble(back);
    if (!r || !(*r == value))
        return std::nullopt;
    const auto shortest = std::to_chars(text, text + sizeof text, back);
    return std::string(text, shortest.ptr);
}

} // namespace

std::string ShortestDecimal(Real6 value) {
    const double exact = value.value();
    if (value.isZero())
        return "0";
    // The fewest digits whose nearest rounding lies within half a step of the 6-byte grid
    // around the value. The double's own shortest digits (one conversion) tell, for each
    // count of digits, how far its rounding lies, to within 1e-16 of the value: far more
    // exact than the grid's step (2^-40 of it). So only a count whose rounding lies within
    // 1 % of the half step's edge is tried by a conversion; the first that clearly lies
    // inside is confirmed by one, and every count before it clearly lies outside.
    const std::uint8_t exponentByte = value.bytes()[0];
    char shortest[32];
    const auto end =
        std::to_chars(shortest, shortest + sizeof shortest, exact, std::chars_format::scientific);
    // "-d.ddde-07": the digits and the decimal exponent of the first one.
    const char* p = shortest + (exact < 0 ? 1 : 0);
    int digits[17];
    int count = 0;
    for (; p < end.ptr && *p != 'e'; ++p)
        if (*p != '.')
            digits[count++] = *p - '0';
    int decimalExponent = 0;
    std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), end.ptr, decimalExponent);
    int binaryExponent = 0;
    std::frexp(std::fabs(exact), &binaryExponent);
    // Half the grid's step at the value (below a power of two the step is half as wide: the
    // wider bound is the one that proves a rounding outside).
    const double halfStep = std::ldexp(1.0, binaryExponent - 2 - Real6::fractionBits);
    // At the ends of the range the grid has no neighbour on one side: every count is tried.
    const bool atAnEnd = exponentByte <= 1 || exponentByte == 255;
    double unit = std::pow(10.0, decimalExponent); // of the d-th digit
    for (int d = 1; d <= 17; ++d, unit /= 10.0) {
        if (!atAnEnd && d < count) {
            // The digits after the d-th as a fraction of a unit in the d-th place.
            double tail = 0;
            for (int i = count - 1; i >= d; --i)
                tail = (tail + digits[i]) / 10.0;
            const double off = std::min(tail, 1.0 - tail) * unit;
            if (off > 1.01 * halfStep)
                continue; // clearly outside
        }
        if (auto text = ReadsBack(value, exact, d))
            return *text;
    }
    // 17 digits give the double itself, which is the Real6 exactly; not reached.
    const auto written = std::to_chars(shortest, shortest + sizeof shortest, exact);
    return std::string(shortest, written.ptr);
}
