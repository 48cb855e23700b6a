// The scan's shortcuts against the plain definition: thresholds tested before the rounding
// (against the limits the rounding would have to pass), the baseline skipped by its exponent
// byte, and the points around a peak decoded once into a stretch that grows as the walks
// reach further. Each must find exactly the peaks of the plain scan, to the last bit.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "trace_fixture.h"

namespace {

using namespace fixture;
using analysis::PeakScanner;
using analysis::RoundToStoredPrecision;

// One unit in the last stored bit of a value (40 significant bits).
double StoredUlp(double v) {
    return std::ldexp(1.0, std::ilogb(v) - 39);
}

// The scan, the largest sample and the area walks as the readme states them: every shifted
// current rounded where it is read, every value decoded by the general conversion.
std::vector<analysis::Peak> PlainPeaks(const analysis::PeakInputs& in) {
    const auto points = in.points;
    const std::size_t n = points.size();
    const double shift = in.currentShift.value();
    const auto Y = [&](std::size_t i) {
        return RoundToStoredPrecision(points[i].current.value() + shift);
    };
    const auto T = [&](std::size_t i) { return points[i].time.value(); };
    const PeakScanner thresholds(in);
    const double start = thresholds.startThreshold(), end = thresholds.endThreshold();
    const double halfWidth = in.peakWidth.value() / 2;

    std::vector<analysis::Peak> peaks;
    for (std::size_t i = 1; i < n; ++i) {
        if (!(std::fabs(Y(i)) > start))
            continue;
        std::size_t imax = i;
        while (i + 1 < n) {
            ++i;
            if (std::fabs(Y(i)) > std::fabs(Y(imax)))
                imax = i;
            if (std::fabs(Y(i)) < end)
                break;
        }
        analysis::Peak peak{T(imax), Y(imax), 0, imax};
        const double right = RoundToStoredPrecision(halfWidth + peak.time);
        for (std::size_t j = imax + 1; j < n; ++j) {
            peak.area += (Y(j - 1) + Y(j)) * (T(j) - T(j - 1)) / 2;
            if (T(j) >= right)
                break;
        }
        const double left = RoundToStoredPrecision(peak.time - halfWidth);
        for (std::size_t j = imax; j-- > 0;) {
            peak.area += (Y(j + 1) + Y(j)) * (T(j + 1) - T(j)) / 2;
            if (T(j) <= left || j <= 1)
                break;
        }
        peaks.push_back(peak);
    }
    return peaks;
}

std::vector<analysis::Peak> ScannedPeaks(const analysis::PeakInputs& in) {
    PeakScanner scanner(in);
    std::vector<analysis::Peak> peaks;
    analysis::Peak peak;
    while (scanner.Next(peak) == PeakScanner::Step::peak)
        peaks.push_back(peak);
    return peaks;
}

void ExpectSamePeaks(const analysis::PeakInputs& in, const std::string& what) {
    const auto plain = PlainPeaks(in);
    const auto scanned = ScannedPeaks(in);
    ASSERT_EQ(scanned.size(), plain.size()) << what;
    for (std::size_t k = 0; k < plain.size(); ++k) {
        EXPECT_EQ(scanned[k].largestSample, plain[k].largestSample) << what << " peak " << k;
        EXPECT_EQ(scanned[k].time, plain[k].time) << what << " peak " << k;
        EXPECT_EQ(scanned[k].height, plain[k].height) << what << " peak " << k;
        EXPECT_EQ(scanned[k].area, plain[k].area) << what << " peak " << k;
    }
}

// A shifted current that lies above the start threshold only before its rounding starts
// nothing; one that rounds above it starts a peak. Likewise a current that lies below the end
// threshold only before its rounding keeps the peak open.
TEST(ScanBeforeRounding, ThresholdsCompareTheRoundedShiftedCurrent) {
    const std::vector<DataPoint> none;
    const PeakScanner probe(Inputs(none, CurrentAxis1uA()));
    const double start = probe.startThreshold(), end = probe.endThreshold();
    const double us = StoredUlp(start), ue = StoredUlp(end);
    ASSERT_GT(us, StoredUlp(us)) << "a shift of a few units must carry finer bits";

    struct Case {
        double current; // a 6-byte real's value
        double shift;   // likewise
        std::size_t peaks;
    };
    // A tie goes to the even neighbour.
    const std::size_t tiePeaks = RoundToStoredPrecision(start + us / 2) > start ? 1 : 0;
    const Case startCases[] = {
        {start - us, 1.25 * us, 0},       // start + us/4 before rounding, start after
        {start - us, 1.5 * us, tiePeaks}, // start + us/2
        {start - us, 1.75 * us, 1},       // start + 3us/4 rounds to start + us
        {start, 0, 0},
        {start + us, 0, 1},
    };
    const auto trace = [](std::vector<double> currents) {
        std::vector<DataPoint> points;
        for (std::size_t i = 0; i < currents.size(); ++i)
            points.push_back({Real6::of(static_cast<double>(i)), Real6::of(currents[i])});
        return points;
    };
    for (const auto& c : startCases) {
        ASSERT_EQ(Stored(c.current), c.current);
        ASSERT_EQ(Stored(c.shift), c.shift);
        const auto points = trace({0, c.current, 0, 0});
        const auto in =
            Inputs(points, CurrentAxis1uA(), analysis::maximumValueMethod, 2, 10, c.shift);
        EXPECT_EQ(ScannedPeaks(in).size(), c.peaks) << c.current << " + " << c.shift;
        ExpectSamePeaks(in, "start case");
    }

    // A peak at 0.5 uA, then one sample near the end threshold, then a sample that would
    // start a new peak if the first one had ended.
    const Case endCases[] = {
        {end - ue, 0.75 * ue, 1}, // end - ue/4 rounds up to end: not below it, still open
        {end - ue, 0.25 * ue, 2}, // end - 3ue/4 rounds to end - ue: below, the peak ends
        {end, 0, 1},
    };
    for (const auto& c : endCases) {
        const auto points = trace({0, 0.5e-6, c.current, 0.3e-6, 0, 0});
        const auto in =
            Inputs(points, CurrentAxis1uA(), analysis::maximumValueMethod, 2, 10, c.shift);
        EXPECT_EQ(ScannedPeaks(in).size(), c.peaks) << c.current << " + " << c.shift;
        ExpectSamePeaks(in, "end case");
    }
}

// Random traces with peaks of every width (some far wider than the first stretch of decoded
// points), samples placed on and next to both thresholds, windows from one sample to
// thousands, peaks at both ends of the trace, and shifts from none to one large enough to put
// every sample above the start threshold.
TEST(ScanBeforeRounding, RandomTracesGiveThePlainScansPeaks) {
    std::mt19937_64 rng(17);
    const std::vector<DataPoint> none;
    const PeakScanner probe(Inputs(none, CurrentAxis1uA()));
    const double thresholds[] = {probe.startThreshold(), probe.endThreshold()};
    const double shifts[] = {0, 1e-8, -3e-8, 0.3e-6, -2e-6, 1e-30};
    const double widths[] = {0.1, 2, 10, 60, 1000};
    std::uniform_real_distribution<double> unit(0, 1);
    for (int trial = 0; trial < 120; ++trial) {
        const double shift = Stored(shifts[trial % std::size(shifts)]);
        const std::size_t n = 2 + rng() % 3000;
        std::vector<DataPoint> points;
        double t = 0, level = 0;
        for (std::size_t i = 0; i < n; ++i) {
            t += unit(rng) < 0.9 ? 0.1 : 0.05 + 0.2 * unit(rng); // mostly evenly timed
            const double u = unit(rng);
            if (u < 0.01)
                level = 0.6e-6 * unit(rng) * (unit(rng) < 0.2 ? -1 : 1); // a peak begins
            else
                level *= u < 0.5 ? 0.999 : 0.97; // and decays, slowly or fast
            double current = level + 4e-9 * (unit(rng) - 0.5);
            if (unit(rng) < 0.05) { // on or a few units beside a threshold, before the shift
                const double h = thresholds[rng() % 2] * (rng() % 2 ? 1 : -1);
                current = h - shift + StoredUlp(h) * (static_cast<int>(rng() % 7) - 3) / 2;
            }
            if (unit(rng) < 0.01)
                current = 0;
            points.push_back({Real6::of(t), Real6::of(current)});
        }
        const double width = widths[(trial / std::size(shifts)) % std::size(widths)];
        ExpectSamePeaks(
            Inputs(points, CurrentAxis1uA(), analysis::maximumValueMethod, width, 10, shift),
            "trial " + std::to_string(trial));
    }
}

// A fit over far more points than the decoded stretch first holds: symmetric about the
// largest sample, it still puts the vertex on that sample's time.
TEST(ScanBeforeRounding, WideFittedPeakOnDecodedPoints) {
    std::vector<DataPoint> points;
    for (int i = 0; i <= 2000; ++i)
        points.push_back(
            {Real6::of(i * 0.25), Real6::of(0.9e-6 * std::exp(-std::pow((i - 1000) / 400.0, 2)))});
    PeakScanner scanner(Inputs(points, CurrentAxis1uA(), analysis::calculatedMethod, 400));
    analysis::Peak peak;
    ASSERT_EQ(scanner.Next(peak), PeakScanner::Step::peak);
    EXPECT_EQ(peak.largestSample, 1000u);
    EXPECT_NEAR(peak.time, 250, 1e-9);
    EXPECT_EQ(scanner.Next(peak), PeakScanner::Step::end);
}

} // namespace
