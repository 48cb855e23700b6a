// Standard additions and check standards in a sample list as spreadsheets write it, and a
// curve stored from one run applied to another: the list's rows, each sample off its own
// line, the checks judged against their tolerance, a bad curve file refused with its reason.
#include <gtest/gtest.h>

#include <cmath>

#include "core/csv.h"
#include "injection_run.h"
#include "quantification/quantification_text.h"
#include "quantification/quantification_view.h"
#include "quantification/quantify.h"
#include "quantification/stored_curve.h"
#include "support/temp_dir.h"

namespace {

using namespace quantification;

// Standards 1, 2, 4; the river water R measured alone and with 1, 2 and 3 mg/L added, twice
// over for the first; the lake L alone and with 2 and 4 added; a check standard of 3 mg/L.
SampleList Expected() {
    return fixture::ListOf("mg/L", {{"S1", SampleType::standard, 1.0, false},
                                    {"S2", SampleType::standard, 2.0, false},
                                    {"S4", SampleType::standard, 4.0, false},
                                    {"River", SampleType::sample, std::nullopt, false},
                                    {"River", SampleType::addition, 1.0, false},
                                    {"River", SampleType::addition, 2.0, false},
                                    {"River", SampleType::addition, 3.5, false},
                                    {"River", SampleType::sample, std::nullopt, false},
                                    {"Lake", SampleType::sample, std::nullopt, false},
                                    {"Lake", SampleType::addition, 2.0, false},
                                    {"Lake", SampleType::addition, 4.0, false},
                                    {"Check 3", SampleType::check, 3.0, false}});
}

TEST(AdditionList, ReadAsEverySpreadsheetWritesIt) {
    const char* files[] = {
        "name,type,concentration,unit\r\nS1,standard,1,mg/L\r\nS2,standard,2,\r\n"
        "S4,standard,4,\r\nRiver,sample,,\r\nRiver,addition,1,\r\nRiver,addition,2,\r\n"
        "River,addition,3.5,\r\nRiver,sample,,\r\nLake,sample,,\r\nLake,addition,2,\r\n"
        "Lake,addition,4,\r\nCheck 3,check,3,\r\n",
        // Decimal comma, semicolons, the types as a German spreadsheet capitalises them.
        "Name;Type;Concentration;Unit\r\nS1;Standard;1;mg/L\r\nS2;Standard;2;\r\n"
        "S4;Standard;4;\r\nRiver;Sample;;\r\nRiver;Addition;1;\r\nRiver;Addition;2;\r\n"
        "River;Addition;3,5;\r\nRiver;Sample;;\r\nLake;Sample;;\r\nLake;Addition;2;\r\n"
        "Lake;Addition;4;\r\nCheck 3;Check;3;\r\n",
        // Tabs, the unit in the header.
        "Name\tType\tConcentration (mg/L)\nS1\tstandard\t1\nS2\tstandard\t2\nS4\tstandard\t4\n"
        "River\tsample\t\nRiver\taddition\t1\nRiver\taddition\t2\nRiver\taddition\t3,5\n"
        "River\tsample\t\nLake\tsample\t\nLake\taddition\t2\nLake\taddition\t4\n"
        "Check 3\tcheck\t3\n",
    };
    for (const char* file : files) {
        std::string error;
        const auto list = ParseSampleList(file, error);
        ASSERT_TRUE(list) << error;
        EXPECT_EQ(*list, Expected());
        // The program writes it back so that it reads the same.
        const auto again = ParseSampleList(SampleListText(*list), error);
        ASSERT_TRUE(again) << error;
        EXPECT_EQ(*again, *list);
    }
}

TEST(AdditionList, RefusesWhatCannotBeMeant) {
    const struct {
        const char* file;
        const char* refusal;
    } cases[] = {
        {"name,type,concentration\nR,sample,\nR,addition,\n",
         "line 3: the addition to 'R' has no concentration: give the concentration added"},
        {"name,type,concentration\nC,check,\n", "line 2: the check 'C' has no concentration"},
        {"name,type\nR,sample\nR,addition\n",
         "line 3: an addition needs the column concentration, which the header does not name"},
        // An addition takes its sample's name: a standard of that name is another solution.
        {"name,type,concentration\nX,standard,2\nX,addition,1\n",
         "line 3: 'X' is an addition here but a standard of 2 on line 2; rows of one name are "
         "replicates of one solution"},
        {"name,type,concentration\nC,check,3\nC,check,4\n",
         "line 3: 'C' is a check of 4 here but a check of 3 on line 2; rows of one name are "
         "replicates of one solution"},
        {"name,type,concentration,curve\nC,check,3,a.curve.json\nD,check,4,b.curve.json\n",
         "line 3: the curve 'b.curve.json' differs from the list's curve 'a.curve.json'"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseSampleList(c.file, error)) << c.file;
        EXPECT_EQ(error, c.refusal);
    }
}

MeasuredPeak PeakOf(double time, double height) {
    MeasuredPeak p;
    p.time = time;
    p.height = p.heightAboveBaseline = height;
    p.area = p.areaAboveBaseline = height * 4;
    return p;
}

// Peaks for the rows of `list`: 0.1 per mg/L on a 0.002 intercept for the standards and the
// check; the river (1.7 mg/L) in a matrix that halves the response, the lake (2.4 mg/L) in
// one that keeps 80 % of it, each with its additions.
std::vector<MeasuredPeak> PeaksOf(const SampleList& list, double sensitivity = 1) {
    const double truth[] = {1, 2, 4, 1.7, 1.7, 1.7, 1.7, 1.7, 2.4, 2.4, 2.4, 0};
    const double matrix[] = {1, 1, 1, 0.5, 0.5, 0.5, 0.5, 0.5, 0.8, 0.8, 0.8, 1};
    std::vector<MeasuredPeak> peaks;
    for (std::size_t k = 0; k < list.rows.size(); ++k) {
        const SampleRow& row = list.rows[k];
        double c = row.type == SampleType::sample ? truth[k] : *row.concentration;
        if (row.type == SampleType::addition)
            c += truth[k];
        peaks.push_back(PeakOf(30.0 * k + 7, sensitivity * (0.002 + 0.1 * matrix[k] * c)));
    }
    return peaks;
}

TEST(StandardAdditionInAList, EachSampleOffItsOwnLine) {
    const SampleList list = Expected();
    const std::vector<MeasuredPeak> peaks = PeaksOf(list);
    const Quantification q = Quantify(peaks, list, QuantifySettings{});
    ASSERT_TRUE(q.fit.valid) << q.fit.reason;
    ASSERT_EQ(q.samples.size(), 2u);
    // The 0.002 intercept of the detector is on every line too: its own line's x-intercept
    // is c + 0.002 / (0.1 m), the small bias of a blank response a standard addition keeps.
    const double expected[] = {1.7 + 0.002 / 0.05, 2.4 + 0.002 / 0.08};
    for (std::size_t k = 0; k < 2; ++k) {
        const ReplicateResult& s = q.samples[k];
        SCOPED_TRACE(s.name);
        ASSERT_TRUE(s.addition);
        EXPECT_NEAR(s.found.mean, expected[k], 1e-9 * expected[k]);
        EXPECT_EQ(s.found.n, k == 0 ? 5u : 3u);
        ASSERT_TRUE(s.interval); // exact lines: an interval of zero width
        EXPECT_NEAR(s.interval->HalfWidth(), 0, 1e-9);
        EXPECT_EQ(s.flag, "");
    }
    // The river's response alone, twice: the replicate figures of the sample as measured.
    EXPECT_EQ(q.samples[0].response.n, 2u);
    // Read off the external curve the river would be at half: the matrix is why.
    EXPECT_NEAR(*q.fit.Concentration(peaks[3].heightAboveBaseline), 1.7 / 2, 1e-9);
    // The additions take no concentration off the curve, the check does.
    for (const InjectionResult& l : q.injections)
        if (l.name == "River" || l.name == "Lake") {
            EXPECT_FALSE(l.found) << l.name;
        }
    EXPECT_TRUE(q.accepted) << q.rejections.front();
    EXPECT_FALSE(q.checkOutOfTolerance);
    // Shown as the window and the page show it, with the line.
    bool shown = false;
    for (const std::string& line : CalibrationLines(q, AxisRange{}))
        shown = shown || line.starts_with("Standard addition River: y = ");
    EXPECT_TRUE(shown);
    // The live peak table: the river's own rows with its line's concentration, the
    // additions with none.
    const std::vector<PeakLabel> labels = LabelPeaks(peaks, list, QuantifySettings{});
    EXPECT_NEAR(*labels[3].concentration, expected[0], 1e-9);
    EXPECT_FALSE(labels[4].concentration);
    EXPECT_EQ(*labels[11].concentration, 3.0); // the check's known value
    // In the results CSV: the river's rows carry its concentration and interval.
    EXPECT_NE(ResultsCsv(q).find(CsvNumber(q.samples[0].found.mean)), std::string::npos);
}

TEST(StandardAdditionInAList, WithoutStandardsAndWithTooFewAdditions) {
    SampleList list;
    list.rows = {{"R", SampleType::sample, std::nullopt, false},
                 {"R", SampleType::addition, 2.0, false},
                 {"Q", SampleType::sample, std::nullopt, false},
                 {"Q", SampleType::addition, 0.0, false}};
    const std::vector<MeasuredPeak> peaks{PeakOf(7, 0.1), PeakOf(37, 0.2), PeakOf(67, 0.1),
                                          PeakOf(97, 0.1)};
    const Quantification q = Quantify(peaks, list, QuantifySettings{});
    EXPECT_FALSE(q.fit.valid); // no standards: no curve, and none needed
    ASSERT_EQ(q.samples.size(), 2u);
    EXPECT_NEAR(q.samples[0].found.mean, 2.0, 1e-12);
    EXPECT_FALSE(q.samples[0].interval); // two points: a line, no scatter to judge it by
    EXPECT_EQ(q.samples[1].found.n, 0u);
    EXPECT_EQ(q.samples[1].flag,
              "no line of additions: the standards have fewer than two distinct concentrations");
}

TEST(CheckStandard, WithinAndBeyondItsTolerance) {
    SampleList list;
    list.unit = "mg/L";
    list.rows = {{"S1", SampleType::standard, 1.0, false},
                 {"S2", SampleType::standard, 2.0, false},
                 {"S4", SampleType::standard, 4.0, false},
                 {"A", SampleType::sample, std::nullopt, false},
                 {"C3", SampleType::check, 3.0, false}};
    std::vector<MeasuredPeak> peaks; // the result points into them
    const auto run = [&](double checkReads) {
        peaks.clear();
        for (double c : {1.0, 2.0, 4.0, 2.5, checkReads})
            peaks.push_back(PeakOf(7 + 30.0 * static_cast<double>(peaks.size()), 0.1 * c));
        return Quantify(peaks, list, QuantifySettings{});
    };
    const struct {
        double reads;
        bool out;
    } cases[] = {{3.0, false}, {3.29, false}, {2.71, false}, {3.31, true}, {2.6, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reads);
        const Quantification q = run(c.reads);
        EXPECT_EQ(q.checkOutOfTolerance, c.out);
        // The check is no standard of the curve: the curve is the standards' alone.
        EXPECT_NEAR(q.fit.coefficients[1], 0.1, 1e-12);
        EXPECT_TRUE(q.accepted);
        ASSERT_EQ(q.standards.size(), 4u);
        EXPECT_NEAR(*q.standards[3].deviationPercent, (c.reads - 3) / 3 * 100, 1e-9);
        const bool flagged = q.samples[0].flag.find(checkFlag) != std::string::npos;
        EXPECT_EQ(flagged, c.out) << q.samples[0].flag;
        const auto lines = CalibrationLines(q, AxisRange{});
        const bool loud = std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
            return l.starts_with("CHECK STANDARD OUT OF TOLERANCE");
        });
        EXPECT_EQ(loud, c.out);
        EXPECT_EQ(ResultsCsv(q).find(checkFlag) != std::string::npos, c.out);
    }
}

TEST(StoredCurve, SavedFromOneRunReadsAnother) {
    SampleList list;
    list.unit = "mg/L";
    list.rows = {{"S1", SampleType::standard, 1.0, false},
                 {"S2", SampleType::standard, 2.0, false},
                 {"S4", SampleType::standard, 4.0, false},
                 {"S8", SampleType::standard, 8.0, false},
                 {"A", SampleType::sample, std::nullopt, false}};
    std::vector<MeasuredPeak> peaks;
    for (double c : {1.0, 2.0, 4.1, 7.9, 3.0})
        peaks.push_back(PeakOf(7 + 30.0 * static_cast<double>(peaks.size()), 0.003 + 0.1 * c));
    QuantifySettings settings;
    settings.weighting = Weighting::inverseX;
    settings.detection = Detection::report;
    settings.peakWidth = 6;
    settings.cutOffLevel = 4;
    settings.method = 981;
    const Quantification first = Quantify(peaks, list, settings);
    std::string error;
    const auto curve = CurveOf(first, "monday.fia", error);
    ASSERT_TRUE(curve) << error;
    TempDir dir;
    ASSERT_FALSE(SaveStoredCurve(dir.file("monday.curve.json"), *curve));
    const auto load = LoadStoredCurve(dir.file("monday.curve.json"));
    ASSERT_TRUE(load.value) << load.error;
    EXPECT_EQ(load.value->standards.size(), 4u);

    // The second run: no standards, a check and the sample, with the window's other model.
    SampleList later;
    later.rows = {{"C4", SampleType::check, 4.0, false},
                  {"A", SampleType::sample, std::nullopt, false}};
    later.curve = "monday.curve.json";
    const std::vector<MeasuredPeak> second{PeakOf(7, peaks[2].height), PeakOf(37, peaks[4].height)};
    QuantifySettings other;
    other.model = Model::quadratic;
    const Quantification q = Quantify(second, later, other, &*load.value, "monday.curve.json");
    ASSERT_TRUE(q.fit.valid) << q.fit.reason;
    EXPECT_EQ(q.settings.model, Model::linear);
    EXPECT_EQ(q.settings.weighting, Weighting::inverseX);
    EXPECT_EQ(q.settings.detection, Detection::report);
    EXPECT_EQ(q.settings.peakWidth, 6);
    EXPECT_EQ(q.settings.cutOffLevel, 4);
    EXPECT_EQ(q.settings.method, 981);
    EXPECT_EQ(q.unit, "mg/L");
    ASSERT_EQ(q.samples.size(), 1u);
    EXPECT_NEAR(q.samples[0].found.mean, first.samples[0].found.mean, 1e-12);
    EXPECT_FALSE(q.checkOutOfTolerance);
    EXPECT_TRUE(q.accepted);
    EXPECT_EQ(q.curveSource, "monday.curve.json");
    // A run's own standards cannot be stored from a run that used a stored curve.
    EXPECT_FALSE(CurveOf(q, "tuesday.fia", error));
    // A list in another unit is not read off it.
    later.unit = "umol/L";
    const Quantification wrongUnit = Quantify(second, later, other, &*load.value, "c.json");
    EXPECT_FALSE(wrongUnit.fit.valid);
    EXPECT_EQ(wrongUnit.fit.reason, "the stored curve is in 'mg/L', the sample list in 'umol/L'");
}

TEST(StoredCurve, ABadFileSaysWhatAndWhy) {
    StoredCurve good;
    good.unit = "mg/L";
    good.coefficients = {0.0, 0.1};
    good.standards = {{"S1", 1, 0.1}, {"S2", 2, 0.2}, {"S4", 4, 0.4}};
    good.accepted = true;
    std::string text = StoredCurveText(good);
    std::string error;
    ASSERT_TRUE(ParseStoredCurve(text, error)) << error;
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string t = text;
        const auto at = t.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? t : t.replace(at, from.size(), to);
    };
    const struct {
        std::string text;
        const char* reason;
    } cases[] = {
        {"{\"format\": ", "it is not JSON"},
        {"{\"model\": \"linear\"}",
         "it is not a calibration curve (no \"format\": \"velmora calibration curve\")"},
        {replaced("\"version\": 1", "\"version\": 2"),
         "its \"version\" is not 1, the only one this program reads"},
        {replaced("\"linear\"", "\"cubic\""), "\"model\" is none of 'linear' 'origin' 'quadratic'"},
        {replaced("0.0,", "0.01,"), "its coefficients do not follow from its standards"},
        {replaced("\"accepted\": true", "\"accepted\": 1"), "\"accepted\" is not true or false"},
        {replaced("\"response\": 0.4", "\"response\": \"0.4\""),
         "standard 3 is not a name with a concentration and a response"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(ParseStoredCurve(c.text, error)) << c.text;
        EXPECT_EQ(error, c.reason);
    }
    TempDir dir;
    dir.write("bad.curve.json", std::vector<std::uint8_t>{'{', '}'});
    const auto load = LoadStoredCurve(dir.file("bad.curve.json"));
    EXPECT_EQ(load.status, ReadStatus::Failed);
    EXPECT_EQ(load.error, dir.file("bad.curve.json") +
                              ": it is not a calibration curve (no \"format\": \"velmora "
                              "calibration curve\").");
}

} // namespace
