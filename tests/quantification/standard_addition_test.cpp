// Standard addition against the textbook formulas worked out with NumPy and SciPy:
// np.polyfit of response on added concentration, x_E = a / b, s_xE = s(y/x) / b
// sqrt(1/n + ybar^2 / (b^2 Sxx)), 95 % with scipy.stats.t.ppf(0.975, n - 2). The sample is
// at 3 mg/L in a matrix that halves the response (0.05 per mg/L instead of 0.1): a curve of
// external standards would read it at half; its own line gives it back.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "quantification/standard_addition.h"

namespace {

using namespace quantification;

void ExpectRelative(std::optional<double> actual, double expected, const char* what) {
    ASSERT_TRUE(actual) << what;
    EXPECT_NEAR(*actual, expected, std::fabs(expected) * 1e-9) << what;
}

TEST(StandardAddition, ThreeAdditionsSingleAndDuplicate) {
    const struct {
        std::vector<CalibrationPoint> points;
        double x, se, low, high;
    } cases[] = {
        {{{0, 0.151}, {2, 0.248}, {4, 0.352}, {6, 0.449}},
         3.0120240480961935,
         0.0636265006281288,
         2.738261311473874,
         3.285786784718513},
        {{{0, 0.151},
          {0, 0.149},
          {2, 0.248},
          {2, 0.252},
          {4, 0.352},
          {4, 0.349},
          {6, 0.449},
          {6, 0.452}},
         2.993013972055892,
         0.036018122491225525,
         2.9048808013608824,
         3.081147142750902},
    };
    for (const auto& c : cases) {
        const StandardAdditionResult r = StandardAddition(c.points);
        ASSERT_TRUE(r.fit.valid) << r.reason;
        ExpectRelative(r.concentration, c.x, "x_E");
        ExpectRelative(r.standardError, c.se, "s_xE");
        ExpectRelative(r.low, c.low, "low");
        ExpectRelative(r.high, c.high, "high");
    }
}

TEST(StandardAddition, NoAdditionsNoConcentration) {
    const std::vector<CalibrationPoint> alone{{0, 0.15}, {0, 0.151}};
    const StandardAdditionResult r = StandardAddition(alone);
    EXPECT_FALSE(r.concentration.has_value());
    EXPECT_EQ(r.reason, "the standards have fewer than two distinct concentrations");
    // One addition: a line, but nothing to estimate its scatter with.
    const std::vector<CalibrationPoint> one{{0, 0.15}, {2, 0.25}};
    const StandardAdditionResult exact = StandardAddition(one);
    ExpectRelative(exact.concentration, 3.0, "x_E");
    EXPECT_FALSE(exact.standardError.has_value());
}

} // namespace
