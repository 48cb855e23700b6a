// The straight baseline under each peak runs from valley to valley: on a run whose background
// drifts, the height above it is the injection's own height, by either detection, and the
// tracked detection finds each injection of a small one on a large background.
#include <gtest/gtest.h>

#include <cmath>

#include "injection_run.h"
#include "quantification/measured_peaks.h"

namespace {

using namespace quantification;

// The rig's peak shape at the run's sample times, at its largest (the height of one unit).
double ShapeTop() {
    double top = 0;
    for (int i = 1; i < 150; ++i) {
        const double dt = i * 0.2;
        top = std::max(top, (1 - std::exp(-dt / 0.4)) * std::exp(-dt / 3));
    }
    return top;
}

TEST(Baseline, FromValleyToValleyUnderEachPeakOnADriftingBackground) {
    const std::vector<double> injected{2, 4, 6, 8, 3, 5};
    // The report's detection, with thresholds from zero current, loses peaks on a rising
    // background: it gets the steady one, the tracked detection a drift of 1 nA/s beneath
    // it all (180 nA over the run, as much as a small peak).
    struct Case {
        Detection detection;
        double drift; // amperes per second
    } cases[] = {{Detection::report, 0}, {Detection::baseline, 1e-9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(DetectionName(c.detection));
        const PointCollection steady = fixture::InjectionRun(injected);
        PointCollection run;
        for (const DataPoint& p : steady.points())
            run.append(DataPoint{p.time, Real6::of(p.current.value() + c.drift * p.time.value())});
        analysis::PeakInputs in;
        in.points = run.points();
        in.currentShift = Real6::of(0);
        in.currentRange.maxAbs = Real6::of(1e-6);
        in.peakWidth = Real6::of(10);
        in.cutOffLevel = Real6::of(4);
        std::vector<MeasuredPeak> peaks;
        std::string error;
        ASSERT_TRUE(MeasurePeaks(in, c.detection, peaks, error)) << error;
        ASSERT_EQ(peaks.size(), injected.size());
        for (std::size_t k = 0; k < peaks.size(); ++k) {
            const double truth = injected[k] * fixture::ampsPerUnit * ShapeTop();
            // On a rising background the lowest point after a peak comes where its tail falls
            // as fast as the drift rises, some 3 nA of tail above the background for these
            // peaks: 2 %, where the area window's end on the tail took some 17 %.
            EXPECT_NEAR(peaks[k].heightAboveBaseline, truth, 0.02 * truth) << "peak " << k + 1;
            // The line's ends lie before the rise and after the return, on the background
            // (the area window's right end, 5 s after the top, lies on the tail).
            EXPECT_LE(peaks[k].startTime, 5.0 + 30.0 * static_cast<double>(k)); // injected
            EXPECT_GT(peaks[k].endTime, peaks[k].time + 10);
            const double background = 20e-9 + c.drift * peaks[k].endTime;
            EXPECT_NEAR(peaks[k].endLevel, background, 4e-9) << "peak " << k + 1;
        }
    }
}

} // namespace

namespace {

// A response read against a line that rises or falls by more than half the peak's height, or
// with an area of the other sign than the height, is not to be trusted.
TEST(Baseline, SteepOrUpsideDownIsSaid) {
    struct Case {
        const char* what;
        double height, area, startLevel, endLevel;
        bool steep;
    } cases[] = {
        {"flat under an oxidation peak", 1e-7, 4e-7, 2e-8, 2.1e-8, false},
        {"a drift of a fifth of the height", 1e-7, 4e-7, 2e-8, 4e-8, false},
        {"on a falling tail", 2.5e-8, 1e-8, 4.1e-7, 1.7e-7, true},
        {"cut short on a rising floor", 6e-8, 7e-8, 3e-8, 6.5e-8, true},
        {"its area below the line", 2.5e-8, -3.4e-9, 4.1e-7, 4.0e-7, true},
        {"flat under a reduction peak", -1e-7, -4e-7, -2e-8, -2.1e-8, false},
        {"a reduction peak on a tail", -1e-8, -2e-8, -4e-7, -2e-7, true},
        {"no height at all", 0, 0, 1e-8, 1e-8, true},
    };
    for (const Case& c : cases) {
        MeasuredPeak p;
        p.heightAboveBaseline = c.height;
        p.areaAboveBaseline = c.area;
        p.startLevel = c.startLevel;
        p.endLevel = c.endLevel;
        EXPECT_EQ(OnSteepBaseline(p), c.steep) << c.what;
    }
}

} // namespace
