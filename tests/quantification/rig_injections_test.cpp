// Peaks given by injection on the simulated rig at the program's defaults: standards of 1, 2,
// 4, 6 and 8 mg/L, then the samples A (3), B (5.5) and C (0.5) in triplicate, an injection
// every 15 s, recorded by the main window. The rig injects the list on its own schedule; the
// injections are the moments it injected them, in the run's time, as a sequence records them.
// One injection that carried nothing (a blocked loop) empties only its own row: no other row
// moves, every other concentration stands unflagged, where time order shifts them all.
#include <gtest/gtest.h>

#include "quantification/injection_assignment.h"
#include "rig_series.h"

namespace {

using namespace quantification;
using fixture::Injected;

const std::vector<Injected>& series = fixture::FiveStandardsThreeSamplesInTriplicate();

constexpr double period = 15;

class RigInjections : public fixture::RigSeries {
protected:
    RigInjections() : RigSeries(series, period, 26) {}

    std::vector<Injection> Injections() const {
        std::vector<Injection> out;
        for (std::size_t k = 0; k < series.size(); ++k)
            out.push_back({k, series[k].name, firstInjection + period * static_cast<double>(k)});
        return out;
    }

    // Every row but `silent` on the peak of its own injection, and the samples found within
    // 3 % of the truth (C, below the lowest standard, within 10 %), nothing flagged.
    void ExpectEachRowOnItsOwnPeak(const Quantification& q, std::optional<std::size_t> silent) {
        EXPECT_EQ(q.peaksBy, PeaksBy::injection);
        EXPECT_FALSE(q.assignmentUncertain);
        EXPECT_TRUE(q.unassignedPeaks.empty());
        for (const InjectionResult& l : q.injections) {
            ASSERT_TRUE(l.row);
            if (l.row == silent) {
                EXPECT_FALSE(l.peak);
                EXPECT_EQ(l.flag, noPeakFlag);
                continue;
            }
            ASSERT_TRUE(l.measured) << "row " << *l.row + 1;
            EXPECT_NEAR(l.measured->time, PeakTime(*l.row), 0.3) << "row " << *l.row + 1;
            EXPECT_EQ(l.flag.find(uncertainFlag), std::string::npos) << l.flag;
        }
        ASSERT_TRUE(q.fit.valid) << q.fit.reason;
        EXPECT_TRUE(q.accepted) << q.rejections.front();
        ASSERT_EQ(q.samples.size(), 3u);
        for (const ReplicateResult& sample : q.samples) {
            SCOPED_TRACE(sample.name);
            const double truth = Truth(sample.name);
            const bool lostOne = silent && series[*silent].name == sample.name;
            EXPECT_EQ(sample.found.n, lostOne ? 2u : 3u);
            EXPECT_NEAR(sample.found.mean, truth, (truth >= 1 ? 0.03 : 0.1) * truth);
            EXPECT_EQ(sample.flag.find(uncertainFlag), std::string::npos) << sample.flag;
        }
    }
};

TEST_F(RigInjections, EveryRowItsOwnPeak) {
    Record();
    const QuantifySettings defaults;
    const std::vector<MeasuredPeak> peaks = Peaks(defaults.detection);
    ASSERT_EQ(peaks.size(), injections());
    const Quantification q = QuantifyByInjection(peaks, List("mg/L"), defaults, Injections());
    ExpectEachRowOnItsOwnPeak(q, std::nullopt);
    EXPECT_TRUE(q.warnings.empty()) << q.warnings.front();
    // With every injection giving its peak, time order agrees.
    const Quantification byOrder = Quantify(peaks, List("mg/L"), defaults);
    for (std::size_t i = 0; i < q.samples.size(); ++i)
        EXPECT_EQ(q.samples[i].found.mean, byOrder.samples[i].found.mean);
}

struct Silent {
    const char* name;
    std::size_t row;
};

class OneInjectionCarriedNothing : public RigInjections,
                                   public testing::WithParamInterface<Silent> {};

TEST_P(OneInjectionCarriedNothing, OnlyItsRowIsEmpty) {
    const std::size_t silent = GetParam().row;
    Record(silent);
    const QuantifySettings defaults;
    const std::vector<MeasuredPeak> peaks = Peaks(defaults.detection);
    ASSERT_EQ(peaks.size(), injections() - 1);
    const Quantification q = QuantifyByInjection(peaks, List("mg/L"), defaults, Injections());
    ExpectEachRowOnItsOwnPeak(q, silent);
    EXPECT_EQ(q.rowsWithoutPeak, std::vector<std::size_t>{silent});
    ASSERT_EQ(q.warnings.size(), 1u);
    EXPECT_EQ(
        q.warnings[0].rfind(
            "Rows without a peak after their injection: " + std::to_string(silent + 1) + " (", 0),
        0u)
        << q.warnings[0];

    // Time order gives the rows after it their neighbours' peaks, and flags every sample.
    const Quantification byOrder = Quantify(peaks, List("mg/L"), defaults);
    EXPECT_TRUE(byOrder.assignmentUncertain);
    for (const ReplicateResult& sample : byOrder.samples)
        EXPECT_NE(sample.flag.find(uncertainFlag), std::string::npos) << sample.name;
}

INSTANTIATE_TEST_SUITE_P(Rig, OneInjectionCarriedNothing,
                         testing::Values(Silent{"AStandard", 1}, Silent{"ASample", 6}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RigInjections, AnExtraInjectionTakesNoRowAndMovesNone) {
    // A second injection by hand 9 s after S2's (a slip at the bench): an extra peak in S2's
    // window.
    const double extraAt = firstInjection + period + 9;
    bool injected = false;
    double start = 0;
    beforeRun = [&] { start = clock->Seconds(); };
    afterSample = [&] {
        if (!injected && clock->Seconds() - start >= extraAt) {
            injected = true;
            RigStateFile(rigDir.path()).Update([](RigState& s) { ++s.injections; });
            rig->SyncSharedState();
        }
    };
    Record();
    ASSERT_TRUE(injected);
    const QuantifySettings defaults;
    const std::vector<MeasuredPeak> peaks = Peaks(defaults.detection);
    ASSERT_EQ(peaks.size(), injections() + 1);
    const Quantification q = QuantifyByInjection(peaks, List("mg/L"), defaults, Injections());
    EXPECT_EQ(q.unassignedPeaks, std::vector<std::size_t>{2});
    EXPECT_EQ(q.uncertainRows, std::vector<std::size_t>{1});
    for (const InjectionResult& l : q.injections)
        if (l.row && l.measured) {
            EXPECT_NEAR(l.measured->time, PeakTime(*l.row), 0.3) << "row " << *l.row + 1;
        }
    ASSERT_TRUE(q.fit.valid) << q.fit.reason;
    EXPECT_TRUE(q.accepted) << q.rejections.front();
    for (const ReplicateResult& sample : q.samples) {
        const double truth = Truth(sample.name);
        EXPECT_NEAR(sample.found.mean, truth, (truth >= 1 ? 0.03 : 0.1) * truth) << sample.name;
        EXPECT_EQ(sample.flag.find(uncertainFlag), std::string::npos) << sample.flag;
    }
    // Time order gives every row after S2 the peak before its own.
    const Quantification byOrder = Quantify(peaks, List("mg/L"), defaults);
    EXPECT_TRUE(byOrder.assignmentUncertain);
    EXPECT_FALSE(byOrder.accepted);
}

} // namespace
