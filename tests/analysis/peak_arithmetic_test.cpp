// The pieces of the peak analysis one by one: stored-precision rounding, number formatting,
// the charge unit, thresholds, exact fitted times, the area window on evenly timed runs.
#include <bit>
#include <gtest/gtest.h>
#include <random>

#include "trace_fixture.h"

namespace {

using namespace fixture;
using analysis::PeakScanner;

TEST(StoredPrecision, AgreesWithTheSixByteReal) {
    std::mt19937_64 rng(11);
    for (int i = 0; i < 200000; ++i) {
        const double v = std::bit_cast<double>(rng());
        const auto stored = Real6::fromDouble(v);
        if (!stored)
            continue; // beyond the format: the analysis never forms such values
        ASSERT_EQ(analysis::RoundToStoredPrecision(v), stored->value()) << v;
    }
}

TEST(StoredPrecision, FastDecodingGivesTheExactValue) {
    std::mt19937_64 rng(5);
    for (int i = 0; i < 200000; ++i) {
        std::uint8_t b[6];
        for (auto& x : b)
            x = static_cast<std::uint8_t>(rng());
        if (i % 1000 == 0)
            b[0] = static_cast<std::uint8_t>(i % 3 == 0 ? 0 : i % 3 == 1 ? 1 : 255); // extremes
        const Real6 r = Real6::fromBytes(b);
        ASSERT_EQ(analysis::StoredValue(r), r.value()) << int(b[0]);
    }
}

TEST(StoredPrecision, HalfwayCasesGoToEven) {
    const double ulp = 0x1p-39; // one unit of the last stored bit for values in [1, 2)
    const double cases[][2] = {
        {1 + ulp / 2, 1},               // tie, kept bit even: down
        {1 + 3 * ulp / 2, 1 + 2 * ulp}, // tie, kept bit odd: up
        {2 - ulp / 2, 2},               // carry into the exponent
        {-(1 + 3 * ulp / 2), -(1 + 2 * ulp)},
        {0.0, 0.0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(analysis::RoundToStoredPrecision(c[0]), c[1]) << c[0];
        EXPECT_EQ(analysis::RoundToStoredPrecision(c[0]), Real6::of(c[0]).value());
    }
}

TEST(FormatTableNumber, DecimalsSignAndRounding) {
    struct Case {
        double value;
        int decimals;
        const char* text;
    };
    const Case cases[] = {
        {0.123456, 4, "0.1235"},
        {12.3456, 2, "12.35"},
        {1234.5, 0, "1235"},
        {-1234.5, 0, "-1235"},
        {2.5, 0, "3"},
        {0.5, 0, "1"},
        {0.4999, 0, "0"},
        {0, 3, "0.000"},
        {999.96, 1, "1000.0"},
        {9.9995, 3, "10.000"},
        {1e-7, 2, "0.00"},
        {123456789, 0, "123456789"},
        {100, 1, "100.0"},
        {-0.25, 1, "-0.3"},
        {0.1 + 0.2, 1, "0.3"},
        // 1.005 is stored as 1.00499999999999989...; at the stored values' 12 digits it is
        // the half it was typed as.
        {1.005, 2, "1.01"},
        {1e15, 0, "1000000000000000"},
        {7, 4, "7.0000"},
        {-3.0, 0, "-3"},
        // A negative value keeps its sign even when its digits round to zero.
        {-0.00004, 4, "-0.0000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(analysis::FormatTableNumber(c.value, c.decimals), c.text)
            << c.value << " with " << c.decimals;
}

TEST(AreaDecimals, StrictBoundsByMagnitude) {
    const std::pair<double, int> cases[] = {
        {0, 4},     {1.0, 4},  {1.0000001, 3}, {10, 3},   {10.01, 2}, {100, 2},
        {100.5, 1}, {1000, 1}, {1000.1, 0},    {-0.5, 4}, {-12, 2},   {-1234.5, 0},
    };
    for (const auto& [area, decimals] : cases)
        EXPECT_EQ(analysis::AreaDecimals(area), decimals) << area;
}

TEST(ChargeUnit, FirstFactorNotAboveTheAxisEnd) {
    const std::pair<double, const char*> cases[] = {
        {Stored(1e-6), "uC"},
        {Stored(100 * Stored(1e-9)), "nC"},
        {Stored(2 * Stored(1e-3)), "mC"},
        {Stored(500 * Stored(1e-12)), "pC"},
        {Stored(0.5 * Stored(1e-12)), "pC"},
        {1.0, "C"},
        {2.0, "C"},
        {Stored(1e-3), "mC"},
        {Stored(0.999e-3), "uC"},
        {Stored(1e-9), "nC"},
    };
    for (const auto& [maxAbs, unit] : cases)
        EXPECT_STREQ(analysis::ChargeUnitFor(maxAbs).text, unit) << maxAbs;
}

TEST(Thresholds, TwelveAndEightPercentOfTheAxisEndAtTenPercentCutOff) {
    const std::vector<DataPoint> none;
    const PeakScanner scanner(Inputs(none, CurrentAxis1uA()));
    EXPECT_NEAR(scanner.startThreshold(), 1.2e-7, 1e-18);
    EXPECT_NEAR(scanner.endThreshold(), 8e-8, 1e-18);
    // Rounded to the stored precision after each product.
    EXPECT_EQ(scanner.startThreshold(), Stored(Stored(10 * Stored(0.012)) * Stored(1e-6)));

    const PeakScanner halved(
        Inputs(none, Axis(-2, 2, 1, "A"), analysis::maximumValueMethod, 10, 5));
    EXPECT_NEAR(halved.startThreshold(), 0.12, 1e-12);
    EXPECT_NEAR(halved.endThreshold(), 0.08, 1e-12);
}

// Both comparisons are strict: a sample exactly at the start threshold starts nothing, and
// one exactly at the end threshold keeps the peak open.
TEST(Thresholds, ASampleExactlyAtAThresholdNeitherStartsNorEnds) {
    const std::vector<DataPoint> none;
    const PeakScanner probe(Inputs(none, CurrentAxis1uA()));
    const double h1 = probe.startThreshold(), h2 = probe.endThreshold();
    const double currents[] = {0, h1, 0, 0.5e-6, h2, 0.3e-6, 0, 0};
    std::vector<DataPoint> points;
    for (std::size_t i = 0; i < std::size(currents); ++i)
        points.push_back({Real6::of(static_cast<double>(i)), Real6::of(currents[i])});
    EXPECT_EQ(
        analysis::AnalysePeaks(Inputs(points, CurrentAxis1uA(), analysis::maximumValueMethod, 2)),
        Header("s", "uA", "uC") +
            "1\t3.0\t0.500\t0.5400\r\n"); // the 0.3 after it is part of this peak
}

// Symmetric about the largest sample on exactly representable times: the fitted time is the
// largest sample's time to the last bit, for a peak off the whole seconds too.
TEST(FittedPeak, SymmetricPointsGiveTheLargestSampleTimeExactly) {
    std::vector<DataPoint> points;
    const double currents[] = {0, 0, 0.3, 0.7, 0.9, 0.7, 0.3, 0, 0};
    for (std::size_t i = 0; i < std::size(currents); ++i)
        points.push_back(
            {Real6::of(3.25 + 0.25 * static_cast<double>(i)), Real6::of(currents[i] * 1e-6)});
    PeakScanner scanner(Inputs(points, CurrentAxis1uA(), analysis::calculatedMethod));
    analysis::Peak peak;
    ASSERT_EQ(scanner.Next(peak), PeakScanner::Step::peak);
    EXPECT_EQ(peak.largestSample, 4u);
    EXPECT_EQ(peak.time, 4.25);
    EXPECT_NE(peak.height, points[4].current.value()); // a fitted height, not the sample's
    EXPECT_EQ(scanner.Next(peak), PeakScanner::Step::end);
}

TEST(FittedPeak, NegativePeakThroughThreePoints) {
    const auto points = EverySecond({0, -0.3, -0.8, -1.0, -0.6, -0.2, 0}, 1e-6);
    PeakScanner scanner(Inputs(points, CurrentAxis1uA(), analysis::calculatedMethod));
    analysis::Peak peak;
    ASSERT_EQ(scanner.Next(peak), PeakScanner::Step::peak);
    EXPECT_NEAR(peak.time, 3 - 1.0 / 6, 1e-12);
    EXPECT_NEAR(peak.height, -(1 + 1.0 / 120) * 1e-6, 1e-18);
    EXPECT_LT(peak.area, 0);
}

// The half-height walks stop at index 1 on the left and at the last but one point on the
// right even while the current is still above half the maximum, so the first and the last
// points never enter such a fit: changing them leaves time and height alone.
TEST(FittedPeak, HalfHeightWalksStopAtIndexOneAndAtTheLastButOne) {
    const auto fit = [](double first, double last) {
        const auto points = EverySecond({first, 0.8, 0.9, 1.0, 0.9, 0.7, last}, 1e-6);
        PeakScanner scanner(Inputs(points, CurrentAxis1uA(), analysis::calculatedMethod));
        analysis::Peak peak;
        EXPECT_EQ(scanner.Next(peak), PeakScanner::Step::peak);
        return std::pair(peak.time, peak.height);
    };
    const auto reference = fit(0, 0.6);
    EXPECT_EQ(fit(0.1, 0.6), reference);
    EXPECT_EQ(fit(0, 0.1), reference);
    EXPECT_EQ(fit(0.1, 0.1), reference);
}

// An evenly timed run (0.1 s period, times stored as 6-byte reals) with a 1 s window around a
// peak at 1.6 s: the right limit lands on the stored time 2.1. Formed in double, 0.5 + 1.6
// lies above the stored 2.1, so that sample would not count as reaching the limit and the
// walk would add the 2.1-2.2 trapezoid too. At the stored precision the limit is the
// sample's time and the window is exactly 1.1 .. 2.1 s.
TEST(AreaWindow, LimitOnASampleTimeEndsTheWalkThere) {
    std::vector<DataPoint> points;
    for (int i = 0; i <= 40; ++i)
        points.push_back(
            {Real6::of(i / 10.0), Real6::of(1e-6 * std::exp(-std::abs(i - 16) / 4.0))});
    const double peakTime = points[16].time.value();
    const double sampleAtLimit = points[21].time.value();
    ASSERT_GT(0.5 + peakTime, sampleAtLimit) << "the case no longer shows the double pitfall";

    PeakScanner scanner(Inputs(points, CurrentAxis1uA(), analysis::maximumValueMethod, 1.0));
    analysis::Peak peak;
    ASSERT_EQ(scanner.Next(peak), PeakScanner::Step::peak);
    ASSERT_EQ(peak.largestSample, 16u);

    const auto trapezoid = [&](int j) { // from point j to point j + 1
        return (points[j].current.value() + points[j + 1].current.value()) *
               (points[j + 1].time.value() - points[j].time.value()) / 2;
    };
    double window = 0;
    for (int j = 11; j < 21; ++j)
        window += trapezoid(j);
    EXPECT_NEAR(peak.area, window, 1e-20);
    EXPECT_GT(std::fabs(peak.area - (window + trapezoid(21))), 1e-9);
}

// One-sample peaks 3 s apart; with a 2 s window every peak has the same area.
std::vector<DataPoint> ManyPeaks(int count, bool degenerateLast = false) {
    std::vector<DataPoint> points;
    double t = 0;
    const auto add = [&](double current) {
        points.push_back({Real6::of(t), Real6::of(current)});
        t += 1;
    };
    add(0);
    for (int p = 0; p < count; ++p) {
        add(0.5e-6);
        add(0);
        add(0);
    }
    if (degenerateLast) { // two points of a fit cannot give a parabola
        add(0);
        add(0.5e-6);
    }
    return points;
}

std::size_t Lines(const std::string& text) {
    std::size_t n = 0;
    for (std::size_t pos = 0; (pos = text.find("\r\n", pos)) != std::string::npos; pos += 2)
        ++n;
    return n;
}

TEST(ResultLimit, TablesNeverPassTheLimitAndSayWhatIsLeftOut) {
    const std::string note = " not shown)\r\n";
    bool sawFullTable = false, sawCutTable = false;
    for (int count : {1, 50, 100, 120, 130, 140, 150, 160, 200, 1000, 5000}) {
        const auto points = ManyPeaks(count);
        const std::string text = analysis::AnalysePeaks(
            Inputs(points, CurrentAxis1uA(), analysis::maximumValueMethod, 2));
        ASSERT_LE(text.size(), analysis::resultLimit) << count;
        if (text.ends_with(note)) {
            sawCutTable = true;
            const std::size_t shown = Lines(text) - 4;
            const std::size_t hidden = count - shown;
            const std::string last =
                "(" + std::to_string(hidden) + (hidden == 1 ? " more peak" : " more peaks") + note;
            ASSERT_TRUE(text.ends_with(last)) << text.substr(text.size() - 40);
            // The lines shown are those of the table of the first `shown` peaks ...
            const auto fewer = ManyPeaks(static_cast<int>(shown));
            const std::string full = analysis::AnalysePeaks(
                Inputs(fewer, CurrentAxis1uA(), analysis::maximumValueMethod, 2));
            EXPECT_EQ(text.substr(0, text.size() - last.size()), full);
            // ... and one more line would not have fitted beside the note.
            const auto oneMore = ManyPeaks(static_cast<int>(shown) + 1);
            const std::string next = analysis::AnalysePeaks(
                Inputs(oneMore, CurrentAxis1uA(), analysis::maximumValueMethod, 2));
            const std::size_t nextLine = next.size() - full.size();
            const std::string smallerNote = "(" + std::to_string(hidden - 1) + " more peaks" + note;
            EXPECT_GT(full.size() + nextLine + (hidden > 1 ? smallerNote.size() : 0),
                      analysis::resultLimit);
        } else {
            sawFullTable = true;
            EXPECT_EQ(Lines(text), 3u + count);
        }
    }
    EXPECT_TRUE(sawFullTable);
    EXPECT_TRUE(sawCutTable);
}

TEST(ResultLimit, HiddenDegenerateFitIsStillACalculationError) {
    const auto points = ManyPeaks(1000, true);
    EXPECT_EQ(analysis::AnalysePeaks(Inputs(points, CurrentAxis1uA(), analysis::calculatedMethod)),
              "Calculation error");
}

} // namespace
