#include "core/real6.h"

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

std::string ShortestDecimal(Real6 value) {
    const double exact = value.value();
    char text[32];
    for (int digits = 1; digits <= 17; ++digits) {
        const auto written =
            std::to_chars(text, text + sizeof text, exact, std::chars_format::general, digits);
        double back = 0;
        std::from_chars(text, written.ptr, back);
        if (const auto r = Real6::fromDouble(back); r && *r == value) {
            // The double of those digits in its own shortest form: "100", not "1e+02".
            const auto shortest = std::to_chars(text, text + sizeof text, back);
            return std::string(text, shortest.ptr);
        }
    }
    // 17 digits give the double itself, which is the Real6 exactly; not reached.
    const auto written = std::to_chars(text, text + sizeof text, exact);
    return std::string(text, written.ptr);
}
