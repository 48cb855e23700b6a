// velmora-tool quantify with a stored curve and with standard additions, run as the built
// program: --curve, the curve a list names beside itself, a bad curve file refused in one
// line, a drifted run flagged by its check standard (by order and by injection), a sample
// found off its own line.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

#include "injection_run.h"
#include "quantification/stored_curve.h"
#include "support/temp_dir.h"
#include "velmora_tool_run.h"

namespace {

using namespace quantification;

// SetUp builds a week in a temporary directory: Monday's calibrated run and its stored curve, then
// two later runs without calibration standards, and the list that reads them through that curve.
// Tests add their own files to it.
class QuantifyToolCurve : public testing::Test {
protected:
    // With --format csv the output does not parse as JSON, so json is an empty object and such a
    // run has to be judged by out and err.
    struct Outcome {
        int exitCode = -1;
        QJsonObject json;
        std::string out, err;
    };
    // velmora-tool quantify with `args`.
    Outcome Tool(QStringList args) const {
        // args is a copy, so putting the subcommand in front does not change the caller's list.
        args.prepend("quantify");
        const fixture::ToolOutcome run = fixture::RunVelmoraTool(dir.path(), args);
        return {run.exitCode, QJsonDocument::fromJson(run.out).object(), run.out.toStdString(),
                run.err.toStdString()};
    }
    // Monday's run and its curve, as "Save curve..." keeps it, from the tool's own figures.
    void SetUp() override {
        dir.write("monday.fia", fixture::InjectionRunFile(fixture::FourStandardsTwoSamples()));
        // The save functions return something that tests true on failure, hence ASSERT_FALSE. A
        // fatal failure in SetUp keeps the test body from running on half the files.
        ASSERT_FALSE(
            SaveSampleList(dir.file("monday.samples.csv"), fixture::FourStandardsTwoSamplesList()));
        const Outcome monday = Tool({"monday.fia"});
        ASSERT_EQ(monday.exitCode, 0) << monday.err;
        StoredCurve curve;
        curve.source = "monday.fia";
        curve.unit = "umol/L";
        curve.accepted = true;
        // Takes the standards from the tool's own output and leaves the samples out, as they have
        // no known concentration to fit.
        for (const QJsonValue v : monday.json["injections"].toArray()) {
            const QJsonObject l = v.toObject();
            if (l["type"].toString() == "standard")
                curve.standards.push_back({l["name"].toString().toStdString(),
                                           l["concentration"].toDouble(),
                                           l["response"].toDouble()});
        }
        // Has to come after the standards are filled in, because Fit works from them. The stored
        // coefficients then agree with the stored points.
        curve.coefficients = curve.Fit().coefficients;
        // The directory must exist before the curve and the list are written into it.
        std::filesystem::create_directory(dir.file("lists"));
        ASSERT_FALSE(SaveStoredCurve(dir.file("lists/monday.curve.json"), curve));
        dir.write("tuesday.fia", fixture::InjectionRunFile({4, 3, 5}));
        // The same three injections with the response down by a fifth: the check standard of 4
        // reads about 3.2, 20 percent low.
        dir.write("wednesday.fia", fixture::InjectionRunFile({4 * 0.8, 3 * 0.8, 5 * 0.8}));
        // The bare name is resolved from the list's directory. The tool runs one level above,
        // where no such file exists, so looking there would fail.
        later.curve = "monday.curve.json"; // beside the list
        later.rows = {{"C4", SampleType::check, 4.0, false},
                      {"A", SampleType::sample, std::nullopt, false},
                      {"B", SampleType::sample, std::nullopt, false}};
        ASSERT_FALSE(SaveSampleList(dir.file("lists/later.csv"), later));
    }
    TempDir dir;
    // Kept as a member because tests derive an injections file or a longer list from it.
    SampleList later;
};

TEST_F(QuantifyToolCurve, TheListsCurveReadsALaterRunAndItsCheckCatchesADrift) {
    const Outcome tuesday = Tool({"tuesday.fia", "--samples", "lists/later.csv"});
    ASSERT_EQ(tuesday.exitCode, 0) << tuesday.err;
    // The path comes back relative to where the tool ran, although the list names the file without
    // its directory.
    EXPECT_EQ(tuesday.json["curve"].toString(), "lists/monday.curve.json");
    EXPECT_FALSE(tuesday.json["check_out_of_tolerance"].toBool());
    const QJsonArray samples = tuesday.json["samples"].toArray();
    ASSERT_EQ(samples.size(), 2);
    EXPECT_NEAR(samples[0].toObject()["mean"].toDouble(), 3, 0.003);
    EXPECT_NEAR(samples[1].toObject()["mean"].toDouble(), 5, 0.005);
    // The check standard is reported among the standards and is told apart by its type.
    EXPECT_EQ(tuesday.json["standards"].toArray()[0].toObject()["type"].toString(), "check");

    const Outcome wednesday = Tool({"wednesday.fia", "--samples", "lists/later.csv", "--curve",
                                    "lists/monday.curve.json", "--format", "csv"});
    // Drift is a warning and not a failure: the exit code stays 0 and the results are still
    // written.
    ASSERT_EQ(wednesday.exitCode, 0) << wednesday.err;
    EXPECT_NE(wednesday.err.find("check standard out of tolerance"), std::string::npos)
        << wednesday.err;
    // Every sample's row of the results file carries the flag.
    std::size_t flagged = 0;
    // The step past each match is needed, or find would return the same position for ever.
    for (std::size_t at = 0; (at = wednesday.out.find(checkFlag, at)) != std::string::npos; ++at)
        ++flagged;
    EXPECT_EQ(flagged, 3u) << wednesday.out;
}

// With the runs' injections files each row takes its own injection's peak: on runs where time
// order gives the same rows, the stored curve reads the same figures either way, and the
// drifted run's check standard flags it by injection too.
TEST_F(QuantifyToolCurve, ByInjectionTheStoredCurveReadsAsByOrder) {
    // Named after the run and placed beside it, the file is picked up without an option. This is
    // why --by-order is needed to get the other way of matching.
    for (const char* run : {"tuesday", "wednesday"})
        ASSERT_FALSE(SaveInjections(dir.file(std::string(run) + ".injections.csv"),
                                    fixture::InjectionsOf(later)));
    for (const char* run : {"tuesday.fia", "wednesday.fia"}) {
        const Outcome byInjection = Tool({run, "--samples", "lists/later.csv"});
        const Outcome byOrder = Tool({run, "--samples", "lists/later.csv", "--by-order"});
        ASSERT_EQ(byInjection.exitCode, 0) << byInjection.err;
        ASSERT_EQ(byOrder.exitCode, 0) << byOrder.err;
        EXPECT_EQ(byInjection.json["peaksBy"].toString(), "injection") << run;
        EXPECT_EQ(byOrder.json["peaksBy"].toString(), "order") << run;
        EXPECT_EQ(byInjection.json["curve"].toString(), "lists/monday.curve.json") << run;
        EXPECT_FALSE(byInjection.json["assignment_uncertain"].toBool()) << run;
        // Whole JSON values are compared, so the figures must be identical and not merely close.
        for (const char* key :
             {"calibration", "standards", "samples", "accepted", "check_out_of_tolerance"})
            EXPECT_EQ(byInjection.json[key], byOrder.json[key]) << run << ": " << key;
    }
    // Agreement between the two ways would not show that either is right, so the values are also
    // held against the known ones.
    const Outcome tuesday = Tool({"tuesday.fia", "--samples", "lists/later.csv"});
    EXPECT_FALSE(tuesday.json["check_out_of_tolerance"].toBool());
    EXPECT_NEAR(tuesday.json["samples"].toArray()[0].toObject()["mean"].toDouble(), 3, 0.003);
    const Outcome wednesday = Tool({"wednesday.fia", "--samples", "lists/later.csv"});
    EXPECT_TRUE(wednesday.json["check_out_of_tolerance"].toBool());
    EXPECT_NE(wednesday.err.find("check standard out of tolerance"), std::string::npos)
        << wednesday.err;
    for (const QJsonValue v : wednesday.json["samples"].toArray())
        EXPECT_NE(v.toObject()["flag"].toString().toStdString().find(checkFlag), std::string::npos)
            << v.toObject()["flag"].toString().toStdString();
}

// Thursday's second injection of A gave no peak: by injection only that row is empty, the
// others keep their own peaks, and the stored curve still reads them.
TEST_F(QuantifyToolCurve, AnInjectionWithoutAPeakEmptiesOnlyItsRow) {
    // A 0 stands for the injection that leaves no peak, here the second A.
    dir.write("thursday.fia", fixture::InjectionRunFile({4, 3, 0, 5}));
    SampleList thursday = later;
    // Repeats the row of A directly after itself, giving C4, A, A, B to match the four injections.
    thursday.rows.insert(thursday.rows.begin() + 2, thursday.rows[1]);
    ASSERT_FALSE(SaveSampleList(dir.file("lists/thursday.csv"), thursday));
    ASSERT_FALSE(
        SaveInjections(dir.file("thursday.injections.csv"), fixture::InjectionsOf(thursday)));
    const Outcome o = Tool({"thursday.fia", "--samples", "lists/thursday.csv"});
    ASSERT_EQ(o.exitCode, 0) << o.err;
    EXPECT_EQ(o.json["peaksBy"].toString(), "injection");
    EXPECT_EQ(o.json["curve"].toString(), "lists/monday.curve.json");
    // Three peaks for four rows, yet nothing is uncertain, because the injections say which row is
    // empty. By order the last peak would go to the second A and leave B without one.
    EXPECT_FALSE(o.json["assignment_uncertain"].toBool());
    EXPECT_FALSE(o.json["check_out_of_tolerance"].toBool());
    const Outcome tuesday = Tool({"tuesday.fia", "--samples", "lists/later.csv", "--by-order"});
    EXPECT_EQ(o.json["calibration"], tuesday.json["calibration"]);
    const QJsonArray lines = o.json["injections"].toArray();
    ASSERT_EQ(lines.size(), 4);
    // Peaks are numbered from 1 in time order, so B in row 4 has peak 3. The empty row must hold
    // an explicit null, since a missing key is undefined and does not equal it.
    const struct {
        QJsonValue peak;
        const char* flag;
    } expected[] = {{1, ""}, {2, ""}, {QJsonValue::Null, noPeakFlag}, {3, ""}};
    for (int r = 0; r < 4; ++r) {
        const QJsonObject l = lines[r].toObject();
        EXPECT_EQ(l["row"].toInt(), r + 1);
        EXPECT_EQ(l["peak"], expected[r].peak) << r;
        EXPECT_EQ(l["flag"].toString().toStdString(), expected[r].flag) << r;
    }
    const QJsonArray samples = o.json["samples"].toArray();
    ASSERT_EQ(samples.size(), 2);
    EXPECT_EQ(samples[0].toObject()["name"].toString(), "A");
    // The empty injection does not count as a zero: n is 1 and the mean stays at 3 instead of
    // falling to 1.5.
    EXPECT_EQ(samples[0].toObject()["n"].toInt(), 1);
    EXPECT_NEAR(samples[0].toObject()["mean"].toDouble(), 3, 0.003);
    EXPECT_NEAR(samples[1].toObject()["mean"].toDouble(), 5, 0.005);
    EXPECT_NE(o.err.find("Rows without a peak after their injection: 3 (A)."), std::string::npos)
        << o.err;
}

TEST_F(QuantifyToolCurve, ABadCurveFileIsOneLineAndNoOutput) {
    // JSON that breaks off after two characters, so the file exists but cannot be parsed.
    dir.write("bad.json", std::vector<std::uint8_t>{'{', '"'});
    const struct {
        const char* curve;
        const char* message;
    } cases[] = {{"bad.json", "velmora-tool: bad.json: it is not JSON.\n"},
                 {"none.json", "velmora-tool: none.json: no such calibration curve.\n"}};
    for (const auto& c : cases) {
        // The list names a good curve of its own, but the one on the command line takes its place
        // and there is no falling back when it cannot be read.
        const Outcome o = Tool({"tuesday.fia", "--samples", "lists/later.csv", "--curve", c.curve});
        EXPECT_EQ(o.exitCode, 1);
        EXPECT_EQ(o.out, "");
        EXPECT_EQ(o.err, c.message);
    }
}

// A sample of 3 umol/L in a matrix that halves its response, alone and with 2 and 4 added.
TEST_F(QuantifyToolCurve, StandardAdditionGivesTheSampleItsOwnLine) {
    // Half of 3, of 3 + 2 and of 3 + 4 gives 1.5, 2.5 and 3.5. Read off the outside standards the
    // sample would come out at 1.5, but its own line reaches zero at -3.
    dir.write("additions.fia", fixture::InjectionRunFile({2, 4, 6, 8, 1.5, 2.5, 3.5}));
    SampleList list = fixture::FourStandardsTwoSamplesList();
    // Keeps the four standards and drops the two samples, to make room for X.
    list.rows.resize(4);
    // The reading with nothing added. The shared name is what ties it to the two additions, whose
    // concentrations are the amounts added.
    list.rows.push_back({"X", SampleType::sample, std::nullopt, false});
    list.rows.push_back({"X", SampleType::addition, 2.0, false});
    list.rows.push_back({"X", SampleType::addition, 4.0, false});
    ASSERT_FALSE(SaveSampleList(dir.file("additions.samples.csv"), list));
    const Outcome o = Tool({"additions.fia"});
    ASSERT_EQ(o.exitCode, 0) << o.err;
    const QJsonObject x = o.json["samples"].toArray()[0].toObject();
    EXPECT_NEAR(x["mean"].toDouble(), 3, 0.03);
    EXPECT_EQ(x["ci95"].toArray().size(), 2);
    EXPECT_GT(x["sx0"].toDouble(), 0);
    const QJsonObject line = x["standard_addition"].toObject();
    EXPECT_EQ(line["readings"].toInt(), 3);
    const double slope = o.json["calibration"].toObject()["coefficients"].toArray()[1].toDouble();
    // The matrix halves the response, so the sample's own slope is half that of the calibration.
    EXPECT_NEAR(line["slope"].toDouble(), slope / 2, 0.01 * slope);
}

} // namespace
