// velmora-tool history, run as the built program on data files and sidecars as the program
// and a spreadsheet write them: runs imported with their sample lists and settings, listed
// with the operator and the files' hashes, searched, shown, exported; verify catching what
// was changed or removed; a damaged file refused with nothing recorded.
#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "../datafile/fixtures.h"
#include "../quantification/injection_run.h"
#include "../quantification/injection_sequence.h"
#include "history/history_record.h"
#include "history/sqlite_database.h"
#include "programs.h"
#include "quantification/sample_list.h"
#include "quantification/stored_curve.h"
#include "support/temp_dir.h"

namespace {

// Drives the built command-line tool in a temporary folder and compares its exit code, standard
// output and standard error with what the data files there should give. Each test first writes
// .fia files and sidecars that share their stem, then calls RunTool, whose working folder is that
// directory, so files go by bare name and the history database lands beside them. State passes
// from one call to the next only through that folder: an import must come before the list, show or
// verify that reads it. ListJson and ImportedAndQuantified wrap the common calls and parse their
// JSON.
struct ToolRun {
    // Stays -1 when the tool did not start, crashed or ran past the time limit, a value that none
    // of the expected codes (0, 1, 2) matches.
    int exitCode = -1;
    QByteArray out, err;
};

ToolRun RunTool(const QStringList& args, const std::string& dir) {
    QProcess p;
    p.setWorkingDirectory(QString::fromStdString(dir));
    p.start(VelmoraTool(), args);
    ToolRun r;
    // The exit code means something only after a normal exit, so a crash or a 60 second timeout
    // returns the untouched ToolRun: -1 with both outputs empty.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
        return r;
    r.exitCode = p.exitCode();
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

// Lower-case hex, the form the history's sha256 field is compared in. The path is opened from the
// test's own working folder, not the tool's, so it has to be a full one.
std::string FileHash(const std::string& path) {
    QFile f(QString::fromStdString(path));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex().toStdString();
}

// Three runs: the first with a sample list as a German spreadsheet saves it (semicolons,
// decimal commas, Windows-1252) and its quantification settings, the others bare.
void WriteRuns(const TempDir& dir) {
    // The first point's value is 0.1 * n, so runs 1 and 3, alike in name and operator, still
    // differ in their data. Only run 2 is called Ascorbic acid, which lets a search by name find
    // exactly one run.
    for (int n = 1; n <= 3; ++n) {
        ParameterRecord p = DefaultParameterRecord();
        p.nameText.set(n == 2 ? "Ascorbic acid" : "Nitrite");
        // A \x escape swallows every hex digit after it; the l that follows ends this one at fc.
        p.operatorText.set("M. M\xfcller"); // Latin-1, as the record keeps it
        dir.write(
            "run" + std::to_string(n) + ".fia",
            fixtures::FileBytes({fixtures::Point(0.1 * n, 1e-7), fixtures::Point(0.2, 2e-7)}, p));
    }
    // The byte df is the sharp s in Windows-1252 and is not valid UTF-8 before a space, so the
    // list reads properly only if its encoding is recognised. Blank and sample rows leave the
    // concentration empty.
    const std::string list =
        "Name;Type;Concentration (mg/L)\r\nS1;standard;0,5\r\nS2;standard;1,5\r\n"
        "Blank;blank;\r\nFlu\xdf A;sample;\r\n";
    // No command line names this file: import has to find it by the stem, run1.fia to
    // run1.samples.csv.
    dir.write("run1.samples.csv", std::vector<std::uint8_t>(list.begin(), list.end()));
    // Quadratic is not what a run without settings gets (the test below sees linear there), so
    // finding it in the history shows that this file was read.
    const std::string settings = R"({"model": "quadratic", "response": "area"})";
    dir.write("run1.quantification.json",
              std::vector<std::uint8_t>(settings.begin(), settings.end()));
}

// Output that is not a JSON array parses to an empty one, so callers check the size before they
// index into it.
QJsonArray ListJson(const TempDir& dir, const QStringList& extra = {}) {
    const ToolRun r =
        RunTool(QStringList{"history", "list", "--format", "json"} + extra, dir.path());
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    return QJsonDocument::fromJson(r.out).array();
}

TEST(HistoryTool, ImportedRunsAreListedSearchedShownAndExported) {
    TempDir dir;
    WriteRuns(dir);
    ToolRun r = RunTool({"history", "import", "run1.fia", "run2.fia", "run3.fia"}, dir.path());
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out.count("recorded as run "), 3);

    const QJsonArray runs = ListJson(dir);
    ASSERT_EQ(runs.size(), 3);
    // A set, because the order of the list is not part of what is tested; with the size already
    // known to be 3, it also shows that the three paths differ.
    std::set<std::string> paths;
    for (const QJsonValue& v : runs) {
        const QJsonObject run = v.toObject();
        const std::string path = run["path"].toString().toStdString();
        paths.insert(path);
        EXPECT_EQ(run["sha256"].toString().toStdString(), FileHash(path));
        // The operator is the login that ran the import, not the name inside the data file, which
        // is checked further down under parameters.
        EXPECT_EQ(run["operator"].toString().toStdString(), history::LoginName());
    }
    EXPECT_EQ(paths, (std::set<std::string>{dir.file("run1.fia"), dir.file("run2.fia"),
                                            dir.file("run3.fia")}));

    // Searched by a sample of the list, in any case, and by the run's name.
    const QJsonArray found = ListJson(dir, {"--sample", "FLU\xc3\x9f a"});
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0]["samples"].toInt(), 4);
    r = RunTool({"history", "search", "--sample", "blank", "--format", "json"}, dir.path());
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QJsonArray blanks = QJsonDocument::fromJson(r.out).array();
    ASSERT_EQ(blanks.size(), 1);
    EXPECT_EQ(blanks[0]["path"].toString().toStdString(), dir.file("run1.fia"));
    // Both conditions must hold; the date lies far enough back to let every run through, so the
    // name alone picks run 2.
    r = RunTool({"history", "search", "--method", "ascorbic acid", "--since", "2000-01-01",
                 "--format", "json"},
                dir.path());
    EXPECT_EQ(QJsonDocument::fromJson(r.out).array().size(), 1);

    // Shown by its path: the list's rows in UTF-8, the settings, the parameters, the event.
    r = RunTool({"history", "show", QString::fromStdString(dir.file("run1.fia"))}, dir.path());
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QJsonObject shown = QJsonDocument::fromJson(r.out).object();
    EXPECT_EQ(shown["unit"].toString(), "mg/L");
    const QJsonArray samples = shown["samples"].toArray();
    ASSERT_EQ(samples.size(), 4);
    EXPECT_EQ(samples[3]["name"].toString(), QString::fromUtf8("Flu\xc3\x9f A"));
    // Written as 1,5 in the list: the decimal comma has become a number. Index 1 is S2, as rows
    // keep the list's order.
    EXPECT_EQ(samples[1]["concentration"].toDouble(), 1.5);
    EXPECT_EQ(shown["quantification"]["model"].toString(), "quadratic");
    EXPECT_EQ(shown["parameters"]["operatorText"].toString(),
              QString::fromUtf8("M. M\xc3\xbcller"));
    EXPECT_EQ(shown["method"].toString(), "Nitrite");
    // Still one event after the list and search calls above: reading the history adds none.
    ASSERT_EQ(shown["events"].toArray().size(), 1);
    EXPECT_EQ(shown["events"][0]["action"].toString(), "run imported");

    // Importing again records nothing twice.
    r = RunTool({"history", "import", "run2.fia"}, dir.path());
    // A file already recorded is reported but is no failure, so the exit code stays 0.
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.out.contains("in the history already")) << r.out.toStdString();
    EXPECT_EQ(ListJson(dir).size(), 3);

    // CSV: a header and one line per row of a run (a run without a list: one line).
    r = RunTool({"history", "export", "--format", "csv"}, dir.path());
    ASSERT_EQ(r.exitCode, 0);
    const QList<QByteArray> lines = r.out.split('\n');
    EXPECT_TRUE(lines[0].startsWith("run,saved_at,operator,"));
    // The header, run 1's four rows and one line each for runs 2 and 3 make 7; the last line ends
    // in \r\n too, or the count would be 6.
    EXPECT_EQ(r.out.count("\r\n"), 1 + 4 + 1 + 1);
    EXPECT_TRUE(r.out.contains(",S2,standard,1.5,")) << r.out.toStdString();
    r = RunTool({"history", "export", "--format", "json"}, dir.path());
    const QJsonObject all = QJsonDocument::fromJson(r.out).object();
    EXPECT_EQ(all["runs"].toArray().size(), 3);
    // One per imported file: the repeated import of run2.fia left no event either.
    EXPECT_EQ(all["events"].toArray().size(), 3);

    r = RunTool({"history", "verify"}, dir.path());
    EXPECT_EQ(r.exitCode, 0) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("3 events, every record as it was recorded"));
}

// run1.fia imported, then as velmora-tool history show and velmora-tool quantify give it.
std::pair<QJsonObject, QJsonObject> ImportedAndQuantified(const TempDir& dir) {
    const ToolRun imported = RunTool({"history", "import", "run1.fia"}, dir.path());
    EXPECT_EQ(imported.exitCode, 0) << imported.err.toStdString();
    // Named as the shell completes it, in its folder.
    const ToolRun shown = RunTool({"history", "show", "run1.fia"}, dir.path());
    EXPECT_EQ(shown.exitCode, 0) << shown.err.toStdString();
    const ToolRun q = RunTool({"quantify", "run1.fia"}, dir.path());
    EXPECT_EQ(q.exitCode, 0) << q.err.toStdString();
    return {QJsonDocument::fromJson(shown.out).object(), QJsonDocument::fromJson(q.out).object()};
}

// A run with a sample list is recorded with its results and curve: the same numbers as
// velmora-tool quantify gives for it.
TEST(HistoryTool, AnImportedRunWithASampleListHasTheQuantificationsResults) {
    TempDir dir;
    dir.write("run1.fia", fixture::InjectionRunFile(fixture::FourStandardsTwoSamples()));
    // The save functions return something that tests true only on failure, hence ASSERT_FALSE.
    ASSERT_FALSE(quantification::SaveSampleList(dir.file("run1.samples.csv"),
                                                fixture::FourStandardsTwoSamplesList()));
    const auto [shown, quantified] = ImportedAndQuantified(dir);

    const QJsonArray results = shown["results"].toArray();
    const QJsonArray injections = quantified["injections"].toArray();
    ASSERT_EQ(results.size(), 6);
    ASSERT_EQ(injections.size(), 6);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(results[i]["sample"].toString(), injections[i]["name"].toString());
        EXPECT_EQ(results[i]["response"].toDouble(), injections[i]["response"].toDouble());
        EXPECT_EQ(results[i]["concentration"].toVariant(), injections[i]["found"].toVariant());
    }
    // The two samples follow the four standards, so they sit at 4 and 5; each may be off by 5
    // percent: 0.15 of 3, 0.25 of 5.
    EXPECT_NEAR(results[4]["concentration"].toDouble(), 3, 0.15);
    EXPECT_NEAR(results[5]["concentration"].toDouble(), 5, 0.25);
    EXPECT_EQ(shown["accepted"].toBool(), quantified["accepted"].toBool());
    // toBool() gives false for a missing field too, so the comparison above could pass with
    // nothing recorded; this rules that out.
    EXPECT_TRUE(shown["accepted"].isBool());
    EXPECT_EQ(shown["curve"]["r2"].toDouble(), quantified["calibration"]["r2"].toDouble());
    EXPECT_EQ(shown["curve"]["model"].toString(), "linear");
    EXPECT_EQ(shown["unit"].toString(), "umol/L");
    // The test writes no settings file, so the settings in force are recorded even when they are
    // the defaults.
    EXPECT_EQ(shown["quantification"]["detection"].toString(), "baseline");
    const ToolRun r = RunTool({"history", "verify"}, dir.path());
    EXPECT_EQ(r.exitCode, 0) << r.out.toStdString();
}

// The run's own injections and the stored curve its list names count at import as they do
// for velmora-tool quantify: a sequence whose sixth injection gave no peak keeps every other
// row on its own peak (by time order each later row would take its neighbour's), and a list
// of check and samples reads them off Monday's curve (without it nothing is read).
TEST(HistoryTool, AnImportedRunIsQuantifiedByItsInjectionsAndItsListsCurve) {
    // Each case leaves a run1.fia with its sidecars in the folder, which is all the shared loop
    // below relies on.
    const struct {
        const char* name;
        std::function<void(const TempDir&)> write;
    } cases[] = {
        {"injections",
         [](const TempDir& dir) {
             // Counted from zero: 5 is the sixth injection.
             const fixture::Sequence s = fixture::StandardsAndTriplicates(5);
             dir.write("run1.fia", fixture::SequenceFile(s));
             ASSERT_FALSE(quantification::SaveSampleList(dir.file("run1.samples.csv"), s.list));
             ASSERT_FALSE(
                 quantification::SaveInjections(dir.file("run1.injections.csv"), s.injections));
         }},
        {"stored curve",
         [](const TempDir& dir) {
             dir.write("monday.fia", fixture::InjectionRunFile(fixture::FourStandardsTwoSamples()));
             ASSERT_FALSE(quantification::SaveSampleList(dir.file("monday.samples.csv"),
                                                         fixture::FourStandardsTwoSamplesList()));
             // The standards' responses are needed to build the curve, so Monday's run is
             // quantified first. It is not imported, and the history holds run1.fia alone.
             const ToolRun monday = RunTool({"quantify", "monday.fia"}, dir.path());
             ASSERT_EQ(monday.exitCode, 0) << monday.err.toStdString();
             quantification::StoredCurve curve;
             curve.source = "monday.fia";
             curve.unit = "umol/L";
             curve.accepted = true;
             for (const QJsonValue v :
                  QJsonDocument::fromJson(monday.out).object()["injections"].toArray())
                 if (v["type"].toString() == "standard")
                     curve.standards.push_back({v["name"].toString().toStdString(),
                                                v["concentration"].toDouble(),
                                                v["response"].toDouble()});
             // Fitted from the standards just collected, so this has to follow the loop and come
             // before the save.
             curve.coefficients = curve.Fit().coefficients;
             ASSERT_FALSE(quantification::SaveStoredCurve(dir.file("monday.curve.json"), curve));
             // Injected at 4, 3 and 5, matching the check C4 and the samples A and B listed below;
             // there is no standard among them to fit a curve from.
             dir.write("run1.fia", fixture::InjectionRunFile({4, 3, 5}));
             quantification::SampleList later;
             later.curve = "monday.curve.json";
             later.rows = {{"C4", quantification::SampleType::check, 4.0, false},
                           {"A", quantification::SampleType::sample, std::nullopt, false},
                           {"B", quantification::SampleType::sample, std::nullopt, false}};
             ASSERT_FALSE(quantification::SaveSampleList(dir.file("run1.samples.csv"), later));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so neither the history nor the sidecars of the one before
        // can be picked up.
        TempDir dir;
        c.write(dir);
        const auto [shown, quantified] = ImportedAndQuantified(dir);
        const QJsonArray injections = quantified["injections"].toArray();
        const QJsonArray results = shown["results"].toArray();
        ASSERT_EQ(results.size(), injections.size());
        // A field as text, null as "null", so a difference reads plainly.
        const auto text = [](const QJsonValue& v) {
            return v.isNull() ? std::string("null") : v.toVariant().toString().toStdString();
        };
        int found = 0;
        for (int i = 0; i < results.size(); ++i) {
            SCOPED_TRACE(i);
            const QJsonValue result = results[i], line = injections[i];
            // A row without a name is null in quantify's output but an empty string in the
            // history.
            EXPECT_EQ(text(result["sample"]), line["name"].isNull() ? "" : text(line["name"]));
            EXPECT_EQ(text(result["response"]), text(line["response"]));
            EXPECT_EQ(text(result["concentration"]), text(line["found"]));
            EXPECT_EQ(text(result["flags"]), text(line["flag"]));
            found += line["found"].isDouble();
        }
        // Two nulls compare equal, so the loop would pass with nothing quantified at all. Three is
        // every row of the stored-curve list.
        EXPECT_GE(found, 3) << "the samples are read off a curve";
    }
}

TEST(HistoryTool, VerifyFailsOnAChangedAndOnADeletedRecord) {
    TempDir dir;
    WriteRuns(dir);
    ASSERT_EQ(
        RunTool({"history", "import", "run1.fia", "run2.fia", "run3.fia"}, dir.path()).exitCode, 0);
    {
        // Edits the tables directly, past the tool, so no event accounts for them. The inner scope
        // closes the database before verify opens it.
        history::SqliteDatabase db(dir.file("velmora-history.sqlite"));
        // S1 was imported as 0.5. The change is in a sample row, not in the run's own, and verify
        // must still lay it to run1.fia.
        db.Exec("UPDATE samples SET concentration = 0.6 WHERE name = 'S1'");
        db.Exec("DELETE FROM runs WHERE path = $1", {history::Text(dir.file("run3.fia"))});
    }
    const ToolRun r = RunTool({"history", "verify"}, dir.path());
    EXPECT_EQ(r.exitCode, 1);
    const std::string out = r.out.toStdString();
    EXPECT_NE(out.find("(run imported, " + dir.file("run1.fia")), std::string::npos) << out;
    EXPECT_NE(out.find("was changed"), std::string::npos) << out;
    EXPECT_NE(out.find(dir.file("run3.fia")), std::string::npos) << out;
    EXPECT_NE(out.find("was removed"), std::string::npos) << out;
    // One changed and one deleted; run 2 is untouched and must not be counted. The details go to
    // standard output, this total to standard error.
    EXPECT_TRUE(r.err.contains("2 records changed or removed")) << r.err.toStdString();
}

TEST(HistoryTool, BadInputIsRefusedAndRecordsNothing) {
    TempDir dir;
    WriteRuns(dir);
    dir.write("short.fia", {50, 0, 3});
    const std::string badList = "name,type,concentration\nS1,standard,abc\n";
    // WriteRuns gives run 2 no list, so this file alone makes run2.fia fail: abc is no
    // concentration.
    dir.write("run2.samples.csv", std::vector<std::uint8_t>(badList.begin(), badList.end()));
    struct Case {
        QStringList args;
        int exit;
        const char* said;
    };
    // Exit code 1 is a well-formed command that could not be carried out, 2 a command line that is
    // wrong in itself. In the first case run1.fia is good and comes first, yet the bad file after
    // it must keep it from being recorded too.
    const Case cases[] = {
        {{"history", "import", "run1.fia", "short.fia"}, 1, "short.fia"},
        {{"history", "import", "run2.fia"}, 1, "run2.samples.csv"},
        {{"history", "import", "missing.fia"}, 1, "missing.fia: No such file or directory"},
        {{"history", "list"}, 1, "no history here"},
        {{"history", "search", "--since", "yesterday"}, 2, "--since takes a date"},
        {{"history", "export"}, 2, "history export takes --format csv|json"},
        {{"history", "export", "--format", "xml"}, 2, "--format is 'csv' or 'json'"},
        {{"history", "list", "--server"}, 1, "velmora.ini: no history/server is named"},
        {{"history", "remove"}, 2, "history takes list, show, search"},
    };
    // All cases share one folder, so "no history here" also depends on the three imports before it
    // having left no database.
    for (const Case& c : cases) {
        const ToolRun r = RunTool(c.args, dir.path());
        EXPECT_EQ(r.exitCode, c.exit) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(c.said)) << r.err.toStdString();
    }
    // Checked after the whole table: neither the refused imports nor the list and search calls may
    // create the file, not even an empty one.
    EXPECT_FALSE(std::filesystem::exists(dir.file("velmora-history.sqlite")));
}

} // namespace
