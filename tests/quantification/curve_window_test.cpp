// A stored curve and check standards through the Quantification window, as the operator
// uses them: "Save curve..." on Monday's run, a later run whose list names the file, a run
// whose electrode drifted caught by its check standard, the tolerance from velmora.ini, and
// a list that names a curve that is not there.
#include <gtest/gtest.h>

#include <map>

#include "analysis/live_peak_table.h"
#include "core/file_io.h"
#include "framework/command_ids.h"
#include "framework/qt/qt_program_settings.h"
#include "injection_run.h"
#include "main_window_folder.h"
#include "quantification/quantification_dialog.h"
#include "quantification/sample_list_dialog.h"
#include "quantification/stored_curve.h"
#include "support/temp_dir.h"

namespace {

using namespace quantification;
using Rows = DialogHost::TableRows;

// Check C4, then the samples A (3) and B (5), read against Monday's curve.
SampleList LaterList(const std::string& curve) {
    return fixture::ListOf({},
                           {{"C4", SampleType::check, 4.0, false},
                            {"A", SampleType::sample, std::nullopt, false},
                            {"B", SampleType::sample, std::nullopt, false}},
                           curve);
}

class CurveWindow : public fixture::MainWindowFolder {
protected:
    void SetUp() override {
        MainWindowFolder::SetUp();
        dir.write("monday.fia", fixture::InjectionRunFile(fixture::FourStandardsTwoSamples()));
        ASSERT_FALSE(
            SaveSampleList(dir.file("monday.samples.csv"), fixture::FourStandardsTwoSamplesList()));
        // Tuesday as Monday; Wednesday with a fifth of the electrode's sensitivity gone.
        dir.write("tuesday.fia", fixture::InjectionRunFile({4, 3, 5}));
        dir.write("wednesday.fia", fixture::InjectionRunFile({4 * 0.8, 3 * 0.8, 5 * 0.8}));
        for (const char* run : {"tuesday", "wednesday"})
            ASSERT_FALSE(SaveSampleList(dir.file(std::string(run) + ".samples.csv"),
                                        LaterList("monday.curve.json")));
    }
    // The window on the open run: its figures and results as shown after `also`, and what it
    // said.
    struct Shown {
        std::string figures, assignment;
        Rows results;
        std::vector<std::string> messages;
    };
    Shown Look(const std::function<void(ScriptedDialog&)>& also = {}) {
        Shown shown;
        host.dialogScripts["QUANTIFICATION"] = [&](ScriptedDialog& d) {
            if (also)
                also(d);
            shown.figures = d.text(window::figuresText);
            shown.assignment = d.text(window::assignmentText);
            shown.results = d.tables[window::resultTable];
            for (const auto& m : d.messages)
                shown.messages.push_back(m.text);
            d.press(window::closeButton);
        };
        EXPECT_TRUE(host.chooseMenu(cmd::Quantification));
        return shown;
    }
    // "Save curve..." on Monday's run, as the operator keeps it.
    void SaveMondaysCurve() {
        Open("monday.fia");
        Look([&](ScriptedDialog& d) {
            d.commonDialogs.fileAnswers.push_back(FileDialogResult{
                dir.file("monday.curve.json"), dir.path(), "monday.curve.json", 1});
            d.press(window::saveCurveButton);
        });
        ASSERT_TRUE(LoadStoredCurve(dir.file("monday.curve.json")).value);
    }
    static const std::vector<std::string>* Row(const Shown& s, const std::string& name) {
        for (const auto& r : s.results)
            if (!r.empty() && r[0] == name)
                return &r;
        return nullptr;
    }
};

TEST_F(CurveWindow, SavedOnMondayReadsTuesdayAndCatchesWednesday) {
    Open("monday.fia");
    Look([&](ScriptedDialog& d) {
        EXPECT_TRUE(d.enabled[window::modelList]);
        d.commonDialogs.fileAnswers.push_back(
            FileDialogResult{dir.file("monday.curve.json"), dir.path(), "monday.curve.json", 1});
        d.press(window::saveCurveButton);
        EXPECT_EQ(d.commonDialogs.fileRequests.back().caption, "Save curve");
        EXPECT_EQ(d.commonDialogs.fileRequests.back().fileName, "monday.curve.json");
    });
    const auto stored = LoadStoredCurve(dir.file("monday.curve.json"));
    ASSERT_TRUE(stored.value) << stored.error;
    EXPECT_EQ(stored.value->standards.size(), 4u);
    EXPECT_EQ(stored.value->unit, "umol/L");
    EXPECT_TRUE(stored.value->accepted);

    Open("tuesday.fia");
    const Shown tuesday = Look([&](ScriptedDialog& d) {
        // Measured as the curve was: its model and response shown, not to be chosen.
        EXPECT_FALSE(d.enabled[window::modelList]);
        EXPECT_FALSE(d.enabled[window::responseList]);
        EXPECT_EQ(d.listSelection(window::modelList), 0);
        // A curve read from a file is no run's own: there is nothing new to store.
        d.press(window::saveCurveButton);
    });
    EXPECT_NE(tuesday.figures.find("Curve: stored, monday.curve.json"), std::string::npos)
        << tuesday.figures;
    EXPECT_EQ(tuesday.figures.find("CHECK STANDARD"), std::string::npos) << tuesday.figures;
    ASSERT_TRUE(Row(tuesday, "A"));
    EXPECT_EQ((*Row(tuesday, "A"))[6].substr(0, 5), "3.000") << (*Row(tuesday, "A"))[6];
    EXPECT_EQ((*Row(tuesday, "A"))[9], "");
    ASSERT_EQ(tuesday.messages.size(), 1u);
    EXPECT_EQ(tuesday.messages[0],
              "No curve to save: the curve is the stored one of monday.curve.json, not this "
              "run's.");

    Open("wednesday.fia");
    const Shown wednesday = Look();
    EXPECT_NE(wednesday.figures.find("CHECK STANDARD OUT OF TOLERANCE"), std::string::npos)
        << wednesday.figures;
    EXPECT_NE(wednesday.figures.find("The check standard C4 (4 umol/L) reads 3.200 umol/L, "
                                     "-20.0 % off; at most 10 %"),
              std::string::npos)
        << wednesday.figures;
    for (const char* name : {"A", "B", "C4"}) {
        ASSERT_TRUE(Row(wednesday, name)) << name;
        EXPECT_NE((*Row(wednesday, name))[9].find(checkFlag), std::string::npos) << name;
    }

    // With a wider tolerance in velmora.ini the same run passes.
    QtProgramSettings ini(dir.path());
    ASSERT_TRUE(ini.setValue("quantification/check_tolerance_percent", "25"));
    window->setProgramSettings(&ini);
    Open("wednesday.fia");
    const Shown tolerant = Look();
    EXPECT_EQ(tolerant.figures.find("CHECK STANDARD"), std::string::npos) << tolerant.figures;
}

// With the runs' injections files beside them, each row its own injection's peak: where time
// order gives the same rows the stored curve reads the same results either way, and the
// drifted run's check standard still flags it.
TEST_F(CurveWindow, ByInjectionTheStoredCurveReadsAsByOrder) {
    SaveMondaysCurve();
    for (const char* run : {"tuesday", "wednesday"}) {
        Open(std::string(run) + ".fia");
        const Shown byOrder = Look();
        EXPECT_EQ(byOrder.assignment, "3 peaks, 3 rows.") << run;
        ASSERT_FALSE(SaveInjections(dir.file(std::string(run) + ".injections.csv"),
                                    fixture::InjectionsOf(LaterList("monday.curve.json"))));
        Open(std::string(run) + ".fia");
        const Shown byInjection = Look();
        EXPECT_EQ(byInjection.assignment, "3 peaks, 3 rows, each row its own injection's peak.")
            << run;
        EXPECT_NE(byInjection.figures.find("Curve: stored, monday.curve.json"), std::string::npos)
            << byInjection.figures;
        EXPECT_EQ(byInjection.results, byOrder.results) << run;
        EXPECT_EQ(byInjection.figures, byOrder.figures) << run;
    }
    // The last shown, Wednesday by injection, is the drifted one.
    const Shown wednesday = Look();
    EXPECT_NE(wednesday.figures.find("CHECK STANDARD OUT OF TOLERANCE"), std::string::npos)
        << wednesday.figures;
    for (const char* name : {"A", "B", "C4"}) {
        ASSERT_TRUE(Row(wednesday, name)) << name;
        EXPECT_NE((*Row(wednesday, name))[9].find(checkFlag), std::string::npos) << name;
    }
}

// Thursday's second injection of A gave no peak: only its row is empty, the others keep
// their own peaks and are read off the stored curve; A's figures are flagged.
TEST_F(CurveWindow, AnInjectionWithoutAPeakEmptiesOnlyItsRow) {
    SaveMondaysCurve();
    SampleList thursday = LaterList("monday.curve.json");
    thursday.rows.insert(thursday.rows.begin() + 2, thursday.rows[1]);
    dir.write("thursday.fia", fixture::InjectionRunFile({4, 3, 0, 5}));
    ASSERT_FALSE(SaveSampleList(dir.file("thursday.samples.csv"), thursday));
    ASSERT_FALSE(
        SaveInjections(dir.file("thursday.injections.csv"), fixture::InjectionsOf(thursday)));
    Open("thursday.fia");
    Rows lines;
    const Shown shown = Look([&](ScriptedDialog& d) { lines = d.tables[window::injectionTable]; });
    EXPECT_EQ(shown.assignment,
              "3 peaks, 4 rows, each row its own injection's peak. Rows without a peak: 3.");
    EXPECT_NE(shown.figures.find("Curve: stored, monday.curve.json"), std::string::npos)
        << shown.figures;
    EXPECT_EQ(shown.figures.find("CHECK STANDARD"), std::string::npos) << shown.figures;
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[2][4], "A");
    EXPECT_EQ(lines[2][9], noPeakFlag);
    EXPECT_EQ(lines[3][4], "B");
    EXPECT_EQ(lines[3][7].substr(0, 5), "5.000") << lines[3][7];
    ASSERT_TRUE(Row(shown, "A"));
    EXPECT_EQ((*Row(shown, "A"))[6].substr(0, 5), "3.000") << (*Row(shown, "A"))[6];
    // Its figure rests on the other reading alone, and says so.
    EXPECT_EQ((*Row(shown, "A"))[9], replicateWithoutPeakFlag);
}

// The operator names the curve in the sample list dialog: the window reads the run off it at
// once and the list beside the run keeps it; cleared, the run has no curve again.
TEST_F(CurveWindow, TheSampleListDialogNamesTheCurveAndClearsIt) {
    SaveMondaysCurve();
    ASSERT_FALSE(SaveSampleList(dir.file("tuesday.samples.csv"), LaterList("")));
    Open("tuesday.fia");
    std::string named;
    host.dialogScripts["SAMPLE_LIST"] = [&](ScriptedDialog& d) {
        d.commonDialogs.fileAnswers.push_back(
            FileDialogResult{dir.file("monday.curve.json"), dir.path(), "monday.curve.json", 1});
        d.press(samplelist::curveButton);
        named = d.text(samplelist::curveField);
        d.press(IDOK);
    };
    const Shown chosen = Look([&](ScriptedDialog& d) {
        EXPECT_EQ(d.text(window::figuresText).find("Curve: stored"), std::string::npos);
        d.press(window::samplesButton);
        EXPECT_NE(d.text(window::figuresText).find("Curve: stored, monday.curve.json"),
                  std::string::npos)
            << d.text(window::figuresText);
    });
    EXPECT_EQ(named, "monday.curve.json");
    ASSERT_TRUE(Row(chosen, "A"));
    EXPECT_EQ((*Row(chosen, "A"))[6].substr(0, 5), "3.000") << (*Row(chosen, "A"))[6];
    const SampleListLoad kept = LoadSampleList(dir.file("tuesday.samples.csv"));
    ASSERT_TRUE(kept.list) << kept.error;
    EXPECT_EQ(*kept.list, LaterList("monday.curve.json"));

    host.dialogScripts["SAMPLE_LIST"] = [&](ScriptedDialog& d) {
        d.type(samplelist::curveField, "");
        d.press(IDOK);
    };
    const Shown cleared = Look([&](ScriptedDialog& d) { d.press(window::samplesButton); });
    EXPECT_EQ(cleared.figures.find("Curve: stored"), std::string::npos) << cleared.figures;
    EXPECT_EQ((*Row(cleared, "A"))[6], "-");
    EXPECT_EQ(LoadSampleList(dir.file("tuesday.samples.csv")).list->curve, "");
}

TEST_F(CurveWindow, ACurveThatCannotBeUsedIsSaidAndNothingIsReadOffAnyCurve) {
    ASSERT_FALSE(SaveSampleList(dir.file("tuesday.samples.csv"), LaterList("gone.curve.json")));
    Open("tuesday.fia");
    const Shown gone = Look();
    EXPECT_NE(gone.figures.find("WARNING: The list's curve cannot be used: gone.curve.json: no "
                                "such calibration curve. Nothing is read off a curve."),
              std::string::npos)
        << gone.figures;
    ASSERT_TRUE(Row(gone, "A"));
    EXPECT_EQ((*Row(gone, "A"))[6], "-");

    dir.write("gone.curve.json", std::vector<std::uint8_t>{'[', ']'});
    const Shown bad = Look();
    EXPECT_NE(bad.figures.find("gone.curve.json: it is not a calibration curve"), std::string::npos)
        << bad.figures;
    EXPECT_EQ((*Row(bad, "A"))[6], "-");
    // The file stays as it was: the window only reads it.
    const ReadResult after = ReadWholeFile(dir.file("gone.curve.json"));
    EXPECT_EQ(std::string(after.bytes.begin(), after.bytes.end()), "[]");
}

// The live peak table reads the run as the window does: off the stored curve the list names,
// not off the standards the list also carries; and a curve that cannot be read is said in the
// table's concentration cells, with no figure read off the run's own standards instead.
TEST_F(CurveWindow, TheLivePeakTableReadsTheListsCurveAsTheWindowDoes) {
    SaveMondaysCurve();
    // Friday lost a fifth of the sensitivity and carries standards of its own: they give
    // A = 3 and B = 5, Monday's curve 2.4 and 4, its check standard out of tolerance.
    const auto friday = [](const std::string& curve) {
        return fixture::ListOf({},
                               {{"S2", SampleType::standard, 2.0, false},
                                {"S6", SampleType::standard, 6.0, false},
                                {"C4", SampleType::check, 4.0, false},
                                {"A", SampleType::sample, std::nullopt, false},
                                {"B", SampleType::sample, std::nullopt, false}},
                               curve);
    };
    dir.write("friday.fia",
              fixture::InjectionRunFile({2 * 0.8, 6 * 0.8, 4 * 0.8, 3 * 0.8, 5 * 0.8}));
    ASSERT_FALSE(SaveSampleList(dir.file("friday.samples.csv"), friday("monday.curve.json")));
    Open("friday.fia");
    ASSERT_TRUE(host.pressKey("T"));
    ASSERT_TRUE(window->peakTable.isOpen());
    // The table's sample and concentration cells by name.
    const auto tableCells = [&] {
        std::map<std::string, std::string> cells;
        for (const auto& row : analysis::CellsOfPeakTable(window->peakTable.shownText()).rows)
            if (row.size() == 6)
                cells[row[4]] = row[5];
        return cells;
    };
    const auto table = tableCells();
    Rows lines;
    const Shown shown = Look([&](ScriptedDialog& d) { lines = d.tables[window::injectionTable]; });
    EXPECT_NE(shown.figures.find("Curve: stored, monday.curve.json"), std::string::npos)
        << shown.figures;
    ASSERT_EQ(lines.size(), 5u);
    std::size_t samples = 0;
    for (const auto& line : lines) {
        if (line[5] != "sample")
            continue;
        ++samples;
        ASSERT_TRUE(table.contains(line[4])) << window->peakTable.shownText();
        EXPECT_EQ(table.at(line[4]), line[7] + (line[9].empty() ? "" : " (" + line[9] + ")"))
            << line[4];
        EXPECT_NE(table.at(line[4]).find(checkFlag), std::string::npos) << table.at(line[4]);
    }
    EXPECT_EQ(samples, 2u);
    ASSERT_TRUE(table.contains("A") && table.contains("B"));
    EXPECT_EQ(table.at("A").substr(0, 5), "2.400") << table.at("A");
    EXPECT_EQ(table.at("B").substr(0, 5), "4.000") << table.at("B");
    // The window closed, the table is as it was: the window took nothing from it.
    window->peakTable.Refresh();
    EXPECT_EQ(tableCells(), table);

    // A list naming a curve that is not there: no figure off Friday's own standards.
    ASSERT_FALSE(SaveSampleList(dir.file("friday.samples.csv"), friday("gone.curve.json")));
    Open("friday.fia");
    window->peakTable.Refresh();
    const auto gone = tableCells();
    for (const char* name : {"A", "B"}) {
        ASSERT_TRUE(gone.contains(name)) << window->peakTable.shownText();
        EXPECT_EQ(gone.at(name), "the stored curve gone.curve.json cannot be used") << name;
    }
    const Shown goneShown = Look();
    EXPECT_NE(goneShown.figures.find("gone.curve.json: no such calibration curve"),
              std::string::npos)
        << goneShown.figures;
}

} // namespace
