// The integer formatter of the export against the printf formatter it replaced: the same
// text for every kind of double (random bit patterns over the whole range, values of the
// sizes a run has, exact halves and their neighbours, the edges of the integer paths) and
// every number of decimals.
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <random>
#include <vector>

#include "datafile/fixed_format.h"
#include "printf_fixed_format.h"

namespace {

// Counts and reports the first few differences rather than stopping at one.
class Comparison {
public:
    void check(double value, int decimals, int width) {
        const std::string now = FormatFixed(value, decimals, width);
        const std::string before = PrintfFormatFixed(value, decimals, width);
        if (now == before)
            return;
        if (++differences_ <= 10)
            ADD_FAILURE() << std::hexfloat << value << std::defaultfloat << " (" << value
                          << ") with " << decimals << " decimals, width " << width << ": '" << now
                          << "', was '" << before << "'";
    }
    // The value with every number of decimals, and its neighbours and negation.
    void around(double value) {
        for (int d = 0; d <= 20; ++d)
            for (double v : {value, std::nextafter(value, 0.0), std::nextafter(value, INFINITY)}) {
                check(v, d, 0);
                check(-v, d, 9);
            }
    }
    int differences() const { return differences_; }

private:
    int differences_ = 0;
};

TEST(FixedFormatComparison, EdgeCases) {
    Comparison c;
    const double edges[] = {0.0,
                            -0.0,
                            DBL_MIN,
                            DBL_TRUE_MIN,
                            DBL_MAX,
                            DBL_EPSILON,
                            1.0,
                            0.5,
                            0.25,
                            0.125,
                            0.35,
                            2.5,
                            9.96,
                            999.95,
                            99.995,
                            12345.67,
                            1e-7 / 1e-6,
                            0.05,
                            0.005,
                            5e-21,
                            4.9e-21,
                            0x1p52,
                            0x1p53,
                            0x1p64,
                            0x1p100,
                            0x1p127,
                            0x1p128,
                            3.4e38,
                            1e300,
                            1.5e20,
                            1e21,
                            1e22,
                            1e23,
                            std::ldexp(1.0, -80),
                            std::ldexp(1.0, -100),
                            std::ldexp(1.0, -102),
                            std::ldexp(1.0, -1070)};
    for (double v : edges)
        c.around(v);
    // Non-finite values and decimals outside 0..20.
    for (double v : {double{NAN}, double{INFINITY}, -double{INFINITY}, 1.25, -7.5})
        for (int d : {-3, -1, 0, 20, 21, 40})
            for (int w : {0, 3, 12})
                c.check(v, d, w);
    // Every exact half k/2 / 10^d that a double holds: with d decimals, 10^-d x (k + 1/2).
    for (int d = 0; d <= 6; ++d)
        for (int k = 0; k < 2000; ++k)
            c.around((k + 0.5) / std::pow(10.0, d));
    // Binary fractions are exact halves on some grid: j / 2^n.
    for (int n = 1; n <= 30; ++n)
        for (int j = 1; j < 64; j += 2)
            c.around(std::ldexp(j, -n));
    EXPECT_EQ(c.differences(), 0);
}

TEST(FixedFormatComparison, AMillionRandomValues) {
    std::mt19937_64 rng(20);
    std::uniform_int_distribution<int> decimals(0, 20), widths(0, 12), kinds(0, 3);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::uniform_int_distribution<int> scale(-12, 6), grid(0, 8);
    Comparison c;
    for (int i = 0; i < 1'000'000; ++i) {
        double v = 0;
        switch (kinds(rng)) {
        case 0: // any bit pattern
            v = std::bit_cast<double>(rng());
            break;
        case 1: // the sizes of times and currents in their units, and in base units
            v = unit(rng) * std::pow(10.0, scale(rng));
            break;
        case 2: { // halves of a decimal grid and values near them
            const int d = grid(rng);
            v = (std::floor(unit(rng) * 1e6) + 0.5) / std::pow(10.0, d);
            break;
        }
        default: // what a Real6 divided by a unit factor gives
            v = std::ldexp(std::floor(unit(rng) * 0x1p39), -39 + scale(rng)) / 1e-6;
            break;
        }
        c.check(v, decimals(rng), widths(rng));
    }
    EXPECT_EQ(c.differences(), 0);
}

} // namespace
