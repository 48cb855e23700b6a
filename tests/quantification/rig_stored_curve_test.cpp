// A curve measured on the simulated rig in one run and used for the next ones, at the
// program's defaults: the first run's standards are stored as "Save curve..." stores them;
// a second run carries no standards, only a check standard and the samples, and recovers
// the samples off the stored curve within 3 %; a third run, after the electrode lost a fifth
// of its sensitivity (velmora-sim sensitivity 0.8), is caught by its check standard and
// every sample is flagged.
#include <gtest/gtest.h>

#include "instrument/simulated/state_file.h"
#include "quantification/stored_curve.h"
#include "rig_series.h"

namespace {

using namespace quantification;
using fixture::Injected;

// One run of the rig as its own program start: a fixture of its own, so each run has its
// working folder, its rig state and its main window.
class RigRun : public fixture::RigSeries {
public:
    RigRun(std::vector<Injected> series, std::uint64_t seed, double sensitivity = 1)
        : RigSeries(std::move(series), 15, seed) {
        beforeRun = [this, sensitivity] {
            RigStateFile(rigDir.path()).Update([&](RigState& s) { s.sensitivity = sensitivity; });
            rig->SyncSharedState();
        };
    }
    void TestBody() override {}
    // Records the run and quantifies it at the defaults, off `curve` when given.
    Quantification Quantified(const SampleList& list, const StoredCurve* curve = nullptr) {
        Record();
        const QuantifySettings defaults;
        peaks = Peaks(defaults.detection);
        EXPECT_EQ(peaks.size(), injections());
        return Quantify(peaks, list, defaults, curve, curve ? "monday.curve.json" : "");
    }
    SampleList ListOf(const char* unit) const { return List(unit); }
    double TruthOf(const std::string& name) const { return Truth(name); }
    std::vector<MeasuredPeak> peaks;
};

const std::vector<Injected> standards{
    {"S1", SampleType::standard, 1}, {"S2", SampleType::standard, 2},
    {"S4", SampleType::standard, 4}, {"S6", SampleType::standard, 6},
    {"S8", SampleType::standard, 8},
};

const std::vector<Injected> laterRun{
    {"Check 5", SampleType::check, 5}, {"A", SampleType::sample, 3},
    {"A", SampleType::sample, 3},      {"A", SampleType::sample, 3},
    {"B", SampleType::sample, 6.5},    {"B", SampleType::sample, 6.5},
    {"B", SampleType::sample, 6.5},    {"Check 5", SampleType::check, 5},
};

TEST(RigStoredCurve, ACurveFromOneRunReadsTheNextAndItsCheckCatchesADrift) {
    TempDir dir;
    const std::string file = dir.file("monday.curve.json");
    {
        RigRun monday(standards, 41);
        const Quantification q = monday.Quantified(monday.ListOf("mg/L"));
        ASSERT_TRUE(q.fit.valid) << q.fit.reason;
        ASSERT_TRUE(q.accepted) << q.rejections.front();
        std::string error;
        const auto curve = CurveOf(q, "monday.fia", error);
        ASSERT_TRUE(curve) << error;
        ASSERT_FALSE(SaveStoredCurve(file, *curve));
    }
    const auto load = LoadStoredCurve(file);
    ASSERT_TRUE(load.value) << load.error;
    const StoredCurve& curve = *load.value;

    {
        RigRun tuesday(laterRun, 42);
        SampleList list = tuesday.ListOf("mg/L");
        list.curve = "monday.curve.json";
        const Quantification q = tuesday.Quantified(list, &curve);
        ASSERT_TRUE(q.fit.valid) << q.fit.reason;
        EXPECT_FALSE(q.checkOutOfTolerance) << q.warnings.front();
        ASSERT_EQ(q.samples.size(), 2u);
        for (const ReplicateResult& s : q.samples) {
            SCOPED_TRACE(s.name);
            const double truth = tuesday.TruthOf(s.name);
            // Over eight seeds the largest error was 0.8 %, the check's 1.2 %.
            EXPECT_NEAR(s.found.mean, truth, 0.03 * truth);
            EXPECT_EQ(s.flag, "");
        }
    }
    {
        RigRun wednesday(laterRun, 43, 0.8);
        SampleList list = wednesday.ListOf("mg/L");
        list.curve = "monday.curve.json";
        const Quantification q = wednesday.Quantified(list, &curve);
        ASSERT_TRUE(q.fit.valid) << q.fit.reason;
        EXPECT_TRUE(q.checkOutOfTolerance);
        ASSERT_EQ(q.standards.size(), 1u);
        // -19.5 to -20.6 % over eight seeds.
        EXPECT_NEAR(*q.standards[0].deviationPercent, -20, 3);
        for (const ReplicateResult& s : q.samples)
            EXPECT_NE(s.flag.find(checkFlag), std::string::npos) << s.name;
    }
}

} // namespace
