/*
 * Checks the conversion between doubles and the 6-byte real in both directions: fixed encodings
 * first, then random values, then the limits of the range and zero. Random input comes either from
 * stored bytes or from doubles in a range, with fixed seeds so that a failure can be repeated. The
 * last tests take stored values through decimal text and back.
 */
#include "core/number_text.h"
#include "core/real6.h"

#include <cmath>
#include <gtest/gtest.h>
#include <random>

namespace {

std::array<std::uint8_t, 6> bytesOf(double v) {
    return Real6::of(v).bytes();
}

TEST(Real6, KnownEncodings) {
    struct Case {
        double value;
        std::array<std::uint8_t, 6> bytes;
    };
    // Byte 0 is the exponent plus 0x81, the top bit of the last byte the sign, and the rest the
    // fraction, lowest byte first. 100 is 1.5625 x 2^6: 0x81 + 6 gives 0x87, and 0.5625 x 128
    // gives 0x48.
    const Case cases[] = {
        {1.0, {0x81, 0, 0, 0, 0, 0}},
        {0.1, {0x7D, 0xCD, 0xCC, 0xCC, 0xCC, 0x4C}},
        {0.0, {0, 0, 0, 0, 0, 0}},
        {-1.0, {0x81, 0, 0, 0, 0, 0x80}},
        {2.0, {0x82, 0, 0, 0, 0, 0}},
        {1.5, {0x81, 0, 0, 0, 0, 0x40}},
        {1e-6, {0x6D, 0xAF, 0x05, 0xBD, 0x37, 0x06}},
        {100.0, {0x87, 0, 0, 0, 0, 0x48}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(bytesOf(c.value), c.bytes) << c.value;
        EXPECT_EQ(Real6::fromBytes(c.bytes.data()).value(), Real6::of(c.value).value());
    }
}

// A stored value of random bytes (never zero), so values that need every bit are met.
Real6 RandomStoredValue(std::mt19937_64& rng) {
    std::uint8_t b[6];
    for (auto& x : b)
        x = static_cast<std::uint8_t>(rng());
    // With byte 0 at zero the value would be 0 whatever the other bytes hold, and they would not
    // come back from the conversion.
    if (b[0] == 0)
        b[0] = 1;
    return Real6::fromBytes(b);
}

TEST(Real6, EveryStoredValueReadsBackTheSame) {
    std::mt19937_64 rng(7);
    for (int i = 0; i < 100000; ++i) {
        const Real6 r = RandomStoredValue(rng);
        const auto back = Real6::fromDouble(r.value());
        ASSERT_TRUE(back.has_value());
        ASSERT_EQ(back->bytes(), r.bytes());
    }
}

TEST(Real6, NearestValueOnConversion) {
    std::mt19937_64 rng(11);
    std::uniform_real_distribution<double> dist(-1e6, 1e6);
    for (int i = 0; i < 20000; ++i) {
        const double d = dist(rng);
        const Real6 r = Real6::of(d);
        // The error is at most half a unit in the last place of the 39-bit fraction.
        int e = 0;
        std::frexp(d, &e);
        // frexp gives a mantissa from 0.5 up to 1, so the leading bit is worth 2^(e-1); for 1.0, e
        // is 1 and the bound 2^-40.
        const double halfUlp = std::ldexp(1.0, e - 1 - 39 - 1);
        ASSERT_LE(std::fabs(r.value() - d), halfUlp) << d;
    }
}

TEST(Real6, LimitsAreReportedNotWrapped) {
    EXPECT_FALSE(Real6::fromDouble(1e39).has_value());
    EXPECT_FALSE(Real6::fromDouble(-1e39).has_value());
    EXPECT_FALSE(Real6::fromDouble(std::nan("")).has_value());
    EXPECT_FALSE(Real6::fromDouble(INFINITY).has_value());
    EXPECT_THROW(Real6::of(1e300), std::range_error);
    ASSERT_TRUE(Real6::fromDouble(Real6::maxValue()).has_value());
    EXPECT_EQ(Real6::fromDouble(Real6::maxValue())->value(), Real6::maxValue());
    EXPECT_EQ(Real6::of(Real6::minPositive()).value(), Real6::minPositive());
    // Too small is no failure here, unlike too large: the value becomes zero.
    EXPECT_TRUE(Real6::of(1e-45).isZero());
}

TEST(Real6, ZeroIsAnyExponentZero) {
    const std::uint8_t odd[6] = {0, 1, 2, 3, 4, 0x85};
    const Real6 r = Real6::fromBytes(odd);
    EXPECT_TRUE(r.isZero());
    EXPECT_FALSE(r.isNegative());
    EXPECT_EQ(r.value(), 0.0);
    EXPECT_EQ(r, Real6());
}

} // namespace

namespace {

TEST(Real6ShortestDecimal, GivesTheTypedNumberBackForStoredValues) {
    const struct {
        double typed;
        const char* text;
    } cases[] = {
        {0.1, "0.1"},   {1.0, "1"},     {0.0, "0"},          {-1e-6, "-1e-06"},
        {100.0, "100"}, {0.05, "0.05"}, {1.5e-7, "1.5e-07"}, {123456.789, "123456.789"},
        {-2.5, "-2.5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShortestDecimal(Real6::of(c.typed)), c.text) << c.typed;
}

TEST(Real6ShortestDecimal, EveryStoredValueReadsBackToItsOwnBytes) {
    std::mt19937_64 rng(23);
    for (int i = 0; i < 100000; ++i) {
        const Real6 r = RandomStoredValue(rng);
        const std::string text = ShortestDecimal(r);
        ASSERT_LE(text.size(), 24u) << text;
        // Unreadable text becomes a NaN, which fromDouble refuses, so the next assertion reports
        // it.
        const auto back = Real6::fromDouble(ReadPointNumber(text).value_or(std::nan("")));
        ASSERT_TRUE(back.has_value()) << text;
        ASSERT_EQ(back->bytes(), r.bytes()) << text;
    }
}

} // namespace
