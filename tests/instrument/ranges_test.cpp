/*
 * Checks the arithmetic and naming behind instrument ranges: volts to 16-bit converter codes and
 * back, the choice of a range for a value, and the text shown for it. The tests work mostly from
 * tables of inputs and expected results and share no state, so they can run in any order.
 */
#include "instrument/ranges.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct CodeCase {
    double volts;
    double fullScale;
    std::uint16_t code;
};

TEST(ConverterCodes, VoltsGiveOffsetBinaryCodesAndSaturate) {
    // Zero volts sits at 32768 and a code is the nearest step: 0.1 V on 1 V is 3276.8 steps,
    // giving 36045. Positive full scale would be 65536, which does not fit 16 bits, so it
    // saturates at 65535.
    const CodeCase cases[] = {
        {0.0, 2.0, 32768}, {-2.0, 2.0, 0},    {1.0, 2.0, 49152},  {-1.0, 2.0, 16384},
        {2.0, 2.0, 65535}, {3.0, 2.0, 65535}, {-7.0, 2.0, 0},     {0.1, 1.0, 36045},
        {-0.5, 0.5, 0},    {2.5, 5.0, 49152}, {1e-5, 2.0, 32768}, {6.2e-5, 2.0, 32769},
    };
    for (const CodeCase& c : cases)
        EXPECT_EQ(ranges::VoltsToCode(c.volts, c.fullScale), c.code)
            << c.volts << " V on " << c.fullScale;
}

TEST(ConverterCodes, RoundTripIsWithinHalfAStep) {
    for (double fullScale : {0.5, 1.0, 2.0, 5.0}) {
        const double step = fullScale / 32768.0;
        // Below the top code (one step under +F) the round trip is exact to half a step.
        for (int i = 0; i < 74; ++i) {
            // Steps of 1/37 of full scale fall between codes and so exercise the rounding. The
            // last, i = 73, is 36/37 of full scale; i = 74 would saturate and miss by a whole
            // step.
            const double volts = -fullScale + i * fullScale / 37.0;
            const double back =
                ranges::CodeToVolts(ranges::VoltsToCode(volts, fullScale), fullScale);
            EXPECT_NEAR(back, volts, step / 2 + 1e-15) << volts << " V on " << fullScale;
        }
        // Every code maps back to itself.
        for (int code : {0, 1, 32767, 32768, 32769, 65534, 65535})
            EXPECT_EQ(ranges::VoltsToCode(ranges::CodeToVolts(code, fullScale), fullScale), code);
    }
}

TEST(ConverterCodes, MeanCodeIsNotRounded) {
    // A mean of several readings can be fractional; cutting 32768.5 to an integer would lose this
    // half step.
    EXPECT_DOUBLE_EQ(ranges::CodeToVolts(32768.5, 2.0), 0.5 * 2.0 / 32768.0);
}

TEST(RangeChoice, SmallestCoveringRange) {
    const std::vector<double> limits{0.5, 1.0, 2.0, 5.0};
    // The sign is ignored, a value equal to a limit stays in that range, and one beyond the last
    // limit gets the last index.
    const struct {
        double value;
        std::size_t index;
    } cases[] = {{0.0, 0},  {0.11, 0}, {0.5, 0}, {-0.5, 0}, {0.51, 1}, {1.0, 1},
                 {-1.5, 2}, {2.0, 2},  {2.2, 3}, {5.0, 3},  {9.0, 3}};
    for (const auto& c : cases)
        EXPECT_EQ(ranges::SmallestCovering(limits, c.value), c.index) << c.value;
}

TEST(RangeChoice, ExactDecadeIsCoveredDespiteRounding) {
    const std::vector<double> factors{1e-9, 1e-8, 1e-7, 1e-6, 1e-5};
    // The product may differ from 1e-6 in its last bits, yet must not move up to index 4. One part
    // in ten million above, as in the next check, does.
    EXPECT_EQ(ranges::SmallestCovering(factors, 0.1 * 1e-5), 3u);
    EXPECT_EQ(ranges::SmallestCovering(factors, 1.0000001e-6), 4u);
}

TEST(RangeNames, PrefixedValues) {
    const struct {
        double value;
        const char* unit;
        const char* text;
    } cases[] = {{0.5, "V", "500 mV"},     {1.0, "V", "1 V"},        {5.0, "V", "5 V"},
                 {1e-9, "A/V", "1 nA/V"},  {1e-8, "A/V", "10 nA/V"}, {1e-7, "A/V", "100 nA/V"},
                 {1e-2, "A/V", "10 mA/V"}, {2.0e6, "ohm", "2 Mohm"}, {0.0, "V", "0 V"}};
    for (const auto& c : cases)
        EXPECT_EQ(ranges::WithPrefix(c.value, c.unit), c.text);
}

// The USB potentiostat names its ranges in microamperes; a chemist reads milliamperes.
TEST(RangeNames, DeviceNamesReadAsAPersonWritesThem) {
    // Only microampere values from 1000 up change unit, keeping the device's name in brackets;
    // names of unrecognised form pass through unchanged.
    const struct {
        const char *device, *readable;
    } cases[] = {
        {"24000uA", "24 mA (24000uA)"},
        {"12000uA", "12 mA (12000uA)"},
        {"1000uA", "1 mA (1000uA)"},
        {"100uA", "100 uA"},
        {"1uA", "1 uA"},
        {"60nA", "60 nA"},
        {"10V", "10 V"},
        {"500mV", "500 mV"},
        {"1 uA/V", "1 uA/V"},
        {"auto", "auto"},
        {"+-10V", "+-10V"},
        {"10", "10"},
        {"5uF", "5uF"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ranges::ReadableRangeName(c.device), c.readable) << c.device;
}

} // namespace
