// A whole quantification on the simulated rig: a run of injections of known concentrations
// (the schedule a list gives, as "velmora-sim schedule 30 LIST" sets it), recorded by the
// main window as an operator records it, then calibrated from its standards. Each sample's
// concentration must come back within what the rig's errors allow: every injection carries
// 0.5 % relative error of its amount, the converter adds its noise, and the baseline
// drifts by a few nanoamperes between peaks.
#include <gtest/gtest.h>

#include "rig_series.h"

namespace {

using namespace quantification;
using fixture::Injected;

const std::vector<Injected> series{
    {"S2", SampleType::standard, 2},   {"S4", SampleType::standard, 4},
    {"S6", SampleType::standard, 6},   {"S8", SampleType::standard, 8},
    {"S10", SampleType::standard, 10}, {"A", SampleType::sample, 3},
    {"B", SampleType::sample, 7},      {"A", SampleType::sample, 3},
    {"C", SampleType::sample, 5.5},
};

class RigQuantification : public fixture::RigSeries {
protected:
    RigQuantification() : RigSeries(series, 30, 18) {}
};

TEST_F(RigQuantification, RecoversEachSamplesTrueConcentration) {
    Record();
    const std::vector<MeasuredPeak> peaks = Peaks(Detection::report);
    ASSERT_EQ(peaks.size(), series.size());
    for (std::size_t i = 0; i < peaks.size(); ++i)
        EXPECT_NEAR(peaks[i].time, PeakTime(i), 0.2);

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
        qs.detection = Detection::report;
        const Quantification q = Quantify(peaks, List("umol/L"), qs);
        SCOPED_TRACE(std::string(ResponseKindName(s.by)) + (s.baseline ? " above baseline " : " ") +
                     ModelName(s.model));
        ASSERT_TRUE(q.fit.valid) << q.fit.reason;
        EXPECT_GT(*q.fit.r2, 0.995);
        ASSERT_EQ(q.samples.size(), 3u);
        for (const ReplicateResult& sample : q.samples) {
            const double truth = Truth(sample.name);
            EXPECT_NEAR(sample.found.mean, truth, s.within * truth) << sample.name;
            EXPECT_EQ(sample.flag, "") << sample.name;
        }
        // The replicates of A agree as well as two injections of 0.5 % and the drift allow.
        EXPECT_LT(*q.samples[0].found.rsdPercent, s.within * 100);
    }
}

} // namespace
