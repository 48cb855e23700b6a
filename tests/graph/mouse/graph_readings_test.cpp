// The bisection that finds the sample under a click, and the charge and its text.
#include <gtest/gtest.h>

#include <vector>

#include "graph/graph_readings.h"
#include "support/case_name.h"

namespace {

std::vector<DataPoint> EveryUnit(int n, double start = 0) {
    std::vector<DataPoint> p;
    for (int k = 0; k < n; ++k)
        p.push_back({Real6::of(start + k), Real6::of(0)});
    return p;
}

struct BisectionCase {
    int n;
    double tClick, firstStep;
    int expected;
};

class Bisection : public testing::TestWithParam<BisectionCase> {};

// Worked by hand. n = 4, times 0 1 2 3, tClick 2.6, firstStep 4: pos 3 -> 1 (i 1, go up) ->
// 2 (i 2, up) -> 2.5 (i 3 by halves away from zero, down) -> 2.25 (i 2, up) -> 2.375 ...
// creeping up to 2.5 from below, so the result is 2 although 3 is nearer: the bisection finds
// the sample at or next to the click, not always the nearest.
TEST_P(Bisection, EndsOnTheIndexOfItsLastReading) {
    const auto c = GetParam();
    const auto p = EveryUnit(c.n);
    EXPECT_EQ(graph::FindSampleAt(p, c.tClick, c.firstStep), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    ByHand, Bisection,
    testing::Values(BisectionCase{4, 2.6, 4, 2},
                    // One sample: every reading is index 0.
                    BisectionCase{1, 50, 1, 0}, BisectionCase{1, -50, 0, 0},
                    // Before the first and after the last sample: the ends.
                    BisectionCase{100, -5, 100, 0}, BisectionCase{100, 1e6, 100, 99},
                    // n = 2, firstStep 1 (a Shift click): pos 1 -> 0.5 (i 1 by halves away,
                    // 0.7 < 1: down) -> 0.25 (i 0, up) -> 0.375 ... stays below 0.5: i 0.
                    BisectionCase{2, 0.7, 1, 0}),
    [](const auto& info) {
        const BisectionCase& c = info.param;
        return "Samples" + case_name::Of(c.n) + "_ClickAt" + case_name::Of(c.tClick) +
               "_FirstStep" + case_name::Of(c.firstStep);
    });

// A click between two samples ends on one of those two, for every click across the run and
// both first steps, and never reads outside the samples.
TEST(BisectionSweep, AlwaysOnANeighbourOfTheClick) {
    const auto p = EveryUnit(16350, 1);
    for (double firstStep : {16350.0, 16349.0})
        for (double t = 1.3; t < 16350; t += 97.7) {
            const int i = graph::FindSampleAt(p, t, firstStep);
            ASSERT_GE(i, 0);
            ASSERT_LT(i, 16350);
            const double found = p[i].time.value();
            EXPECT_LE(std::abs(found - t), 1.0) << t << " found " << found;
        }
}

// As written, the bisection cannot end on every sample: with samples every second from 1 s
// to 100 s, a Shift or Ctrl click (firstStep n - 1) never lands on the sample at 60 s, which
// its steps of 99 / 2^k always jump over at the end, while a plain click (firstStep n) can.
TEST(Bisection, SomeSamplesAreOutOfReachOfTheSecondClick) {
    const auto p = EveryUnit(100, 1);
    bool plainReaches60 = false, secondReaches60 = false;
    for (double t = 0; t <= 101; t += 0.01) {
        plainReaches60 |= p[graph::FindSampleAt(p, t, 100)].time.value() == 60;
        secondReaches60 |= p[graph::FindSampleAt(p, t, 99)].time.value() == 60;
    }
    EXPECT_TRUE(plainReaches60);
    EXPECT_FALSE(secondReaches60);
}

TEST(Bisection, NoSamplesNoIndex) {
    EXPECT_EQ(graph::FindSampleAt({}, 3, 0), -1);
}

TEST(ClickGeometry, TimeUnderTheMouseAndTheCursorsX) {
    AxisRange axis;
    ASSERT_TRUE(ParseTimeRange("0", "100 s", axis));
    const Rect plot{60, 70, 660, 575}; // 600 pixels wide: 6 pixels a second
    EXPECT_DOUBLE_EQ(graph::TimeAtX(360, plot, axis), 50);
    EXPECT_DOUBLE_EQ(graph::TimeAtX(60, plot, axis), 0);
    EXPECT_EQ(graph::CursorXFor(50, plot, axis), 360);
    EXPECT_EQ(graph::CursorXFor(37.25, plot, axis), 60 + 224); // 223.5 rounds away from zero
    // A sample far outside the axis still gives a 16-bit position, off the screen.
    EXPECT_EQ(graph::CursorXFor(1e9, plot, axis), 32000);
    EXPECT_EQ(graph::CursorXFor(-1e9, plot, axis), -32000);
}

TEST(ClickGeometry, CurrentAtTheReleaseHeight) {
    AxisRange axis;
    ASSERT_TRUE(ParseCurrentRange("-1", "1 uA", axis));
    const Rect plot{60, 70, 780, 570};
    const double top = axis.max.value(); // 1 uA as its 6-byte real
    EXPECT_DOUBLE_EQ(graph::CurrentAtY(70, plot, axis), top);
    EXPECT_DOUBLE_EQ(graph::CurrentAtY(570, plot, axis), -top);
    EXPECT_NEAR(graph::CurrentAtY(320, plot, axis), 0, 1e-20);
    // Above the plot the current is extrapolated.
    EXPECT_DOUBLE_EQ(graph::CurrentAtY(-180, plot, axis), 2 * top);
}

TEST(Charge, TrapezoidsOnTheShiftedTraceInEitherOrder) {
    std::vector<DataPoint> p{
        {Real6::of(0), Real6::of(1)}, {Real6::of(1), Real6::of(3)}, {Real6::of(3), Real6::of(5)}};
    // (1 x (1 + 3) / 2) + (2 x (3 + 5) / 2) = 2 + 8
    EXPECT_DOUBLE_EQ(graph::ChargeBetween(p, 0, 2, 0), 10);
    EXPECT_DOUBLE_EQ(graph::ChargeBetween(p, 2, 0, 0), 10);
    // The shift adds to every current: 3 s x 1 more.
    EXPECT_DOUBLE_EQ(graph::ChargeBetween(p, 0, 2, 1), 13);
    EXPECT_DOUBLE_EQ(graph::ChargeBetween(p, 1, 1, 5), 0);
}

struct ChargeTextCase {
    double coulombs;
    const char* text;
};

class ChargeTexts : public testing::TestWithParam<ChargeTextCase> {};

TEST_P(ChargeTexts, UnitAndDecimals) {
    EXPECT_EQ(graph::ChargeText(GetParam().coulombs), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ChargeTexts,
    testing::Values(ChargeTextCase{5e-4, "500.0 uC"}, ChargeTextCase{0, "0.000 pC"},
                    ChargeTextCase{2e-5, "20.00 uC"}, ChargeTextCase{1.5, "1.500 C"},
                    ChargeTextCase{250, "250.0 C"}, ChargeTextCase{1e-3, "1.000 mC"},
                    ChargeTextCase{12.5e-3, "12.50 mC"}, ChargeTextCase{-2e-5, "-20.00 uC"},
                    ChargeTextCase{7e-9, "7.000 nC"}, ChargeTextCase{3e-14, "0.030 pC"},
                    // Exactly 10 and 100 in the unit keep the finer decimals.
                    ChargeTextCase{1e-5, "10.000 uC"}, ChargeTextCase{1e-4, "100.00 uC"},
                    ChargeTextCase{1.0001e-4, "100.0 uC"}),
    [](const auto& info) { return case_name::Of(info.param.text); });

} // namespace
