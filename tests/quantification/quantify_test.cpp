// Peaks to rows to concentrations: the assignment with more peaks, fewer peaks and
// exclusions, the responses with and without the baseline, and the results with their flags.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <set>
#include <vector>

#include "core/csv.h"
#include "quantification/quantification_text.h"
#include "quantification/quantify.h"

namespace {

using namespace quantification;
using Rows = std::vector<std::optional<std::size_t>>;

// One table row: the inputs of AssignPeaks and the three answers expected of it. Peaks and rows
// are counted from 0 in time order and list order, and the two maps must be inverses of each
// other.
struct AssignCase {
    const char* name;
    std::size_t peaks;
    // One flag per row, so its size is also the number of rows. An empty vector means an empty
    // list.
    std::vector<bool> rowExcluded;
    std::set<std::size_t> excludedPeaks;
    // Indexed by peak, so it is as long as the number of peaks, excluded ones included. With peak
    // 1 of four left out it is 0, none, 1, 2: the peaks after the gap take the next free rows.
    Rows rowOfPeak;
    // Indexed by row. For that same case it is 0, 2, 3, and a row holds none when it is excluded
    // or when the peaks ran out before it.
    Rows peakOfRow;
    // Peaks left over once the rows are used up. An excluded peak has no row either but does not
    // belong here, as the ExcludedPeak case shows with its empty list.
    std::vector<std::size_t> unassigned;
};

class Assignments : public testing::TestWithParam<AssignCase> {};

TEST_P(Assignments, InTimeOrderAndNeverShifted) {
    const AssignCase& c = GetParam();
    const Assignment a = AssignPeaks(c.peaks, c.rowExcluded, c.excludedPeaks);
    EXPECT_EQ(a.rowOfPeak, c.rowOfPeak);
    EXPECT_EQ(a.peakOfRow, c.peakOfRow);
    EXPECT_EQ(a.unassignedPeaks, c.unassigned);
}

// A short name for the empty entries, so that the expected maps below stay readable as tables.
constexpr auto none = std::nullopt;
INSTANTIATE_TEST_SUITE_P(
    PeaksToRows, Assignments,
    testing::Values(
        AssignCase{"AsManyPeaksAsRows", 3, {false, false, false}, {}, {0, 1, 2}, {0, 1, 2}, {}},
        AssignCase{"MorePeaks", 4, {false, false}, {}, {0, 1, none, none}, {0, 1}, {2, 3}},
        AssignCase{
            "FewerPeaks", 2, {false, false, false, false}, {}, {0, 1}, {0, 1, none, none}, {}},
        // An air bubble between injections 1 and 2.
        AssignCase{"ExcludedPeak", 4, {false, false, false}, {1}, {0, none, 1, 2}, {0, 2, 3}, {}},
        // Injection 2 failed and left no peak.
        AssignCase{"ExcludedRow", 2, {false, true, false}, {}, {0, 2}, {0, none, 1}, {}},
        // A bad injection: its peak and its row both left out, the rest stays in step.
        AssignCase{
            "ExcludedPeakAndRow", 3, {false, true, false}, {1}, {0, none, 2}, {0, none, 2}, {}},
        AssignCase{"NoRows", 2, {}, {}, {none, none}, {}, {0, 1}},
        AssignCase{"NoPeaks", 0, {false}, {}, {}, {none}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Gives the raw and the baseline-corrected figures the same value, so a test built on these peaks
// gets the same response whichever way aboveBaseline is set. Tests that care about the difference
// fill a MeasuredPeak by hand.
MeasuredPeak PeakOf(double time, double height, double area) {
    MeasuredPeak p;
    p.time = time;
    p.height = p.heightAboveBaseline = height;
    p.area = p.areaAboveBaseline = area;
    return p;
}

// A standard carries its known concentration, and the last field leaves it included. Sample below
// passes nullopt instead, because its concentration is what the fit has to find.
SampleRow Standard(const char* name, double c) {
    return {name, SampleType::standard, c, false};
}
SampleRow Sample(const char* name) {
    return {name, SampleType::sample, std::nullopt, false};
}

// Heights of 0.1 response units per concentration unit on a 0.01 intercept.
double HeightAt(double c) {
    // For example 2 gives 0.21. A fit through points made here has slope 0.1 and intercept 0.01,
    // and reading such a height back returns the concentration it was made from.
    return 0.01 + 0.1 * c;
}

TEST(Quantify, SamplesReadOffTheStandardsWithReplicatesAndFlags) {
    SampleList list;
    list.unit = "umol/L";
    // Nine rows for the eight peaks below, so the last row, Gone, is the one left without a peak.
    // The two rows named A are replicates and are reported as one sample.
    list.rows = {Standard("S1", 1), Standard("S2", 2), Standard("S4", 4),
                 Standard("S8", 8), Sample("A"),       Sample("A"),
                 Sample("Low"),     Sample("High"),    Sample("Gone")};
    // The peaks go in by row order, 30 s apart: each time is computed from the size before the
    // push, so the first is at 0 and the second at 30.
    std::vector<MeasuredPeak> peaks;
    // Standards exactly on the line, except S4 a little high.
    for (double c : {1.0, 2.0, 4.1, 8.0})
        peaks.push_back(PeakOf(peaks.size() * 30.0, HeightAt(c), 0));
    // A at 3.0 and 3.2, Low at 0.05, High at 9.5; "Gone" gets no peak.
    for (double c : {3.0, 3.2, 0.05, 9.5})
        peaks.push_back(PeakOf(peaks.size() * 30.0, HeightAt(c), 0));
    // The row without a peak makes the assignment uncertain; the operator confirms it here
    // (the flags of an unconfirmed one are below).
    QuantifySettings confirmed;
    // Confirming takes the uncertainty flag off the samples, so that the flags checked first are
    // those of the figures themselves. It does not hide the mismatch: assignmentUncertain is still
    // true further down.
    confirmed.assignmentConfirmed = true;
    const Quantification q = Quantify(peaks, list, confirmed);
    ASSERT_TRUE(q.fit.valid) << q.fit.reason;
    // NumPy on x = 1, 2, 4, 8 and y = 0.11, 0.21, 0.42, 0.81.
    EXPECT_NEAR(q.fit.coefficients[0], 0.012173913043478224, 1e-12);
    EXPECT_NEAR(q.fit.coefficients[1], 0.1000869565217391, 1e-12);
    ASSERT_TRUE(q.fit.loq.has_value());
    // Ten times the residual standard deviation over the slope: 10 * 0.0061149 / 0.1000870 is
    // about 0.611. Dereferencing needs the check for a value just before it.
    EXPECT_NEAR(*q.fit.loq, 0.6109530318592238, 1e-9);

    ASSERT_EQ(q.injections.size(), 9u);
    const InjectionResult& s4 = q.injections[2];
    EXPECT_EQ(s4.name, "S4");
    // The high S4 pulls the line only part of the way, so it reads back as about 4.075 and its
    // residual is about 1.87 percent of the nominal 4.
    EXPECT_NEAR(*s4.found, (0.42 - 0.012173913043478224) / 0.1000869565217391, 1e-9);
    EXPECT_NEAR(*s4.residualPercent, (*s4.found - 4) / 4 * 100, 1e-9);

    // Five sample rows but four results, in the order in which the names first appear in the list.
    ASSERT_EQ(q.samples.size(), 4u);
    const ReplicateResult& a = q.samples[0];
    EXPECT_EQ(a.name, "A");
    EXPECT_EQ(a.found.n, 2u);
    // The expected values use the fitted coefficients and not the 0.01 and 0.1 of HeightAt,
    // because S4 has moved the line: 3.0 reads back as about 2.976.
    const double a1 = (HeightAt(3.0) - q.fit.coefficients[0]) / q.fit.coefficients[1];
    const double a2 = (HeightAt(3.2) - q.fit.coefficients[0]) / q.fit.coefficients[1];
    EXPECT_NEAR(a.found.mean, (a1 + a2) / 2, 1e-12);
    // With two values the sample standard deviation, which divides by n - 1, comes down to their
    // distance over the square root of 2.
    EXPECT_NEAR(*a.found.sd, std::fabs(a1 - a2) / std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(*a.found.rsdPercent, *a.found.sd / a.found.mean * 100, 1e-9);
    EXPECT_EQ(a.flag, "");
    // Low has a height of 0.015 and reads about 0.028, far under the quantification limit of
    // 0.611. Both flags are given, joined by a semicolon.
    EXPECT_EQ(q.samples[1].flag, "below LOD; below LOQ");
    // High reads about 9.47 while the top standard is 8, so the value is an extrapolation and is
    // marked as one.
    EXPECT_EQ(q.samples[2].flag, "above the highest standard");
    EXPECT_EQ(q.samples[3].flag, "no peak");
    EXPECT_TRUE(q.assignmentUncertain);
    // The same peaks and list with default settings: now the uncertainty is flagged on the samples
    // that have a figure, after their other flags. Gone has no figure to doubt and keeps just its
    // own flag.
    const Quantification unconfirmed = Quantify(peaks, list, {});
    EXPECT_EQ(unconfirmed.samples[0].flag, uncertainFlag);
    EXPECT_EQ(unconfirmed.samples[2].flag, "above the highest standard; assignment uncertain");
    EXPECT_EQ(unconfirmed.samples[3].flag, "no peak");
    EXPECT_EQ(q.injections[8].flag, "no peak");
    // A row index counted from 0, so 8 is the ninth row, Gone.
    EXPECT_EQ(q.rowsWithoutPeak, std::vector<std::size_t>{8});

    // The standards' replicate figures are those of their responses.
    ASSERT_EQ(q.standards.size(), 4u);
    EXPECT_EQ(q.standards[1].response.n, 1u);
    EXPECT_NEAR(q.standards[1].response.mean, HeightAt(2), 1e-15);
}

TEST(Quantify, ExclusionsLeaveTheCurveAndKeepTheRestInStep) {
    SampleList list;
    list.rows = {Standard("S1", 1), Standard("S2", 2), Standard("S3", 3), Sample("X")};
    // An excluded row takes no peak. Without this the third peak would go to S2 and X would be
    // left with none.
    list.rows[1].excluded = true; // its injection failed: no peak came
    // Peaks: S1, an air bubble, S3, X.
    std::vector<MeasuredPeak> peaks{PeakOf(10, HeightAt(1), 0), PeakOf(25, 0.5, 0),
                                    PeakOf(40, HeightAt(3), 0), PeakOf(70, HeightAt(2.5), 0)};
    QuantifySettings settings;
    // Counted from 0: the bubble at 25 s. Four peaks less one and four rows less one leave three
    // of each, which pair up in order.
    settings.excludedPeaks = {1};
    const Quantification q = Quantify(peaks, list, settings);
    ASSERT_TRUE(q.fit.valid) << q.fit.reason;
    // S1 and S3 alone define the line, through 1 at 0.11 and 3 at 0.31. That gives slope 0.1 and
    // intercept 0.01, so the height 0.26 of X reads exactly 2.5.
    EXPECT_EQ(q.fit.n, 2u);
    // Time order: S1, the bubble, the failed S2 in its place, S3, X.
    ASSERT_EQ(q.injections.size(), 5u);
    EXPECT_EQ(q.injections[1].flag, "excluded");
    EXPECT_FALSE(q.injections[1].row.has_value());
    EXPECT_EQ(q.injections[2].name, "S2");
    EXPECT_FALSE(q.injections[2].peak.has_value());
    EXPECT_EQ(q.injections[2].flag, "excluded");
    EXPECT_EQ(q.injections[3].name, "S3");
    EXPECT_EQ(q.injections[4].name, "X");
    EXPECT_NEAR(*q.injections[4].found, 2.5, 1e-12);
    // An excluded row is expected to be empty, so it does not count as one that is missing its
    // peak.
    EXPECT_TRUE(q.rowsWithoutPeak.empty());

    // The labels of a live table of peaks follow the same assignment.
    const auto labels = LabelPeaks(peaks, list, settings);
    // One label per peak and not per injection: the failed S2, which has a line in the results,
    // has no label here.
    ASSERT_EQ(labels.size(), 4u);
    EXPECT_EQ(labels[0].name, "S1");
    // For a standard the label shows the known concentration from the list; for the sample X it
    // shows the one read off the curve.
    EXPECT_EQ(labels[0].concentration, 1.0);
    EXPECT_TRUE(labels[1].excluded);
    EXPECT_EQ(labels[1].name, "");
    EXPECT_EQ(labels[2].name, "S3");
    EXPECT_NEAR(*labels[3].concentration, 2.5, 1e-12);
}

TEST(Quantify, MorePeaksThanRowsAreListedNotDropped) {
    SampleList list;
    list.rows = {Standard("S1", 1), Standard("S2", 2)};
    std::vector<MeasuredPeak> peaks{PeakOf(1, 0.1, 0), PeakOf(2, 0.2, 0), PeakOf(3, 0.3, 0)};
    const Quantification q = Quantify(peaks, list, {});
    // The first two peaks take the two rows, and peak 2, the third, is left over. It must still
    // get its own line, with an empty name and a flag.
    EXPECT_EQ(q.unassignedPeaks, std::vector<std::size_t>{2});
    ASSERT_EQ(q.injections.size(), 3u);
    EXPECT_EQ(q.injections[2].flag, "no row");
    EXPECT_EQ(q.injections[2].name, "");
}

TEST(Quantify, WithoutACurveThereAreNoConcentrations) {
    SampleList list;
    // Two standards, but at the same concentration, so no slope can be determined. It is the
    // number of distinct concentrations that counts, not the number of readings.
    list.rows = {Standard("S1", 2), Standard("S1", 2), Sample("X")};
    std::vector<MeasuredPeak> peaks{PeakOf(1, 0.2, 0), PeakOf(2, 0.21, 0), PeakOf(3, 0.1, 0)};
    const Quantification q = Quantify(peaks, list, {});
    EXPECT_FALSE(q.fit.valid);
    EXPECT_EQ(q.fit.reason, "the standards have fewer than two distinct concentrations");
    for (const auto& l : q.injections)
        EXPECT_FALSE(l.found.has_value());
    // The sample still has its result entry, with no values in it, so callers must look at n
    // before they use the mean.
    EXPECT_EQ(q.samples[0].found.n, 0u);
    EXPECT_EQ(CurveText(q.fit), "No calibration: the standards have fewer than two distinct "
                                "concentrations.");
}

TEST(Quantify, ResponseByKindAndBaseline) {
    // Four different values, so that a mix-up of kind or baseline cannot give the right answer by
    // chance. The exact comparison holds because Response hands back the stored figure unchanged.
    MeasuredPeak p;
    p.height = 1;
    p.heightAboveBaseline = 0.9;
    p.area = 5;
    p.areaAboveBaseline = 4;
    struct Case {
        ResponseKind by;
        bool baseline;
        double response;
    } cases[] = {{ResponseKind::height, false, 1},
                 {ResponseKind::height, true, 0.9},
                 {ResponseKind::area, false, 5},
                 {ResponseKind::area, true, 4}};
    for (const Case& c : cases) {
        QuantifySettings s;
        s.by = c.by;
        s.aboveBaseline = c.baseline;
        EXPECT_EQ(Response(p, s), c.response);
    }
}

TEST(ResultsFile, OneRowPerInjectionInBaseUnits) {
    SampleList list;
    list.unit = "mg/L";
    // The comma in the last name forces the writer to quote that field. The heights lie on a line
    // through zero, so the sample at 1.5e-7 is found at 1.5.
    list.rows = {Standard("S1", 1), Standard("S2", 2), Sample("A,1")};
    std::vector<MeasuredPeak> peaks{PeakOf(12.5, 1e-7, 2e-7), PeakOf(42.5, 2e-7, 4e-7),
                                    PeakOf(72.5, 1.5e-7, 3e-7)};
    const Quantification q = Quantify(peaks, list, {});
    const std::string csv = ResultsCsv(q);
    // Every setting follows the results on every row: the defaults here.
    const std::string settingsHeader =
        "detection,peak width [s],cut-off [%],height method,response,above baseline,model,"
        "weighting,LOD from,excluded peaks,assignment confirmed,min r2,back-calculation [%],"
        "lowest back-calculation [%],max rsd [%]";
    // Empty fields stand for what was not set: peak width, cut-off, height method and excluded
    // peaks. They must stay as empty columns, or the values after them would slide under the wrong
    // headings.
    const std::string settings = "baseline,,,,height,yes,linear,none,syx,,no,0.995,15,20,15";
    // The responses' figures in amperes and the concentrations' in mg/L, each in its own
    // columns, every unit in the header.
    EXPECT_EQ(csv, "peak,time [s],height [A],area [C],response [A],name,type,concentration [mg/L],"
                   "found [mg/L],residual [%],excluded,flag,n,response mean [A],response sd [A],"
                   "response rsd [%],found mean [mg/L],found sd [mg/L],found rsd [%],"
                   "sx0 [mg/L],ci95 low [mg/L],ci95 high [mg/L]," +
                       settingsHeader +
                       "\r\n"
                       "1,12.5,1e-07,2e-07,1e-07,S1,standard,1,1,0,,,1,1e-07,,,1,,,,,," +
                       settings +
                       "\r\n"
                       "2,42.5,2e-07,4e-07,2e-07,S2,standard,2,2,0,,,1,2e-07,,,2,,,,,," +
                       settings +
                       "\r\n"
                       "3,72.5,1.5e-07,3e-07,1.5e-07,\"A,1\",sample,,1.5,,,,1,1.5e-07,,,1.5,,,,,," +
                       settings + "\r\n");
    // By area, the response columns are in coulombs.
    QuantifySettings byArea;
    byArea.by = ResponseKind::area;
    const std::string areas = ResultsCsv(Quantify(peaks, list, byArea));
    // Cutting at the name column keeps the comparison to the headings up to the response, the one
    // whose unit changes from A to C.
    EXPECT_EQ(areas.substr(0, areas.find(",name")),
              "peak,time [s],height [A],area [C],response [C]");
}

// What a script reads from the results file is what the program holds: every number of every
// injection reads back to the same double, every name to the same text.
TEST(ResultsFile, ReadsBackToTheSameNumbers) {
    SampleList list;
    list.unit = "\xC2\xB5g/L";
    // Names with a comma, quotes and bytes outside ASCII, so the writer has to escape and the
    // reader has to undo it for the comparison to hold.
    list.rows = {Standard("S 1", 1.1), Standard("S2", 2.2),  Standard("S4", 4.4),
                 Sample("A, \"tap\""), Sample("A, \"tap\""), Sample("B\xC3\xA9")};
    // Long decimals that do not lie on a line, so the found values and residuals need their full
    // digits. A writer that rounded them would fail the exact comparison below.
    const double heights[] = {
        1.23456789012345e-7, 2.3456789012345e-7, 4.5678901234567e-7, 3.14159265358979e-7, 3.2e-7,
        2.71828182845905e-7};
    std::vector<MeasuredPeak> peaks;
    for (int i = 0; i < 6; ++i)
        peaks.push_back(PeakOf(10.1 + 30.07 * i, heights[i], heights[i] * 3.3333333));
    const Quantification q = Quantify(peaks, list, {});
    ASSERT_TRUE(q.fit.valid) << q.fit.reason;
    std::string error;
    const auto lines = ParseCsv(ResultsCsv(q), error);
    ASSERT_TRUE(lines) << error;
    ASSERT_EQ(lines->size(), q.injections.size() + 1);
    const CsvRecord& header = lines->front().fields;
    // A heading that is not there gives an index one past the end, and row.at then throws instead
    // of reading a wrong column.
    const auto column = [&](const char* name) {
        return std::size_t(std::find(header.begin(), header.end(), name) - header.begin());
    };
    // Starts from NaN, which equals nothing, so text that does not parse also fails the comparison
    // after it. The whole text must be consumed. EXPECT is used because ASSERT cannot return from
    // a function that has a result.
    const auto number = [](const std::string& text) {
        double v = std::nan("");
        const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
        EXPECT_TRUE(r.ec == std::errc() && r.ptr == text.data() + text.size()) << text;
        return v;
    };
    // A missing value must be written as an empty field and not as 0, for example the
    // concentration and the residual of a sample.
    const auto same = [&](const CsvRecord& row, const char* name, std::optional<double> v) {
        const std::string& text = row.at(column(name));
        if (v)
            EXPECT_EQ(number(text), *v) << name << " '" << text << "'";
        else
            EXPECT_EQ(text, "") << name;
    };
    for (std::size_t i = 0; i < q.injections.size(); ++i) {
        SCOPED_TRACE(i);
        const InjectionResult& in = q.injections[i];
        const CsvRecord& row = (*lines)[i + 1].fields;
        // The next lines read through this pointer, so a line without a peak has to stop the test
        // here.
        ASSERT_NE(in.measured, nullptr);
        same(row, "time [s]", in.measured->time);
        same(row, "height [A]", in.measured->height);
        same(row, "area [C]", in.measured->area);
        same(row, "response [A]", in.response);
        same(row, "concentration [\xC2\xB5g/L]", in.concentration);
        same(row, "found [\xC2\xB5g/L]", in.found);
        same(row, "residual [%]", in.residualPercent);
        EXPECT_EQ(row.at(column("name")), in.name);
    }
}

// The results file says how its numbers came about: every setting in its own column, the
// same on every row, read back by a plain CSV reader.
TEST(ResultsFile, EveryRowNamesTheSettingsUsed) {
    SampleList list;
    list.unit = "mg/L";
    list.rows = {Standard("S1", 1), Standard("S2", 2), Standard("S4", 4), Sample("A")};
    std::vector<MeasuredPeak> peaks{PeakOf(10, 1e-7, 2e-7), PeakOf(40, 2e-7, 4e-7),
                                    PeakOf(70, 4.1e-7, 8e-7), PeakOf(100, 3e-7, 6e-7),
                                    PeakOf(130, 1e-7, 2e-7)};
    // Each value below differs from the default, so a column that ignored the setting and wrote
    // the default would be noticed.
    QuantifySettings s;
    s.detection = Detection::report;
    s.peakWidth = 6.5;
    s.cutOffLevel = 4;
    s.method = analysis::calculatedMethod;
    s.by = ResponseKind::area;
    s.aboveBaseline = false;
    s.model = Model::origin;
    s.weighting = Weighting::inverseX2;
    // The list has no blanks, yet the column has to say blanks: it states the setting that was
    // chosen.
    s.lodMethod = LodMethod::blanks;
    // Counted from 0 here but written from 1, so {1, 4} becomes "2 5", with a space between them
    // because the comma separates fields.
    s.excludedPeaks = {1, 4};
    s.assignmentConfirmed = true;
    s.criteria.minR2 = 0.999;
    s.criteria.backCalculationPercent = 10;
    s.criteria.lowestBackCalculationPercent = 12.5;
    s.criteria.maxRsdPercent = 5;
    const Quantification q = Quantify(peaks, list, s);
    std::string error;
    const auto lines = ParseCsv(ResultsCsv(q), error);
    ASSERT_TRUE(lines) << error;
    ASSERT_GT(lines->size(), 2u);
    const CsvRecord& header = lines->front().fields;
    // The order matters: each entry is compared by its position after the result columns, not
    // looked up by heading.
    const struct {
        const char* heading;
        const char* value;
    } columns[] = {{"detection", "report"},
                   {"peak width [s]", "6.5"},
                   {"cut-off [%]", "4"},
                   {"height method", "calculated"},
                   {"response", "area"},
                   {"above baseline", "no"},
                   {"model", "origin"},
                   {"weighting", "1/x2"},
                   {"LOD from", "blanks"},
                   {"excluded peaks", "2 5"},
                   {"assignment confirmed", "yes"},
                   {"min r2", "0.999"},
                   {"back-calculation [%]", "10"},
                   {"lowest back-calculation [%]", "12.5"},
                   {"max rsd [%]", "5"}};
    // After the results' 22 columns (the last three the interval's).
    const std::size_t first = 22;
    ASSERT_EQ(header.size(), first + std::size(columns));
    for (std::size_t c = 0; c < std::size(columns); ++c) {
        EXPECT_EQ(header[first + c], columns[c].heading);
        for (std::size_t r = 1; r < lines->size(); ++r) {
            // Checked before the row is indexed, since a shorter row would be read past its end.
            ASSERT_EQ((*lines)[r].fields.size(), header.size()) << "row " << r;
            EXPECT_EQ((*lines)[r].fields[first + c], columns[c].value)
                << columns[c].heading << ", row " << r;
        }
    }
}

TEST(Figures, SignificantDigitsInFixedPoint) {
    struct Case {
        std::optional<double> value;
        int digits;
        const char* text;
    } cases[] = {{12.3456, 4, "12.35"},
                 {0.00123456, 4, "0.001235"},
                 {1234.5, 4, "1235"},
                 {123456.0, 4, "123456"},
                 {-0.5, 3, "-0.500"},
                 {0.0, 4, "0"},
                 {-0.00001, 2, "-0.000010"},
                 {2.5, 1, "3"},
                 {std::nullopt, 4, "-"},
                 // Too small for twelve decimals: with an exponent, every digit kept.
                 {1.23456e-11, 4, "1.235e-11"},
                 {3.3e-13, 4, "3.300e-13"},
                 {-4.5678e-14, 3, "-4.57e-14"}};
    for (const Case& c : cases)
        EXPECT_EQ(FormatFigure(c.value, c.digits), c.text);
}

} // namespace
