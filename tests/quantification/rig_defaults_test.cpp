// The quantification a chemist makes at the program's defaults on the simulated rig:
// standards of 1, 2, 4, 6 and 8 mg/L, then the samples A (3 mg/L), B (5.5) and C (0.5),
// each injected three times, an injection every 15 s, recorded by the main window and
// quantified with the settings the Quantification window opens with. Nothing is tuned: the
// detection, the peak width, the cut-off, the response and the model are the defaults.
#include <gtest/gtest.h>

#include "analysis/live_peak_table.h"
#include "analysis/peak_analysis.h"
#include "analysis/working_peak_inputs.h"
#include "core/number_text.h"
#include "rig_series.h"

namespace {

using namespace quantification;
using fixture::Injected;

const std::vector<Injected>& series = fixture::FiveStandardsThreeSamplesInTriplicate();

class RigDefaults : public fixture::RigSeries {
protected:
    RigDefaults() : RigSeries(series, 15, 26) {}
};

TEST_F(RigDefaults, FindsEveryInjectionAndRecoversTheSamples) {
    Record();
    const QuantifySettings defaults;
    const std::vector<MeasuredPeak> peaks = Peaks(defaults.detection);
    ASSERT_EQ(peaks.size(), injections());
    for (std::size_t i = 0; i < peaks.size(); ++i)
        EXPECT_NEAR(peaks[i].time, PeakTime(i), 0.3) << "peak " << i + 1;

    const Quantification q = Quantify(peaks, List("mg/L"), defaults);
    ASSERT_TRUE(q.fit.valid) << q.fit.reason;
    EXPECT_TRUE(q.warnings.empty()) << q.warnings.front();
    EXPECT_FALSE(q.assignmentUncertain);
    EXPECT_GT(*q.fit.r2, 0.995);
    EXPECT_TRUE(q.accepted) << q.rejections.front();
    ASSERT_EQ(q.samples.size(), 3u);
    for (const ReplicateResult& sample : q.samples) {
        SCOPED_TRACE(sample.name);
        ASSERT_EQ(sample.found.n, 3u);
        const double truth = Truth(sample.name);
        // A and B lie within the standards; C, below the lowest, is found and read off.
        EXPECT_NEAR(sample.found.mean, truth, (truth >= 1 ? 0.03 : 0.1) * truth);
    }
    EXPECT_EQ(q.samples[0].flag, "");
    EXPECT_EQ(q.samples[1].flag, "");
}

// With the sample list loaded, the live peak table's rows are the quantification's peaks:
// during the run and after it, row k is the k-th injection, named after its row of the list,
// although the report's detection misses the smallest standards at these defaults. Without
// the list the table is the report's again.
TEST_F(RigDefaults, TheLivePeakTableWithTheListListsEveryInjectionInOrder) {
    std::size_t mostRowsSeen = 0;
    std::vector<std::string> faults;
    const auto check = [&](const analysis::PeakTableCells& cells, bool named) {
        for (std::size_t k = 0; k < cells.rows.size(); ++k) {
            const std::vector<std::string>& row = cells.rows[k];
            const auto time = row.size() > 1 ? ReadPointNumber(row[1]) : std::nullopt;
            if (k >= injections() || !time || std::fabs(*time - PeakTime(k)) > 0.5)
                faults.push_back("row " + std::to_string(k + 1) + " at " +
                                 (row.size() > 1 ? row[1] : "?") + " s");
            else if ((named || row.size() > 4) &&
                     (row.size() != 6 || row[4] != List("mg/L").rows[k].name))
                faults.push_back("row " + std::to_string(k + 1) + " named " +
                                 (row.size() > 4 ? row[4] : "nothing"));
        }
    };
    beforeRun = [&] {
        window->quantification.sampleList = List("mg/L");
        ASSERT_TRUE(host.pressKey("T"));
    };
    afterSample = [&] {
        const auto cells = analysis::CellsOfPeakTable(window->peakTable.shownText());
        mostRowsSeen = std::max(mostRowsSeen, cells.rows.size());
        check(cells, false);
    };
    Record();
    ASSERT_TRUE(window->peakTable.isOpen());
    // Listed while the run went on: all but the last, which settles after it.
    EXPECT_GE(mostRowsSeen, injections() - 1);
    const auto after = analysis::CellsOfPeakTable(window->peakTable.shownText());
    EXPECT_EQ(after.rows.size(), injections());
    check(after, true);
    for (const std::string& fault : faults)
        ADD_FAILURE() << fault;

    // Without the list: the report's table, which at these defaults has fewer rows.
    window->quantification.sampleList.rows.clear();
    window->peakTable.ShowWholeTable();
    const std::string report =
        analysis::AnalysePeaks(analysis::WorkingPeakInputs(window->settings, window->document));
    EXPECT_EQ(window->peakTable.shownText(), report);
    EXPECT_LT(analysis::CellsOfPeakTable(report).rows.size(), injections());
}

TEST_F(RigDefaults, AMissingStandardInjectionFlagsEveryConcentration) {
    Record(1); // S2's injection carried nothing
    const QuantifySettings defaults;
    const std::vector<MeasuredPeak> peaks = Peaks(defaults.detection);
    ASSERT_EQ(peaks.size(), injections() - 1);
    const Quantification q = Quantify(peaks, List("mg/L"), defaults);
    EXPECT_TRUE(q.assignmentUncertain);
    ASSERT_FALSE(q.warnings.empty());
    EXPECT_NE(q.warnings.front().find("13 peaks for 14 rows"), std::string::npos)
        << q.warnings.front();
    for (const InjectionResult& l : q.injections) {
        if (l.found && l.type == SampleType::sample) {
            EXPECT_NE(l.flag.find(uncertainFlag), std::string::npos) << l.name;
        }
    }
    for (const ReplicateResult& sample : q.samples)
        EXPECT_NE(sample.flag, "") << sample.name;

    // Excluding S2's row puts every peak back on its own row: the counts agree, but the rows
    // after it moved, so the warning stays until the operator confirms.
    SampleList list = List("mg/L");
    list.rows[1].excluded = true;
    QuantifySettings settings;
    Quantification fixed = Quantify(peaks, list, settings);
    EXPECT_TRUE(fixed.assignmentUncertain);
    ASSERT_FALSE(fixed.movedRows.empty());
    EXPECT_EQ(fixed.movedRows.front(), 2u);
    EXPECT_NE(fixed.samples[0].flag.find(uncertainFlag), std::string::npos);
    settings.assignmentConfirmed = true;
    fixed = Quantify(peaks, list, settings);
    ASSERT_TRUE(fixed.fit.valid);
    EXPECT_NEAR(fixed.samples[0].found.mean, 3.0, 0.09);
    EXPECT_EQ(fixed.samples[0].flag, "");
}

} // namespace

namespace {

using namespace quantification;

// The standards velmora-sim's "schedule 4" injects (1, 2, 5 and 10 in turn, every 4 s) at
// the default peak width of 10 s: the peaks overlap, and the 1 after the 10 rides on its
// steep tail, where its largest sample comes half a second before its own maximum.
const std::vector<fixture::Injected> everyFourSeconds{
    {"S1", SampleType::standard, 1}, {"S2", SampleType::standard, 2},
    {"S5", SampleType::standard, 5}, {"S10", SampleType::standard, 10},
    {"S1", SampleType::standard, 1}, {"S2", SampleType::standard, 2},
    {"S5", SampleType::standard, 5}, {"S10", SampleType::standard, 10},
};

class OverlappingPeaks : public fixture::RigSeries {
protected:
    OverlappingPeaks() : RigSeries(everyFourSeconds, 4, 5) {}
};

// Every injection is found once, the small one on the tail too (no false or split peak);
// its response, read against a straight line that is a chord of the tail, is far off, and
// it is flagged and warned of, not silently used.
TEST_F(OverlappingPeaks, ASmallPeakOnALargeOnesTailIsFoundAndFlagged) {
    Record();
    const QuantifySettings defaults;
    const std::vector<MeasuredPeak> peaks = Peaks(defaults.detection);
    ASSERT_EQ(peaks.size(), injections());
    for (std::size_t i = 0; i < peaks.size(); ++i)
        EXPECT_NEAR(peaks[i].time, PeakTime(i), 0.7) << "peak " << i + 1;
    // The fault the flag is for: the fifth (a 1 after the 10) reads far below the first 1.
    EXPECT_LT(peaks[4].heightAboveBaseline, peaks[0].heightAboveBaseline / 2);
    EXPECT_TRUE(OnSteepBaseline(peaks[4]));
    EXPECT_FALSE(OnSteepBaseline(peaks[7])) << "the last returns to its baseline";

    const Quantification q = Quantify(peaks, List("mg/L"), defaults);
    ASSERT_EQ(q.injections.size(), injections());
    EXPECT_NE(q.injections[4].flag.find(steepBaselineFlag), std::string::npos)
        << q.injections[4].flag;
    EXPECT_EQ(q.injections[7].flag.find(steepBaselineFlag), std::string::npos);
    bool warned = false;
    for (const std::string& w : q.warnings)
        warned = warned || w.starts_with("Peak 5 stands on a steep baseline");
    EXPECT_TRUE(warned);
}

} // namespace
