// The peak table for small synthetic traces, whole text against the text worked out by hand.
#include <gtest/gtest.h>

#include "trace_fixture.h"

namespace {

using namespace fixture;
using analysis::calculatedMethod;
using analysis::maximumValueMethod;

struct TableCase {
    const char* name;
    std::vector<double> currents; // one second apart, in units of `scale`
    double scale;
    AxisRange currentAxis;
    std::uint16_t method;
    double width;
    double shift; // amperes
    std::string expected;
};

const std::string uA = Header("s", "uA", "uC");
const std::string amps = Header("s", "A", "C");

const TableCase cases[] = {
    // 12 % of 1 uA starts a peak, 8 % ends it: 0.119 does not start one, 0.121 does, 0.081
    // keeps it open and 0.079 closes it; the 0.119 after it starts nothing.
    {"ThresholdsAt12And8PercentOfAxisEnd",
     {0, 0.119, 0, 0.121, 0.5, 0.081, 0.3, 0.079, 0.119, 0.001},
     1e-6,
     CurrentAxis1uA(),
     maximumValueMethod,
     10,
     0,
     uA + "1\t4.0\t0.500\t1.260\r\n"},
    // The shift is added before the comparisons: 0.06 + 0.05 stays below 0.12.
    {"ShiftCountsInThresholdsHeightAndArea",
     {0, 0.06, 0.3, 0.04, 0},
     1e-6,
     CurrentAxis1uA(),
     maximumValueMethod,
     10,
     0.05e-6,
     uA + "1\t2.0\t0.350\t0.5200\r\n"},
    {"FirstPointIsNeverAPeakStart",
     {0.9, 0.05, 0},
     1e-6,
     CurrentAxis1uA(),
     maximumValueMethod,
     10,
     0,
     uA},
    {"NoPeakGivesTheHeaderAlone",
     {0, 0.1, 0.05, 0.11},
     1e-6,
     CurrentAxis1uA(),
     maximumValueMethod,
     10,
     0,
     uA},
    {"OnePointGivesTheHeaderAlone", {0.9}, 1e-6, CurrentAxis1uA(), maximumValueMethod, 10, 0, uA},

    // Charge unit from the axis end: the first of 1, 1e-3 ... 1e-12 not above it.
    {"AxisEnd100nAGivesNanocoulombs",
     {0, 0.5, 1, 0.5, 0},
     100e-9,
     Axis(0, 100, 1e-9, "nA"),
     maximumValueMethod,
     10,
     0,
     Header("s", "nA", "nC") + "1\t2.0\t100.0\t175.0\r\n"},
    {"AxisEnd2mAGivesMillicoulombs",
     {0, 0.5, 1, 0.5, 0},
     2e-3,
     Axis(-2, 2, 1e-3, "mA"),
     maximumValueMethod,
     10,
     0,
     Header("s", "mA", "mC") + "1\t2.0\t2.000\t3.500\r\n"},
    {"AxisEnd500pAGivesPicocoulombs",
     {0, 0.5, 1, 0.5, 0},
     500e-12,
     Axis(0, 500, 1e-12, "pA"),
     maximumValueMethod,
     10,
     0,
     Header("s", "pA", "pC") + "1\t2.0\t500.0\t875.0\r\n"},
    {"AxisEndBelow1pAStaysPicocoulombs",
     {0, 0.5, 1, 0.5, 0},
     0.5e-12,
     Axis(0, 0.5, 1e-12, "pA"),
     maximumValueMethod,
     10,
     0,
     Header("s", "pA", "pC") + "1\t2.0\t0.5000\t0.8750\r\n"},
    {"AxisEnd1uAGivesMicrocoulombs",
     {0, 0.5, 1, 0.5, 0},
     1e-6,
     CurrentAxis1uA(),
     maximumValueMethod,
     10,
     0,
     uA + "1\t2.0\t1.000\t1.750\r\n"},

    // Area decimals by magnitude; a triangle of height h over two seconds has area h.
    {"AreaOfAtMostOneHasFourDecimals",
     {0, 0.123456, 0},
     1e-6,
     CurrentAxis1uA(),
     maximumValueMethod,
     10,
     0,
     uA + "1\t1.0\t0.123\t0.1235\r\n"},
    {"AreaAboveTenHasTwoDecimals",
     {0, 12.3456, 0},
     1e-6,
     CurrentAxis1uA(),
     maximumValueMethod,
     10,
     0,
     uA + "1\t1.0\t12.346\t12.35\r\n"},
    {"AreaAboveThousandHasNoDecimalsAndRoundsHalfUp",
     {0, 1234.5, 0},
     1e-6,
     CurrentAxis1uA(),
     maximumValueMethod,
     10,
     0,
     uA + "1\t1.0\t1234.500\t1235\r\n"},
    {"ExactHalfRoundsAwayFromZero",
     {0, 1234.5, 0},
     1,
     Axis(-2, 2, 1, "A"),
     maximumValueMethod,
     10,
     0,
     amps + "1\t1.0\t1234.500\t1235\r\n"},

    // The earlier of two equal maxima gives the time and starts the area walks: from index 2
    // the 2 s window takes the trapezoids 1-2 and 2-3 (0.4 + 0.5); from index 3 it would be
    // 0.5 + 0.35.
    {"EqualMaximaTheEarlierWins",
     {0, 0.3, 0.5, 0.5, 0.2, 0, 0},
     1e-6,
     CurrentAxis1uA(),
     maximumValueMethod,
     2,
     0,
     uA + "1\t2.0\t0.500\t0.9000\r\n"},
    // Still above the end threshold at the last point: the peak ends there, and with its
    // largest sample last there is no right-hand part.
    {"PeakOpenAtTheEndOfTheData",
     {0, 0.2, 0.4, 0.6, 0.8},
     1e-6,
     CurrentAxis1uA(),
     maximumValueMethod,
     10,
     0,
     uA + "1\t4.0\t0.800\t1.500\r\n"},
    {"PeakStartingAtTheLastPoint",
     {0, 0, 0.5},
     1e-6,
     CurrentAxis1uA(),
     maximumValueMethod,
     10,
     0,
     uA + "1\t2.0\t0.500\t0.2500\r\n"},
    // The left walk ends at index 1 (the 0-1 trapezoid is left out) ...
    {"LeftAreaWalkEndsAtIndexOne",
     {0.05, 0.3, 0.9, 0.3, 0},
     1e-6,
     CurrentAxis1uA(),
     maximumValueMethod,
     10,
     0,
     uA + "1\t2.0\t0.900\t1.350\r\n"},
    // ... unless the largest sample is index 1: then it takes its one step to index 0.
    {"LargestSampleAtIndexOneReachesIndexZero",
     {0.05, 0.9, 0.3, 0.05, 0},
     1e-6,
     CurrentAxis1uA(),
     maximumValueMethod,
     10,
     0,
     uA + "1\t1.0\t0.900\t1.275\r\n"},
    {"LargestSampleAtIndexOneFitted",
     {0.05, 0.9, 0.3, 0.05, 0},
     1e-6,
     CurrentAxis1uA(),
     calculatedMethod,
     10,
     0,
     uA + "1\t1.1\t0.905\t1.275\r\n"},

    {"NegativePeakMaximum",
     {0, -0.3, -0.8, -1.0, -0.6, -0.2, 0},
     1e-6,
     CurrentAxis1uA(),
     maximumValueMethod,
     10,
     0,
     uA + "1\t3.0\t-1.000\t-2.750\r\n"},
    // Both neighbours are deeper than half the maximum, so the fit goes through three points:
    // vertex at 3 - 1/6 s, -1 - 1/120 uA.
    {"NegativePeakCalculated",
     {0, -0.3, -0.8, -1.0, -0.6, -0.2, 0},
     1e-6,
     CurrentAxis1uA(),
     calculatedMethod,
     10,
     0,
     uA + "1\t2.8\t-1.008\t-2.750\r\n"},

    // Symmetric points: q1 = 0 and the fitted time is the largest sample's; the height is
    // the vertex of the least-squares parabola through all five points (0.862857...).
    {"SymmetricPointsCalculated",
     {0, 0, 0, 0, 0, 0, 0, 0, 0.2, 0.6, 1.0, 0.6, 0.2, 0, 0, 0, 0, 0, 0, 0, 0},
     1e-6,
     CurrentAxis1uA(),
     calculatedMethod,
     10,
     0,
     uA + "1\t10.0\t0.863\t2.600\r\n"},
    {"SymmetricPointsMaximum",
     {0, 0, 0, 0, 0, 0, 0, 0, 0.2, 0.6, 1.0, 0.6, 0.2, 0, 0, 0, 0, 0, 0, 0, 0},
     1e-6,
     CurrentAxis1uA(),
     maximumValueMethod,
     10,
     0,
     uA + "1\t10.0\t1.000\t2.600\r\n"},

    // Only two points for three coefficients: a zero pivot.
    {"TwoPointFitIsACalculationError",
     {0, 0.1, 0.2, 1.0},
     1,
     Axis(-2, 2, 1, "A"),
     calculatedMethod,
     10,
     0,
     "Calculation error"},
    {"TwoPointPeakMaximum",
     {0, 0.1, 0.2, 1.0},
     1,
     Axis(-2, 2, 1, "A"),
     maximumValueMethod,
     10,
     0,
     amps + "1\t3.0\t1.000\t0.7500\r\n"},
    {"PeakStartingAtTheLastPointFitted",
     {0, 0, 0.5},
     1e-6,
     CurrentAxis1uA(),
     calculatedMethod,
     10,
     0,
     "Calculation error"},
};

class PeakTable : public testing::TestWithParam<TableCase> {};

TEST_P(PeakTable, GivesTheTableWorkedOutByHand) {
    const auto& c = GetParam();
    const auto points = EverySecond(c.currents, c.scale);
    EXPECT_EQ(analysis::AnalysePeaks(Inputs(points, c.currentAxis, c.method, c.width, 10, c.shift)),
              c.expected);
}

INSTANTIATE_TEST_SUITE_P(Traces, PeakTable, testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Two samples share one time stamp with the largest sample: every dt of the fit is zero.
// The maximum method reports both peaks; the fit fails on the second, and the error replaces
// the first peak's line too.
std::vector<DataPoint> RepeatedTimeStamps() {
    const double times[] = {0, 1, 2, 3, 4, 5, 6, 6, 6, 7, 8};
    const double currents[] = {0, 0.5, 1.0, 0.5, 0, 0, 0.3, 1.0, 0.3, 0, 0};
    std::vector<DataPoint> points;
    for (std::size_t i = 0; i < std::size(times); ++i)
        points.push_back({Real6::of(times[i]), Real6::of(currents[i] * 1e-6)});
    return points;
}

TEST(PeakTableErrors, DegenerateFitReplacesTheWholeTable) {
    const auto points = RepeatedTimeStamps();
    EXPECT_EQ(analysis::AnalysePeaks(Inputs(points, CurrentAxis1uA(), maximumValueMethod, 2)),
              uA + "1\t2.0\t1.000\t1.500\r\n2\t6.0\t1.000\t0.3000\r\n");
    EXPECT_EQ(analysis::AnalysePeaks(Inputs(points, CurrentAxis1uA(), calculatedMethod, 2)),
              "Calculation error");
}

TEST(PeakTableErrors, EmptyTraceHasNoData) {
    const std::vector<DataPoint> none;
    EXPECT_EQ(analysis::AnalysePeaks(Inputs(none, CurrentAxis1uA())), "No data for analysis");
    EXPECT_EQ(analysis::AnalysePeaks(Inputs(none, CurrentAxis1uA(), calculatedMethod)),
              "No data for analysis");
}

TEST(PeakTableErrors, UnknownMethodValueCountsAsMaximum) {
    const auto points = EverySecond({0.05, 0.9, 0.3, 0.05, 0}, 1e-6);
    EXPECT_EQ(analysis::AnalysePeaks(Inputs(points, CurrentAxis1uA(), 0)),
              analysis::AnalysePeaks(Inputs(points, CurrentAxis1uA(), maximumValueMethod)));
}

} // namespace
