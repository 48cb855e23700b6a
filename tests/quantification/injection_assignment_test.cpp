// Peaks given by injection: a sequence in which one injection gives no peak, or a bubble an
// extra one, keeps every other row on its own peak (where time order shifts them all), and
// the rules at the edges (peaks before the first injection, a row injected twice, a list
// that is not the one injected).
#include <gtest/gtest.h>

#include <algorithm>

#include "analysis/peak_analysis.h"
#include "injection_sequence.h"
#include "quantification/injection_assignment.h"
#include "quantification/peak_labeller.h"

namespace {

using namespace quantification;

std::vector<MeasuredPeak> PeaksOf(const PointCollection& run) {
    const analysis::PeakInputs in = fixture::ToolPeakInputs(run);
    std::vector<MeasuredPeak> peaks;
    std::string error;
    EXPECT_TRUE(MeasurePeaks(in, Detection::baseline, peaks, error)) << error;
    return peaks;
}

const InjectionResult& LineOfRow(const Quantification& q, std::size_t row) {
    const auto it = std::find_if(q.injections.begin(), q.injections.end(),
                                 [&](const InjectionResult& l) { return l.row == row; });
    EXPECT_NE(it, q.injections.end()) << "row " << row + 1;
    return *it;
}

const ReplicateResult& SampleNamed(const Quantification& q, const std::string& name) {
    const auto it = std::find_if(q.samples.begin(), q.samples.end(),
                                 [&](const ReplicateResult& g) { return g.name == name; });
    EXPECT_NE(it, q.samples.end()) << name;
    return *it;
}

// Every row that gave a peak holds the peak whose maximum came a transport time after its own
// injection.
void ExpectEachRowOnItsOwnPeak(const Quantification& q, const fixture::Sequence& s,
                               std::optional<std::size_t> silentRow) {
    for (std::size_t r = 0; r < s.list.rows.size(); ++r) {
        const InjectionResult& l = LineOfRow(q, r);
        if (r == silentRow) {
            EXPECT_FALSE(l.peak) << "row " << r + 1;
            EXPECT_EQ(l.flag, noPeakFlag);
            continue;
        }
        ASSERT_TRUE(l.measured) << "row " << r + 1;
        const double delay = l.measured->time - s.injections[r].time;
        EXPECT_GT(delay, 5) << "row " << r + 1;
        EXPECT_LT(delay, 8) << "row " << r + 1;
        EXPECT_EQ(l.injected, s.injections[r].time);
        EXPECT_EQ(l.flag.find(uncertainFlag), std::string::npos) << l.flag;
    }
}

TEST(PeaksByInjection, AnInjectionWithoutPeakEmptiesOnlyItsRow) {
    // The second injection of A (row 6) draws air and gives no peak.
    const fixture::Sequence s = fixture::StandardsAndTriplicates(5);
    const std::vector<MeasuredPeak> peaks = PeaksOf(s.points);
    ASSERT_EQ(peaks.size(), 9u);

    const Quantification q = QuantifyByInjection(peaks, s.list, {}, s.injections);
    EXPECT_EQ(q.peaksBy, PeaksBy::injection);
    ExpectEachRowOnItsOwnPeak(q, s, 5);
    EXPECT_EQ(q.rowsWithoutPeak, std::vector<std::size_t>{5});
    EXPECT_TRUE(q.unassignedPeaks.empty());
    EXPECT_FALSE(q.assignmentUncertain);
    EXPECT_TRUE(q.accepted);
    EXPECT_EQ(SampleNamed(q, "A").found.n, 2u);
    EXPECT_NEAR(SampleNamed(q, "A").found.mean, 3, 0.03);
    EXPECT_EQ(SampleNamed(q, "B").found.n, 3u);
    EXPECT_NEAR(SampleNamed(q, "B").found.mean, 5, 0.05);
    EXPECT_NE(std::find(q.warnings.begin(), q.warnings.end(),
                        "Rows without a peak after their injection: 6 (A)."),
              q.warnings.end());

    // In time order the third A takes B's first peak, and B's last row is left without one.
    const Quantification byOrder = Quantify(peaks, s.list, {});
    EXPECT_EQ(byOrder.peaksBy, PeaksBy::order);
    EXPECT_TRUE(byOrder.assignmentUncertain);
    EXPECT_GT(SampleNamed(byOrder, "A").found.mean, 3.5);
    EXPECT_EQ(LineOfRow(byOrder, 9).flag, noPeakFlag);
}

TEST(PeaksByInjection, AnExtraPeakTakesNoRowAndMovesNone) {
    // A bubble 15 s after the injection of S4 (row 2).
    const fixture::Sequence s = fixture::StandardsAndTriplicates(std::nullopt, 1);
    const std::vector<MeasuredPeak> peaks = PeaksOf(s.points);
    ASSERT_EQ(peaks.size(), 11u);
    ASSERT_NEAR(peaks[2].time, s.injections[1].time + 15, 1.5);

    const Quantification q = QuantifyByInjection(peaks, s.list, {}, s.injections);
    EXPECT_EQ(q.unassignedPeaks, std::vector<std::size_t>{2});
    EXPECT_EQ(q.uncertainRows, std::vector<std::size_t>{1});
    EXPECT_FALSE(q.assignmentUncertain);
    for (std::size_t r = 0; r < s.list.rows.size(); ++r)
        EXPECT_EQ(LineOfRow(q, r).peak, r < 2 ? r : r + 1) << "row " << r + 1;
    EXPECT_TRUE(q.accepted);
    for (const auto& [name, c] : {std::pair{"A", 3.0}, std::pair{"B", 5.0}}) {
        EXPECT_EQ(SampleNamed(q, name).found.n, 3u);
        EXPECT_NEAR(SampleNamed(q, name).found.mean, c, 0.05) << name;
        EXPECT_EQ(SampleNamed(q, name).flag, "") << name;
    }
    // The bubble's line is in its place in time, without a row; the row that has two peaks in
    // its window is named.
    ASSERT_EQ(q.injections.size(), 11u);
    EXPECT_EQ(q.injections[2].peak, 2u);
    EXPECT_FALSE(q.injections[2].row);
    // (On S4's tail, it is also flagged "steep baseline".)
    EXPECT_EQ(q.injections[2].flag.rfind(noRowFlag, 0), 0u) << q.injections[2].flag;
    EXPECT_NE(std::find(q.warnings.begin(), q.warnings.end(),
                        "Row 2 (S4) has 2 peaks after its injection at 40 s: it takes peak 2, "
                        "the first; exclude the wrong one to choose."),
              q.warnings.end());

    // Excluding the bubble settles the window: nothing uncertain, the same rows.
    QuantifySettings settings;
    settings.excludedPeaks = {2};
    const Quantification settled = QuantifyByInjection(peaks, s.list, settings, s.injections);
    EXPECT_TRUE(settled.uncertainRows.empty());
    EXPECT_TRUE(settled.unassignedPeaks.empty());
    EXPECT_EQ(LineOfRow(settled, 1).peak, 1u);
    EXPECT_EQ(settled.injections[2].flag.rfind(excludedFlag, 0), 0u) << settled.injections[2].flag;

    // In time order every row from the third on takes its neighbour's peak.
    const Quantification byOrder = Quantify(peaks, s.list, {});
    EXPECT_EQ(LineOfRow(byOrder, 2).peak, 2u);
    EXPECT_FALSE(byOrder.accepted);
}

TEST(PeaksByInjection, TheLivePeakTableNamesThemAsTheWindowDoes) {
    const fixture::Sequence s = fixture::StandardsAndTriplicates(5);
    const analysis::PeakInputs in = fixture::ToolPeakInputs(s.points);
    const QuantifySettings settings;
    std::optional<std::vector<Injection>> injections = s.injections;
    const SampleListLabeller labeller(s.list, settings, &injections);
    const auto peaks = labeller.OwnPeaks(in);
    ASSERT_TRUE(peaks);
    ASSERT_EQ(peaks->size(), 9u);
    const auto byInjection = labeller.Label(in, *peaks);
    ASSERT_TRUE(byInjection);
    // Peaks 6 to 9 came from rows 7 to 10: A, B, B, B; the missing peak of row 6 moves none.
    EXPECT_EQ(byInjection->names,
              (std::vector<std::string>{"S2", "S4", "S6", "S8", "A", "A", "B", "B", "B"}));
    EXPECT_EQ(byInjection->amounts[6].substr(0, 4), "5.00") << byInjection->amounts[6];
    // Without the injections (the labeller reads them at every call), time order.
    injections.reset();
    const auto byOrder = labeller.Label(in, *peaks);
    ASSERT_TRUE(byOrder);
    EXPECT_EQ(byOrder->names[6], "A");
}

MeasuredPeak PeakAt(double time, double height) {
    MeasuredPeak p;
    p.time = time;
    p.height = p.heightAboveBaseline = height;
    p.area = p.areaAboveBaseline = height;
    return p;
}

SampleList TwoStandardsAndA() {
    return {{{"S1", SampleType::standard, 1.0, false},
             {"S2", SampleType::standard, 2.0, false},
             {"A", SampleType::sample, std::nullopt, false}},
            "mg/L",
            ""};
}

struct EdgeCase {
    const char* name;
    std::vector<double> peakTimes;
    std::vector<Injection> injections;
    std::vector<std::optional<std::size_t>> peakOfRow; // by row
    std::vector<std::size_t> unassigned;
    bool uncertain;
    const char* warning; // how one of the warnings starts; "" for none at all
};

class InjectionEdges : public testing::TestWithParam<EdgeCase> {};

TEST_P(InjectionEdges, EachRowItsOwnWindow) {
    const EdgeCase& c = GetParam();
    std::vector<MeasuredPeak> peaks;
    for (double t : c.peakTimes)
        peaks.push_back(PeakAt(t, t / 100));
    const Quantification q = QuantifyByInjection(peaks, TwoStandardsAndA(), {}, c.injections);
    for (std::size_t r = 0; r < c.peakOfRow.size(); ++r)
        EXPECT_EQ(LineOfRow(q, r).peak, c.peakOfRow[r]) << "row " << r + 1;
    EXPECT_EQ(q.unassignedPeaks, c.unassigned);
    EXPECT_EQ(q.assignmentUncertain, c.uncertain);
    // Peaks without a row are named once, in the warning that says why.
    EXPECT_EQ(std::count_if(q.warnings.begin(), q.warnings.end(),
                            [](const std::string& w) { return w.starts_with("Peaks "); }),
              c.unassigned.empty() ? 0 : 1);
    if (*c.warning == 0)
        EXPECT_TRUE(q.warnings.empty()) << q.warnings.front();
    else
        EXPECT_TRUE(std::any_of(q.warnings.begin(), q.warnings.end(), [&](const std::string& w) {
            return w.find(c.warning) == 0;
        })) << c.warning;
    if (c.uncertain) {
        EXPECT_NE(LineOfRow(q, 2).flag.find(uncertainFlag), std::string::npos);
    }
    // The lines are in time order, whatever order the injections were given in.
    double last = -1;
    for (const auto& l : q.injections) {
        const double at = l.measured ? l.measured->time : l.injected.value_or(1e9);
        EXPECT_GE(at, last);
        last = at;
    }
}

// A row injected twice (a replicate injection) has two readings: no peak is left over.
constexpr auto none = std::nullopt;
INSTANTIATE_TEST_SUITE_P(
    Windows, InjectionEdges,
    testing::Values(EdgeCase{"PeakBeforeTheFirstInjection",
                             {3, 15, 45, 75},
                             {{0, "S1", 10}, {1, "S2", 40}, {2, "A", 70}},
                             {1, 2, 3},
                             {0},
                             false,
                             "Peaks before the first injection have no row: 1."},
                    EdgeCase{"GivenOutOfOrder",
                             {15, 45, 75},
                             {{2, "A", 70}, {0, "S1", 10}, {1, "S2", 40}},
                             {0, 1, 2},
                             {},
                             false,
                             ""},
                    EdgeCase{"RowNeverInjected",
                             {15, 45},
                             {{0, "S1", 10}, {1, "S2", 40}},
                             {0, 1, none},
                             {},
                             false,
                             "Rows the run did not inject: 3 (A)."},
                    EdgeCase{"RowInjectedTwice",
                             {15, 45, 75, 105},
                             {{0, "S1", 10}, {1, "S2", 40}, {1, "S2", 70}, {2, "A", 100}},
                             {0, 1, 3},
                             {},
                             false,
                             ""},
                    EdgeCase{"RowRenamedSinceTheRun",
                             {15, 45, 75},
                             {{0, "S1", 10}, {1, "S2", 40}, {2, "B", 70}},
                             {0, 1, 2},
                             {},
                             true,
                             "Row 3 was injected as 'B' and is now 'A'."},
                    EdgeCase{
                        "RowTheListLacks",
                        {15, 45, 75, 105},
                        {{0, "S1", 10}, {1, "S2", 40}, {2, "A", 70}, {3, "C", 100}},
                        {0, 1, 2},
                        {3},
                        true,
                        "The injection at 100 s names row 4 (C), but the sample list has 3 rows."}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
