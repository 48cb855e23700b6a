// ShortestDecimal against the way it was first written, kept here as the reference: every
// count of digits from 1 to 17 tried in turn, each read back as the program reads. The quick
// form must give the same text, byte for byte, for every kind of stored value.
#include "core/real6.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <string>

namespace {

std::string ReferenceShortestDecimal(Real6 value) {
    const double exact = value.value();
    char text[32];
    for (int digits = 1; digits <= 17; ++digits) {
        const auto written =
            std::to_chars(text, text + sizeof text, exact, std::chars_format::general, digits);
        double back = 0;
        std::from_chars(text, written.ptr, back);
        if (const auto r = Real6::fromDouble(back); r && *r == value) {
            const auto shortest = std::to_chars(text, text + sizeof text, back);
            return std::string(text, shortest.ptr);
        }
    }
    const auto written = std::to_chars(text, text + sizeof text, exact);
    return std::string(text, written.ptr);
}

Real6 FromBytes(std::uint64_t bits) {
    std::uint8_t b[6];
    for (auto& x : b) {
        x = static_cast<std::uint8_t>(bits);
        bits >>= 8;
    }
    return Real6::fromBytes(b);
}

TEST(ShortestDecimalAgainstReference, SameTextForEveryKindOfStoredValue) {
    std::mt19937_64 rng(31);
    std::uniform_int_distribution<int> digitCount(1, 15), exponent(-30, 30);
    std::uniform_int_distribution<std::uint64_t> mantissa(0, 999999999999999ULL);
    const struct {
        const char* what;
        int count;
        std::function<Real6()> make;
    } kinds[] = {
        // Any bytes at all: every exponent, every fraction bit.
        {"random bytes", 1000000, [&] { return FromBytes(rng()); }},
        // What people type and runs record: a few significant digits at any scale.
        {"typed decimals", 300000,
         [&] {
             const int digits = digitCount(rng);
             const double m = static_cast<double>(
                 mantissa(rng) % static_cast<std::uint64_t>(std::pow(10.0, digits)));
             const double v = (rng() & 1 ? -m : m) * std::pow(10.0, exponent(rng) - digits);
             return Real6::saturated(v);
         }},
        // A run's clock: k periods of 0.055 s, 0.1 s and 0.2 s.
        {"sampling times", 60000,
         [&] {
             static int k = 0;
             static const double periods[] = {0.055, 0.1, 0.2};
             ++k;
             return Real6::of(periods[k % 3] * (k / 3));
         }},
        // Powers of two (the grid is half as fine below them) and their neighbours, and the
        // range's ends.
        {"powers of two and ends", 256 * 3,
         [&] {
             static int n = 0;
             const int e = n / 3, side = n % 3;
             ++n;
             const std::uint64_t fraction = side == 0 ? 0 : side == 1 ? 1 : 0x7FFFFFFFFFULL;
             return FromBytes(static_cast<std::uint64_t>(std::max(e, 1)) | (fraction << 8));
         }},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.what);
        for (int i = 0; i < kind.count; ++i) {
            const Real6 r = kind.make();
            ASSERT_EQ(ShortestDecimal(r), ReferenceShortestDecimal(r))
                << r.value() << " (bytes " << i << ")";
        }
    }
}

} // namespace
