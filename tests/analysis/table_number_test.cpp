// Table numbers far beyond and far below their 12 significant digits, where the digits the
// column shows are padding zeros, a carry out of the first digit, or nothing at all.
#include <gtest/gtest.h>

#include "analysis/peak_analysis.h"

namespace {

TEST(FormatTableNumber, DigitsBeyondAndBelowTheTwelveSignificant) {
    struct Case {
        double value;
        int decimals;
        const char* text;
    };
    const Case cases[] = {
        {1e20, 2, "100000000000000000000.00"},     // zeros after the 12 digits, then the point
        {123456789012345, 1, "123456789012000.0"}, // digits past the 12th are dropped
        {999999999999.5, 0, "1000000000000"},      // rounding carries into a new first digit
        {0.99999999999951, 2, "1.00"},
        {5e-5, 4, "0.0001"}, // the only digit kept is the carry
        {-5e-5, 4, "-0.0001"},
        {4.99e-5, 4, "0.0000"},
        {1e-9, 0, "0"}, // no digit reaches the units
        {-1e-9, 0, "-0"},
        {7.5, -2, "8"}, // fewer than no decimals count as none
    };
    for (const auto& c : cases)
        EXPECT_EQ(analysis::FormatTableNumber(c.value, c.decimals), c.text)
            << c.value << " with " << c.decimals;
}

} // namespace
