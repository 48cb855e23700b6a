#include "core/fixed_point.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

// The grid step alone, on digits handed over as the two formatters hand them: the twelve
// significant digits of a value shown in an axis unit, or the exact expansion with a leading
// zero for a magnitude below one.
TEST(FixedPoint, DigitsRoundedOntoTheGrid) {
    struct Case {
        const char* digits;
        int exponent;
        int decimals;
        const char* text;
    };
    const Case cases[] = {
        {"125000000000", -1, 2, "0.13"}, // 0.125: the half goes away from zero
        {"124999999999", -1, 2, "0.12"},
        {"0349999", 0, 1, "0.3"}, // 0.349999 with its leading zero
        {"0350000", 0, 1, "0.4"},
        {"996", 0, 1, "10.0"}, // 9.96: the carry adds a digit
        {"999950", 2, 1, "1000.0"},
        {"0012", 3, 0, "12"},  // leading zeros are not shown
        {"", 0, 3, "0.000"},   // nothing left
        {"4", -5, 3, "0.000"}, // far below half the last place
        {"5", -4, 3, "0.001"}, // exactly half of it
        {"25", 0, 0, "3"},
        {"1", 20, 0, "100000000000000000000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RoundedFixedPoint(c.digits, c.exponent, c.decimals), c.text)
            << c.digits << " e" << c.exponent << " to " << c.decimals;
}

TEST(FixedPoint, ValuesThatAreNotNumbers) {
    EXPECT_EQ(NonFiniteText(std::nan("")), "nan");
    EXPECT_EQ(NonFiniteText(std::numeric_limits<double>::infinity()), "inf");
    EXPECT_EQ(NonFiniteText(-std::numeric_limits<double>::infinity()), "-inf");
}

} // namespace
