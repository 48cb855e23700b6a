// velmora-tool quantify and analyse on several files, run as the built program: the same
// numbers as the window's computation, the JSON names, one line for a bad sample list.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <cstdlib>
#include <gtest/gtest.h>
#include <set>

#include "analysis/peak_analysis.h"
#include "core/csv.h"
#include "core/real6.h"
#include "injection_run.h"
#include "quantification/quantification_sidecar.h"
#include "quantification/quantification_text.h"
#include "quantification/quantify.h"
#include "support/temp_dir.h"
#include "velmora_tool_run.h"

namespace {

using namespace quantification;

using Outcome = fixture::ToolOutcome;

class QuantifyTool : public testing::Test {
protected:
    void SetUp() override {
        dir.write("run1.fia", fixture::InjectionRunFile(fixture::FourStandardsTwoSamples()));
        ASSERT_FALSE(
            SaveSampleList(dir.file("run1.samples.csv"), fixture::FourStandardsTwoSamplesList()));
    }
    Outcome Run(const QStringList& args) const { return fixture::RunVelmoraTool(dir.path(), args); }
    // The same computation in this process.
    Quantification InProcess(const QuantifySettings& settings) {
        run = fixture::InjectionRun(fixture::FourStandardsTwoSamples());
        const analysis::PeakInputs in = fixture::ToolPeakInputs(run);
        std::string error;
        EXPECT_TRUE(MeasurePeaks(in, settings.detection, peaks, error)) << error;
        // The peak settings used, as the results name them (the tool's: quentaro.ini's
        // defaults).
        QuantifySettings used = settings;
        used.peakWidth = in.peakWidth.value();
        used.cutOffLevel = in.cutOffLevel.value();
        used.method = in.method;
        return Quantify(peaks, fixture::FourStandardsTwoSamplesList(), used);
    }
    TempDir dir;
    PointCollection run;
    std::vector<MeasuredPeak> peaks;
};

TEST_F(QuantifyTool, CsvIsTheWindowsResultsFile) {
    QuantifySettings settings;
    settings.by = ResponseKind::area;
    settings.model = Model::quadratic;
    settings.weighting = Weighting::inverseX;
    settings.aboveBaseline = true;
    const Outcome o = Run({"quantify", "run1.fia", "--by", "area", "--model", "quadratic",
                           "--weighting", "1/x", "--baseline", "--format", "csv"});
    ASSERT_EQ(o.exitCode, 0) << o.err.toStdString();
    EXPECT_EQ(o.out.toStdString(), ResultsCsv(InProcess(settings)));
}

TEST_F(QuantifyTool, JsonNamesAndFigures) {
    const Outcome o = Run({"quantify", "run1.fia", "--samples", "run1.samples.csv"});
    ASSERT_EQ(o.exitCode, 0) << o.err.toStdString();
    const QJsonObject j = QJsonDocument::fromJson(o.out).object();
    EXPECT_EQ(j["file"].toString(), "run1.fia");
    EXPECT_EQ(j["response"].toString(), "height");
    EXPECT_EQ(j["model"].toString(), "linear");
    EXPECT_EQ(j["weighting"].toString(), "none");
    EXPECT_EQ(j["calibration"].toObject()["lodMethod"].toString(), "syx");
    // Blanks asked for, none in the list: s(y/x) is used, and the warning says why.
    const Outcome blanks = Run({"quantify", "run1.fia", "--lod", "blanks"});
    EXPECT_EQ(blanks.exitCode, 0);
    EXPECT_NE(blanks.err.toStdString().find("from blanks they need at least 3"), std::string::npos)
        << blanks.err.toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(blanks.out)
                  .object()["calibration"]
                  .toObject()["lodMethod"]
                  .toString(),
              "syx");
    EXPECT_EQ(j["unit"].toString(), "umol/L");
    const QJsonObject cal = j["calibration"].toObject();
    for (const char* key :
         {"coefficients", "std_errors", "r2", "syx", "lod", "loq", "valid", "reason"})
        EXPECT_TRUE(cal.contains(key)) << key;
    const Quantification q = InProcess({});
    EXPECT_EQ(cal["coefficients"].toArray()[1].toDouble(), q.fit.coefficients[1]);
    EXPECT_EQ(cal["lod"].toDouble(), *q.fit.lod);
    EXPECT_TRUE(cal["valid"].toBool());
    EXPECT_TRUE(j["accepted"].toBool());
    EXPECT_TRUE(j["rejections"].toArray().isEmpty());
    EXPECT_EQ(j["detection"].toString(), "baseline");
    const QJsonArray injections = j["injections"].toArray();
    ASSERT_EQ(injections.size(), 6);
    const QJsonObject a = injections[4].toObject();
    for (const char* key : {"peak", "time", "height", "area", "response", "name", "type",
                            "concentration", "found", "residual_percent", "excluded", "flag"})
        EXPECT_TRUE(a.contains(key)) << key;
    EXPECT_EQ(a["name"].toString(), "A");
    EXPECT_EQ(a["type"].toString(), "sample");
    EXPECT_TRUE(a["concentration"].isNull());
    // A was injected at 3: heights on a straight line through the standards give it back.
    EXPECT_NEAR(a["found"].toDouble(), 3.0, 0.01);
    const QJsonArray samples = j["samples"].toArray();
    ASSERT_EQ(samples.size(), 2);
    for (const char* key : {"name", "n", "mean", "sd", "rsd_percent", "flag", "sx0", "ci95"})
        EXPECT_TRUE(samples[1].toObject().contains(key)) << key;
    // The interval: two numbers about the found mean, as the computation gives them.
    const QJsonArray ci = samples[1].toObject()["ci95"].toArray();
    ASSERT_EQ(ci.size(), 2);
    ASSERT_TRUE(q.samples[1].interval);
    EXPECT_EQ(ci[0].toDouble(), q.samples[1].interval->low);
    EXPECT_EQ(ci[1].toDouble(), q.samples[1].interval->high);
    EXPECT_EQ(samples[1].toObject()["sx0"].toDouble(), q.samples[1].interval->sx0);
    EXPECT_TRUE(a.contains("sx0") && a.contains("ci95"));
    EXPECT_NEAR(samples[1].toObject()["mean"].toDouble(), 5.0, 0.01);
}

// The JSON states every setting used, in the form of the run's settings file: read back by
// that file's reader it gives the settings the command line chose.
TEST_F(QuantifyTool, JsonStatesEverySettingUsedAsTheSettingsFileKeepsThem) {
    const Outcome o = Run({"quantify", "run1.fia", "--by", "area", "--model", "origin",
                           "--no-baseline", "--exclude-peaks", "2,5", "--width", "6",
                           "--confirm-assignment", "--weighting", "1/x", "--lod", "blanks"});
    ASSERT_EQ(o.exitCode, 0) << o.err.toStdString();
    const QJsonObject j = QJsonDocument::fromJson(o.out).object();
    ASSERT_TRUE(j["settings_used"].isObject()) << o.out.toStdString();
    const QByteArray used = QJsonDocument(j["settings_used"].toObject()).toJson();
    std::string error;
    QuantifySettings strict;
    strict.criteria.minR2 = 0.5; // not what the tool used: the file's must win
    const auto read = ParseSettings(used.toStdString(), strict, error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(read->detection, Detection::baseline);
    EXPECT_EQ(read->by, ResponseKind::area);
    EXPECT_EQ(read->model, Model::origin);
    EXPECT_EQ(read->weighting, Weighting::inverseX);
    EXPECT_EQ(read->lodMethod, LodMethod::blanks);
    EXPECT_FALSE(read->aboveBaseline);
    EXPECT_EQ(read->excludedPeaks, (std::set<std::size_t>{1, 4}));
    EXPECT_TRUE(read->assignmentConfirmed);
    EXPECT_EQ(read->peakWidth, 6.0);
    EXPECT_EQ(read->cutOffLevel, 10.0);
    EXPECT_EQ(read->method, analysis::maximumValueMethod);
    EXPECT_EQ(read->criteria.minR2, QuantifySettings{}.criteria.minR2);
    EXPECT_EQ(read->criteria.maxRsdPercent, QuantifySettings{}.criteria.maxRsdPercent);
}

TEST_F(QuantifyTool, ExcludedPeakMovesTheRestUp) {
    const Outcome o = Run({"quantify", "run1.fia", "--exclude-peaks", "2"});
    ASSERT_EQ(o.exitCode, 0) << o.err.toStdString();
    const QJsonArray injections = QJsonDocument::fromJson(o.out).object()["injections"].toArray();
    EXPECT_TRUE(injections[1].toObject()["excluded"].toBool());
    EXPECT_TRUE(injections[1].toObject()["name"].isNull());
    EXPECT_EQ(injections[2].toObject()["name"].toString(), "S4");
    EXPECT_EQ(injections[2].toObject()["peak"].toInt(), 3);
    // Six rows, five peaks left for them: B has none.
    EXPECT_EQ(injections.last().toObject()["flag"].toString(), "no peak");
    // Nothing of it silent: the warnings on standard error and in the JSON, and A's
    // concentration flagged until the assignment is confirmed.
    const QJsonObject j = QJsonDocument::fromJson(o.out).object();
    const QJsonArray warnings = j["warnings"].toArray();
    ASSERT_FALSE(warnings.isEmpty());
    EXPECT_TRUE(j["assignment_uncertain"].toBool());
    for (const auto& w : warnings)
        EXPECT_TRUE(o.err.contains("velmora-tool: warning: " + w.toString().toUtf8()))
            << o.err.toStdString();
    EXPECT_TRUE(o.err.contains("5 peaks for 6 rows")) << o.err.toStdString();
    EXPECT_TRUE(o.err.contains("another peak than the one at their place in the list: 2 (S4)"))
        << o.err.toStdString();
    EXPECT_EQ(injections[5].toObject()["name"].toString(), "A");
    // (The shifted standards make a poor curve: A's other flags say so as well.)
    EXPECT_TRUE(injections[5].toObject()["flag"].toString().contains(uncertainFlag));
    const Outcome confirmed =
        Run({"quantify", "run1.fia", "--exclude-peaks", "2", "--confirm-assignment"});
    ASSERT_EQ(confirmed.exitCode, 0) << confirmed.err.toStdString();
    const QJsonObject c = QJsonDocument::fromJson(confirmed.out).object();
    EXPECT_FALSE(
        c["injections"].toArray()[5].toObject()["flag"].toString().contains(uncertainFlag));
    EXPECT_TRUE(c["assignment_confirmed"].toBool());

    // A run whose peaks and rows agree has no warning.
    const Outcome clean = Run({"quantify", "run1.fia"});
    EXPECT_TRUE(clean.err.isEmpty()) << clean.err.toStdString();
    EXPECT_TRUE(QJsonDocument::fromJson(clean.out).object()["warnings"].toArray().isEmpty());
}

TEST_F(QuantifyTool, RefusesAPeakTheRunDoesNotHaveAndHelpsPerCommand) {
    const Outcome beyond = Run({"quantify", "run1.fia", "--exclude-peaks", "3,99"});
    EXPECT_EQ(beyond.exitCode, 2);
    EXPECT_TRUE(beyond.out.isEmpty());
    EXPECT_TRUE(beyond.err.startsWith("velmora-tool: --exclude-peaks 99: run1.fia has 6 peaks\n"))
        << beyond.err.toStdString();

    struct Asked {
        const char* command;
        const char* mentions; // an option the help must describe
    } asked[] = {{"quantify", "--confirm-assignment"},
                 {"analyse", "--cutoff"},
                 {"info", "info FILE.fia"},
                 {"export", "--format"}};
    for (const Asked& a : asked) {
        const Outcome help = Run({a.command, "--help"});
        EXPECT_EQ(help.exitCode, 0) << a.command;
        EXPECT_TRUE(help.err.isEmpty()) << a.command;
        EXPECT_TRUE(help.out.startsWith("usage:\n  velmora-tool " + QByteArray(a.command)))
            << help.out.toStdString();
        EXPECT_TRUE(help.out.contains(a.mentions)) << a.command;
        // Only this command's usage.
        EXPECT_EQ(help.out.contains("velmora-tool render"), std::string(a.command) == "render");
    }
}

// The message is stored without the program and file prefix and without the final full stop; the
// test adds them.
struct BadList {
    const char* name;
    QByteArray csv;
    const char* message;
};

// QuantifyTool is already a test class, so only the parameter interface is added. TestWithParam
// would bring in a second testing::Test base.
class QuantifyToolBadLists : public QuantifyTool, public testing::WithParamInterface<BadList> {};

TEST_P(QuantifyToolBadLists, OneLineAndNoOutput) {
    dir.write("bad.csv", std::vector<std::uint8_t>(GetParam().csv.begin(), GetParam().csv.end()));
    const Outcome o = Run({"quantify", "run1.fia", "--samples", "bad.csv"});
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_TRUE(o.out.isEmpty());
    // Comparing the complete stream also proves that nothing else was printed, such as a second
    // error for the same file.
    EXPECT_EQ(o.err.toStdString(),
              std::string("velmora-tool: bad.csv: ") + GetParam().message + ".\n");
}

INSTANTIATE_TEST_SUITE_P(
    Files, QuantifyToolBadLists,
    testing::Values(
        BadList{"Empty", "",
                "the file is empty; it needs the header name,type,concentration,unit and a row "
                "per injection"},
        BadList{"MissingColumn", "name,concentration\nA,1\n",
                "the header has no column type (it must name the columns "
                "name,type,concentration,unit; read with the comma as separator it names 'name', "
                "'concentration')"},
        BadList{"TextForANumber", "name,type,concentration\nA,standard,two\n",
                "line 2: 'two' is not a number (a point as decimal separator) for the "
                "concentration"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(QuantifyTool, MissingListAndUsage) {
    std::remove(dir.file("run1.samples.csv").c_str());
    const Outcome missing = Run({"quantify", "run1.fia"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.err.toStdString(),
              "velmora-tool: run1.samples.csv: no such sample list (give one with --samples).\n");
    EXPECT_EQ(Run({"quantify", "run1.fia", "--model", "cubic"}).exitCode, 2);
    EXPECT_EQ(Run({"quantify", "run1.fia", "--by", "width"}).exitCode, 2);
    EXPECT_EQ(Run({"quantify", "run1.fia", "--weighting", "1/y"}).exitCode, 2);
    EXPECT_EQ(Run({"quantify", "run1.fia", "--lod", "sd"}).exitCode, 2);
    EXPECT_EQ(Run({"quantify", "run1.fia", "--exclude-peaks", "0"}).exitCode, 2);
}

TEST_F(QuantifyTool, AnalyseSeveralFilesOneRowPerPeak) {
    dir.write("run2.fia", fixture::InjectionRunFile({5, 2}));
    const Outcome csv = Run({"analyse", "run1.fia", "run2.fia", "--format", "csv"});
    ASSERT_EQ(csv.exitCode, 0) << csv.err.toStdString();
    const QList<QByteArray> lines = csv.out.split('\n');
    ASSERT_EQ(lines.size(), 1 + 6 + 2 + 1); // header, peaks, the empty rest after the last
    EXPECT_EQ(lines[0], "file,peak,time,height,area\r");
    EXPECT_TRUE(lines[7].startsWith("run2.fia,1,")) << lines[7].toStdString();
    // analyse finds the peaks as the report does.
    QuantifySettings asTheReport;
    asTheReport.detection = Detection::report;
    InProcess(asTheReport);
    // A sample's time and height are 6-byte values: printed as their shortest decimals, as the
    // window and the export give them (a time every 0.2 s reads "24.2", never
    // "24.20000000000073"); the area, a sum in double, as its double's shortest digits.
    const auto stored = [](double value) {
        const auto r = Real6::fromDouble(value);
        EXPECT_TRUE(r && r->value() == value) << value;
        return QByteArray::fromStdString(r ? ShortestDecimal(*r) : "");
    };
    const QByteArray time = stored(peaks[4].time);
    EXPECT_LE(time.size(), 5) << time.toStdString();
    EXPECT_EQ(lines[5], "run1.fia,5," + time + "," + stored(peaks[4].height) + "," +
                            QByteArray::fromStdString(CsvNumber(peaks[4].area)) + "\r");

    const Outcome json = Run({"analyse", "run1.fia", "run2.fia", "--format", "json"});
    ASSERT_EQ(json.exitCode, 0);
    const QJsonArray rows = QJsonDocument::fromJson(json.out).array();
    ASSERT_EQ(rows.size(), 8);
    EXPECT_EQ(rows[6].toObject()["file"].toString(), "run2.fia");
    EXPECT_EQ(rows[4].toObject()["area"].toDouble(), peaks[4].area);
    EXPECT_EQ(QByteArray::number(rows[4].toObject()["time"].toDouble()), time);

    // A bad file among them: its line, and nothing written.
    dir.write("junk.fia", {1, 2, 3});
    const Outcome bad = Run({"analyse", "run1.fia", "junk.fia", "--format", "csv"});
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_TRUE(bad.out.isEmpty());
    EXPECT_TRUE(bad.err.contains("junk.fia"));
    // Several files need a format: the report's table is for one.
    EXPECT_EQ(Run({"analyse", "run1.fia", "run2.fia"}).exitCode, 2);
}

} // namespace
