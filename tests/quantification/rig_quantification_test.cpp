// A whole quantification on the simulated rig: a run of injections of known concentrations
// (the schedule a list gives, as "velmora-sim schedule 30 LIST" sets it), recorded by the
// main window as an operator records it, then calibrated from its standards. Each sample's
// concentration must come back within what the rig's errors allow: every injection carries
// 0.5 % relative error of its amount, the converter adds its noise, and the baseline
// drifts by a few nanoamperes between peaks.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "app/main_window.h"
#include "framework/command_ids.h"
#include "instrument/simulated/simulated_instruments.h"
#include "quantification/quantify.h"
#include "support/scripted_window_host.h"
#include "support/temp_dir.h"

namespace {

using namespace quantification;

constexpr double period = 30.0;        // seconds between injections, the rig's own
constexpr double firstInjection = 5.0; // seconds after the run starts

struct Injected {
    const char* name;
    SampleType type;
    double concentration; // umol/L; for samples the true value the run must recover
};

const Injected series[] = {
    {"S2", SampleType::standard, 2},   {"S4", SampleType::standard, 4},
    {"S6", SampleType::standard, 6},   {"S8", SampleType::standard, 8},
    {"S10", SampleType::standard, 10}, {"A", SampleType::sample, 3},
    {"B", SampleType::sample, 7},      {"A", SampleType::sample, 3},
    {"C", SampleType::sample, 5.5},
};

class RigQuantification : public testing::Test {
protected:
    RigQuantification() {
        SimulatedRigOptions options;
        options.stateDirectory = rigDir.path();
        options.clock = clock;
        options.seed = 18;
        rig = std::make_unique<SimulatedRig>(options);
    }

    // Records the whole series through the main window's Run, its sampling timer and Stop.
    void Record() {
        window = std::make_unique<MainWindow>(host, *rig, startDir.path());
        host.attach(window.get());
        window->SetupWindow();
        // The series runs beyond the time axis's 100 s: the operator lets it go on.
        ASSERT_TRUE(host.chooseMenu(cmd::StopAtMaxTime));
        ASSERT_TRUE(host.chooseMenu(cmd::Run));
        const double start = clock->Seconds();
        RigStateFile(rigDir.path()).Update([&](RigState& s) {
            s.scheduleSeconds = period;
            s.series.clear();
            for (const Injected& i : series)
                s.series.push_back(i.concentration);
            s.seriesStart = start + firstInjection;
        });
        rig->SyncSharedState();
        const double seconds = firstInjection + period * std::size(series) + 5;
        const double step = window->settings.workingParameters.period.value();
        for (int k = 1; k * step <= seconds; ++k) {
            clock->WaitUntil(start + k * step);
            ASSERT_TRUE(host.tickTimer(0));
        }
        ASSERT_TRUE(host.chooseMenu(cmd::Stop));
    }

    std::vector<MeasuredPeak> Peaks() {
        analysis::PeakInputs in;
        in.points = window->document.points.points();
        in.currentShift = window->settings.workingParameters.currentShift;
        in.timeRange = window->settings.timeAxis;
        in.currentRange = window->settings.currentAxis;
        in.peakWidth = window->settings.workingOptions.peakWidth;
        in.cutOffLevel = window->settings.workingOptions.cutOffLevel;
        in.method =
            static_cast<std::uint16_t>(window->settings.workingOptions.peakHeightMethod.get());
        std::vector<MeasuredPeak> peaks;
        std::string error;
        EXPECT_TRUE(MeasurePeaks(in, peaks, error)) << error;
        return peaks;
    }

    static SampleList List() {
        SampleList list;
        list.unit = "umol/L";
        for (const Injected& i : series)
            list.rows.push_back(
                {i.name, i.type,
                 i.type == SampleType::sample ? std::nullopt : std::optional(i.concentration),
                 false});
        return list;
    }

    TempDir startDir, rigDir;
    std::shared_ptr<ManualRigClock> clock = std::make_shared<ManualRigClock>();
    std::unique_ptr<SimulatedRig> rig;
    ScriptedWindowHost host;
    std::unique_ptr<MainWindow> window;
};

TEST_F(RigQuantification, RecoversEachSamplesTrueConcentration) {
    Record();
    const std::vector<MeasuredPeak> peaks = Peaks();
    ASSERT_EQ(peaks.size(), std::size(series));
    for (std::size_t i = 0; i < peaks.size(); ++i)
        EXPECT_NEAR(peaks[i].time, firstInjection + period * i + FlowCell::PeakMaximumSeconds(),
                    0.2);

    struct Setting {
        ResponseKind by;
        bool baseline;
        Model model;
        double within; // relative error allowed, from the rig's figures
    } settings[] = {
        // 0.5 % per injection, in the sample and in the five standards the curve rests on:
        // about 0.6 % for one injection read off the curve, so 2 % is over three of those.
        // (Over twelve seeds the largest error was 1.4 %.)
        {ResponseKind::height, true, Model::linear, 0.02},
        {ResponseKind::height, true, Model::quadratic, 0.02},
        // The area window's right end lies on the peak's tail, where one sample more or less
        // moves the baseline: 4 % (largest seen 2.7 %).
        {ResponseKind::area, true, Model::linear, 0.04},
        // Without the baseline the drift of some 15 nA stays in the heights, a few per cent
        // of a 3 umol/L peak of 0.24 uA: 8 % (largest seen 6.2 %).
        {ResponseKind::height, false, Model::linear, 0.08},
    };
    for (const Setting& s : settings) {
        QuantifySettings qs;
        qs.by = s.by;
        qs.aboveBaseline = s.baseline;
        qs.model = s.model;
        const Quantification q = Quantify(peaks, List(), qs);
        SCOPED_TRACE(std::string(ResponseKindName(s.by)) + (s.baseline ? " above baseline " : " ") +
                     ModelName(s.model));
        ASSERT_TRUE(q.fit.valid) << q.fit.reason;
        EXPECT_GT(*q.fit.r2, 0.995);
        ASSERT_EQ(q.samples.size(), 3u);
        for (const ReplicateResult& sample : q.samples) {
            double truth = 0;
            for (const Injected& i : series)
                if (sample.name == i.name)
                    truth = i.concentration;
            EXPECT_NEAR(sample.found.mean, truth, s.within * truth) << sample.name;
            EXPECT_EQ(sample.flag, "") << sample.name;
        }
        // The replicates of A agree as well as two injections of 0.5 % and the drift allow.
        EXPECT_LT(*q.samples[0].found.rsdPercent, s.within * 100);
    }
}

} // namespace
