// The live peak list against the report's analysis of the same points: fed one sample at a
// time, it lists each peak at the sample that closes it, with the time and height the whole
// analysis gives, and its table at the end is the report's table exactly.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "analysis/live_peaks.h"
#include "trace_fixture.h"

using namespace analysis;
using fixture::Inputs;

namespace {

// Flow-injection peaks every 20 s at 0.2 s sampling: fast rise, tailing decay, with noise.
// Heights in uA; the small ones close before their area window ends and sit near the
// thresholds, a negative one is found by magnitude, and the last is cut by the trace's end.
std::vector<DataPoint> InjectionRun(double lastTime) {
    const double heights[] = {0.8, 0.15, -0.5, 0.13, 0.6, 0.9};
    std::mt19937 random(3);
    std::normal_distribution<double> noise(0.0, 0.004);
    std::vector<DataPoint> points;
    for (double t = 0.2; t <= lastTime + 1e-9; t += 0.2) {
        double y = 0.02 + noise(random);
        for (int k = 0; k < 6; ++k) {
            const double s = t - (5.0 + 20.0 * k);
            if (s > 0)
                y += heights[k] * (1 - std::exp(-s / 0.4)) * std::exp(-s / 3.0) / 0.72;
        }
        points.push_back({Real6::of(t), Real6::of(y * 1e-6)});
    }
    return points;
}

struct Case {
    const char* name;
    std::uint16_t method;
    double width;
    double shift; // amperes
    double lastTime;
};

class LivePeaksAgainstTheReport : public testing::TestWithParam<Case> {};

TEST_P(LivePeaksAgainstTheReport, EachPeakAtItsClosingSampleAndTheReportsTableAtTheEnd) {
    const Case c = GetParam();
    const std::vector<DataPoint> run = InjectionRun(c.lastTime);
    const AxisRange axis = fixture::CurrentAxis1uA();
    const PeakInputs whole = Inputs(run, axis, c.method, c.width, 10, c.shift);

    // The whole analysis: every peak with the index of the sample that closed it.
    struct Expected {
        Peak peak;
        std::size_t closedAt;
    };
    std::vector<Expected> expected;
    {
        PeakScanner scanner(whole);
        Peak p;
        while (scanner.Next(p) == PeakScanner::Step::peak)
            if (p.closed)
                expected.push_back({p, scanner.position()});
    }
    ASSERT_GE(expected.size(), 3u);

    LivePeaks live;
    for (std::size_t n = 1; n <= run.size(); ++n) {
        const PeakInputs now =
            Inputs(std::span(run).first(n), axis, c.method, c.width, 10, c.shift);
        live.Follow(now);
        std::size_t closed = 0;
        while (closed < expected.size() && expected[closed].closedAt < n)
            ++closed;
        ASSERT_EQ(live.peaks().size(), closed) << "after sample " << n;
        for (std::size_t k = 0; k < closed; ++k) {
            const LivePeaks::Entry& e = live.peaks()[k];
            const Peak& want = expected[k].peak;
            // Time and height are the whole analysis's as soon as the peak is listed; the
            // area is once the peak is final.
            if (c.method == maximumValueMethod || e.final) {
                EXPECT_EQ(e.peak.time, want.time) << k << " at " << n;
                EXPECT_EQ(e.peak.height, want.height) << k << " at " << n;
            }
            if (e.final) {
                EXPECT_EQ(e.peak.area, want.area) << k << " at " << n;
            }
        }
    }
    EXPECT_FALSE(live.settling() && run.back().time.value() > expected.back().peak.time + c.width);
    // The report lists a peak the trace's end cut off too; the live list waits for its
    // trailing edge (the window shows the report's own table once the run has stopped).
    const std::string liveTable = live.Table(whole), report = AnalysePeaks(whole);
    if (c.lastTime < 110) {
        ASSERT_EQ(report.substr(0, liveTable.size()), liveTable);
        const std::string rest = report.substr(liveTable.size());
        EXPECT_EQ(rest.rfind("6\t", 0), 0u) << rest;
        EXPECT_EQ(rest.find("\r\n"), rest.size() - 2) << rest;
    } else {
        EXPECT_EQ(liveTable, report);
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, LivePeaksAgainstTheReport,
                         testing::Values(Case{"maximum", maximumValueMethod, 10, 0, 118},
                                         Case{"calculated", calculatedMethod, 10, 0, 118},
                                         Case{"wideWindow", maximumValueMethod, 30, 0, 118},
                                         Case{"shifted", maximumValueMethod, 10, 0.05e-6, 118},
                                         Case{"endsInAPeak", calculatedMethod, 10, 0, 107}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LivePeaks, ChangedSettingsOrFewerPointsStartTheScanOver) {
    const std::vector<DataPoint> run = InjectionRun(118);
    const AxisRange axis = fixture::CurrentAxis1uA();
    LivePeaks live;
    live.Follow(Inputs(run, axis));
    const std::size_t all = live.peaks().size();
    ASSERT_GE(all, 3u);

    // A higher cut-off finds fewer peaks: the list is made again, not added to.
    const PeakInputs higher = Inputs(run, axis, maximumValueMethod, 10, 40);
    live.Follow(higher);
    EXPECT_LT(live.peaks().size(), all);
    EXPECT_EQ(live.Table(higher), AnalysePeaks(higher));

    // A new run: its first points replace the old list.
    const PeakInputs fresh = Inputs(std::span(run).first(10), axis);
    live.Follow(fresh);
    EXPECT_TRUE(live.peaks().empty());
    EXPECT_EQ(live.Table(fresh), AnalysePeaks(fresh));
}

TEST(LivePeaks, NoPointsReadAsTheReportDoes) {
    LivePeaks live;
    const AxisRange axis = fixture::CurrentAxis1uA();
    live.Follow(Inputs({}, axis));
    EXPECT_EQ(live.Table(Inputs({}, axis)), noDataText);
}

} // namespace
