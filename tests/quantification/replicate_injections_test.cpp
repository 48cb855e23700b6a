// Replicate injections of a row (a sequence's "replicate injections per row"): every injection
// of the row is one reading of it, and the figures are the ones the list with the row written
// k times, one injection each, gives: the same standards on the curve, the same samples' mean,
// SD, n, s_x0 and interval, the same flags on every reading. A replicate window without a
// peak empties only that reading and flags its row's figures; a replicate window with two
// peaks flags only that reading.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "analysis/peak_analysis.h"
#include "quantification/injection_assignment.h"
#include "replicated_sequence.h"

namespace {

using namespace quantification;

using fixture::Replicated;

// Standards of 2, 4, 6, 8 umol/L, the samples A (3) and B (5), each row injected k times.
Replicated Build(std::size_t k, std::optional<std::size_t> silent,
                 std::optional<std::size_t> bubble) {
    return fixture::ReplicatedSequence({{"S2", SampleType::standard, 2},
                                        {"S4", SampleType::standard, 4},
                                        {"S6", SampleType::standard, 6},
                                        {"S8", SampleType::standard, 8},
                                        {"A", SampleType::sample, 3},
                                        {"B", SampleType::sample, 5}},
                                       k, silent, bubble);
}

std::vector<MeasuredPeak> PeaksOf(const PointCollection& run) {
    std::vector<MeasuredPeak> peaks;
    std::string error;
    EXPECT_TRUE(MeasurePeaks(fixture::ToolPeakInputs(run), Detection::baseline, peaks, error))
        << error;
    return peaks;
}

void ExpectSameInterval(const std::optional<ConcentrationInterval>& a,
                        const std::optional<ConcentrationInterval>& b) {
    ASSERT_EQ(a.has_value(), b.has_value());
    if (!a)
        return;
    EXPECT_DOUBLE_EQ(a->sx0, b->sx0);
    EXPECT_DOUBLE_EQ(a->low, b->low);
    EXPECT_DOUBLE_EQ(a->high, b->high);
}

void ExpectSameGroups(const std::vector<ReplicateResult>& a,
                      const std::vector<ReplicateResult>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t g = 0; g < a.size(); ++g) {
        SCOPED_TRACE(a[g].name);
        EXPECT_EQ(a[g].name, b[g].name);
        for (const auto field : {&ReplicateResult::response, &ReplicateResult::found}) {
            const ReplicateFigures &x = a[g].*field, &y = b[g].*field;
            EXPECT_EQ(x.n, y.n);
            EXPECT_DOUBLE_EQ(x.mean, y.mean);
            EXPECT_EQ(x.sd, y.sd);
            EXPECT_EQ(x.rsdPercent, y.rsdPercent);
        }
        ExpectSameInterval(a[g].interval, b[g].interval);
        EXPECT_EQ(a[g].flag, b[g].flag);
    }
}

// Everything a reader of the result sees but the row numbers: the curve, its standards, every
// reading line in time order, the groups' figures and flags.
void ExpectSameFigures(const Quantification& q, const Quantification& reference) {
    ASSERT_TRUE(q.fit.valid) << q.fit.reason;
    ASSERT_TRUE(reference.fit.valid) << reference.fit.reason;
    EXPECT_EQ(q.fit.n, reference.fit.n);
    ASSERT_EQ(q.fit.coefficients.size(), reference.fit.coefficients.size());
    for (std::size_t c = 0; c < q.fit.coefficients.size(); ++c)
        EXPECT_DOUBLE_EQ(q.fit.coefficients[c], reference.fit.coefficients[c]);
    EXPECT_EQ(q.fit.syx, reference.fit.syx);
    EXPECT_EQ(q.accepted, reference.accepted);
    EXPECT_EQ(q.rejections, reference.rejections);
    EXPECT_EQ(q.assignmentUncertain, reference.assignmentUncertain);
    EXPECT_EQ(q.unassignedPeaks, reference.unassignedPeaks);
    ASSERT_EQ(q.injections.size(), reference.injections.size());
    for (std::size_t n = 0; n < q.injections.size(); ++n) {
        const InjectionResult &l = q.injections[n], &r = reference.injections[n];
        SCOPED_TRACE("line " + std::to_string(n + 1));
        EXPECT_EQ(l.peak, r.peak);
        EXPECT_EQ(l.row.has_value(), r.row.has_value());
        EXPECT_EQ(l.name, r.name);
        EXPECT_DOUBLE_EQ(l.response, r.response);
        EXPECT_EQ(l.found, r.found);
        EXPECT_EQ(l.residualPercent, r.residualPercent);
        ExpectSameInterval(l.interval, r.interval);
        EXPECT_EQ(l.flag, r.flag);
    }
    ExpectSameGroups(q.standards, reference.standards);
    ExpectSameGroups(q.samples, reference.samples);
}

struct ReplicateCase {
    const char* name;
    std::size_t k;
    std::optional<std::size_t> silent; // the injection (0 the first) that gives no peak
    std::optional<std::size_t> bubble; // the injection followed by a bubble's extra peak
};

class ReplicateInjections : public testing::TestWithParam<ReplicateCase> {};

TEST_P(ReplicateInjections, GiveTheFiguresOfTheRowWrittenKTimes) {
    const ReplicateCase& c = GetParam();
    const Replicated s = Build(c.k, c.silent, c.bubble);
    const std::vector<MeasuredPeak> peaks = PeaksOf(s.points);
    ASSERT_EQ(peaks.size(), 6 * c.k - (c.silent ? 1 : 0) + (c.bubble ? 1 : 0));

    const Quantification q = QuantifyByInjection(peaks, s.list, {}, s.injections);
    const Quantification written = QuantifyByInjection(peaks, s.written, {}, s.writtenInjections);
    ExpectSameFigures(q, written);
    // Without a fault the written list gives the same in time order too.
    if (!c.silent && !c.bubble)
        ExpectSameFigures(q, Quantify(peaks, s.written, {}));

    // The rows the faults touched are named once each, by the list's row.
    std::set<std::size_t> silentRows, uncertainRows;
    for (std::size_t r : written.rowsWithoutPeak)
        silentRows.insert(s.rowOfWritten[r]);
    for (std::size_t r : written.uncertainRows)
        uncertainRows.insert(s.rowOfWritten[r]);
    EXPECT_EQ(q.rowsWithoutPeak, std::vector<std::size_t>(silentRows.begin(), silentRows.end()));
    EXPECT_EQ(q.uncertainRows,
              std::vector<std::size_t>(uncertainRows.begin(), uncertainRows.end()));

    // Every injection is a line of its row, numbered among the row's injections.
    std::vector<std::size_t> seen(s.list.rows.size());
    for (const InjectionResult& l : q.injections) {
        if (!l.row)
            continue;
        ASSERT_TRUE(l.replicate);
        EXPECT_EQ(*l.replicate, seen[*l.row]++);
        EXPECT_EQ(l.replicates, c.k);
    }
    EXPECT_EQ(seen, std::vector<std::size_t>(s.list.rows.size(), c.k));

    // The silent window empties its own reading alone, and its row's figures say so.
    for (const auto* groups : {&q.standards, &q.samples})
        for (const ReplicateResult& g : *groups) {
            const bool lost = c.silent && s.list.rows[s.injections[*c.silent].row].name == g.name;
            EXPECT_EQ(g.response.n, lost ? c.k - 1 : c.k) << g.name;
            EXPECT_EQ(g.flag.find(replicateWithoutPeakFlag) != std::string::npos, lost && c.k > 1)
                << g.name << ": " << g.flag;
        }
    // A window with two peaks flags its own reading, not the row's other readings.
    if (c.bubble) {
        const std::size_t row = s.injections[*c.bubble].row;
        for (const InjectionResult& l : q.injections) {
            if (l.row == row && l.type == SampleType::sample) {
                EXPECT_EQ(l.flag.find(uncertainFlag) != std::string::npos,
                          l.injected == s.injections[*c.bubble].time)
                    << l.flag;
            }
        }
    }
}

constexpr auto none = std::nullopt;
INSTANTIATE_TEST_SUITE_P(
    Rows, ReplicateInjections,
    testing::Values(ReplicateCase{"OnceEach", 1, none, none},
                    ReplicateCase{"Duplicates", 2, none, none},
                    ReplicateCase{"Triplicates", 3, none, none},
                    // The second injection of S4 and the third of A draw air.
                    ReplicateCase{"AStandardsReplicateWithoutPeak", 3, 4, none},
                    ReplicateCase{"ASamplesReplicateWithoutPeak", 3, 14, none},
                    ReplicateCase{"TheOnlyInjectionOfARowWithoutPeak", 1, 4, none},
                    // A bubble after the second injection of A, and after S6's first.
                    ReplicateCase{"AnExtraPeakAfterASamplesReplicate", 3, none, 13},
                    ReplicateCase{"AnExtraPeakAfterAStandardsReplicate", 2, none, 4}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReplicateInjections, TheWarningNamesTheReplicateWithoutPeak) {
    const Replicated s = Build(3, 14, none);
    const Quantification q = QuantifyByInjection(PeaksOf(s.points), s.list, {}, s.injections);
    EXPECT_NE(std::find(q.warnings.begin(), q.warnings.end(),
                        "Rows without a peak after their injection: 5 (A, injection 3 of 3)."),
              q.warnings.end());
    // No warning that a row was injected more than once: that is what replicates are.
    EXPECT_EQ(q.warnings.size(), 1u) << q.warnings.back();
}

// A sequence stopped after the first of A's three injections: A has its one reading, B none,
// and both are said.
TEST(ReplicateInjections, ARowCutShortIsNamed) {
    Replicated s = Build(3, none, none);
    const double stoppedAt = s.injections[13].time;
    s.injections.resize(13);
    PointCollection points;
    for (const DataPoint& p : s.points.points())
        if (p.time.value() < stoppedAt)
            points.append(p);
    const Quantification q = QuantifyByInjection(PeaksOf(points), s.list, {}, s.injections);
    EXPECT_TRUE(q.unassignedPeaks.empty());
    ASSERT_EQ(q.samples.size(), 2u);
    EXPECT_EQ(q.samples[0].found.n, 1u);
    EXPECT_EQ(q.samples[1].found.n, 0u);
    EXPECT_EQ(q.warnings,
              (std::vector<std::string>{
                  "Rows the run did not inject: 6 (B).",
                  "Row 5 (A) was injected 1 time, the rows before it 3 times each: the run "
                  "ended during it, and its figures rest on fewer readings."}));
}

} // namespace
