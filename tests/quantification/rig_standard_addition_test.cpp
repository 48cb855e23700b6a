// Standard addition on the simulated rig at the program's defaults: a sample of 3 mg/L in a
// matrix that halves its response (the rig's cell told so: velmora-sim matrix) is injected
// alone and with 2, 4 and 6 mg/L added, after five external standards in plain carrier.
// Read off the external curve it comes out at half; its own line gives it back within 5 %.
#include <gtest/gtest.h>

#include "instrument/simulated/state_file.h"
#include "rig_series.h"

namespace {

using namespace quantification;
using fixture::Injected;

constexpr double truth = 3;
const double added[] = {0, 2, 4, 6};

std::vector<Injected> Series() {
    std::vector<Injected> series{
        {"S1", SampleType::standard, 1}, {"S2", SampleType::standard, 2},
        {"S4", SampleType::standard, 4}, {"S6", SampleType::standard, 6},
        {"S8", SampleType::standard, 8},
    };
    // What the rig injects: the sample, and the sample with each addition.
    for (double a : added)
        series.push_back({"Well 7", a == 0 ? SampleType::sample : SampleType::addition, truth + a});
    return series;
}

class RigStandardAddition : public fixture::RigSeries {
protected:
    RigStandardAddition() : RigSeries(Series(), 15, 52) {
        beforeRun = [this] {
            RigStateFile(rigDir.path()).Update([](RigState& s) {
                s.matrix = {1, 1, 1, 1, 1, 0.5, 0.5, 0.5, 0.5};
            });
            rig->SyncSharedState();
        };
    }
};

TEST_F(RigStandardAddition, RecoversTheSampleTheExternalCurveReadsAtHalf) {
    Record();
    const QuantifySettings defaults;
    const std::vector<MeasuredPeak> peaks = Peaks(defaults.detection);
    ASSERT_EQ(peaks.size(), injections());
    // The list as the chemist writes it: each addition with the amount added.
    SampleList list = List("mg/L");
    for (std::size_t k = 0; k < std::size(added); ++k)
        if (added[k] != 0)
            list.rows[5 + k].concentration = added[k];
    const Quantification q = Quantify(peaks, list, defaults);
    ASSERT_TRUE(q.fit.valid) << q.fit.reason;
    EXPECT_TRUE(q.accepted) << q.rejections.front();
    ASSERT_EQ(q.samples.size(), 1u);
    const ReplicateResult& well = q.samples[0];
    ASSERT_TRUE(well.addition);
    // Over eight seeds the largest error was 3.1 % (2.91 mg/L); the interval's half-width
    // 0.015 to 0.30 mg/L, as four points of 0.5 % injection error on a halved slope allow.
    EXPECT_NEAR(well.found.mean, truth, 0.05 * truth);
    ASSERT_TRUE(well.interval);
    EXPECT_LT(well.interval->low, well.found.mean);
    EXPECT_GT(well.interval->high, well.found.mean);
    EXPECT_EQ(well.flag, "");
    // The external curve, read at the sample's own response: half of it.
    const auto external = q.fit.Concentration(peaks[5].heightAboveBaseline);
    ASSERT_TRUE(external);
    EXPECT_NEAR(*external, truth / 2, 0.05 * truth / 2);
}

} // namespace
