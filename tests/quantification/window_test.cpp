// The Quantification window and the sample list dialog, driven as the operator drives them
// on the scripted window host, with the main window that opens them: the menu item, the
// tables, exclusions, the clipboard, the results file, and the sample list kept beside the
// data file.
#include <QProcess>
#include <cstdlib>
#include <gtest/gtest.h>

#include <filesystem>

#include "core/file_io.h"
#include "framework/command_ids.h"
#include "framework/qt/qt_program_settings.h"
#include "injection_run.h"
#include "main_window_folder.h"
#include "quantification/quantification_dialog.h"
#include "quantification/quantification_text.h"
#include "quantification/sample_list_dialog.h"
#include "support/settings_arrange.h"
#include "support/temp_dir.h"
#include "velmora_tool_run.h"

namespace {

using namespace quantification;
using Rows = DialogHost::TableRows;

struct PasteCase {
    const char* name;
    std::string clipboard;
    Rows rows;
};

class Pasting : public testing::TestWithParam<PasteCase> {};

TEST_P(Pasting, RowsOfNameTypeAndConcentration) {
    EXPECT_EQ(PastedRows(GetParam().clipboard), GetParam().rows);
}

INSTANTIATE_TEST_SUITE_P(
    SampleListDialog, Pasting,
    testing::Values(PasteCase{"TabsInTheirOrder",
                              "S1\tstandard\t1\r\nA\tsample\t\r\n",
                              {{"S1", "standard", "1", ""}, {"A", "sample", "", ""}}},
                    // A header names the columns; others are dropped; a last line end or an empty
                    // line brings no row.
                    PasteCase{"TabsWithAHeader",
                              "Concentration\tComment\tName\tType\n2.5\tfresh\tStd\tstandard\n\n",
                              {{"Std", "standard", "2.5", ""}}},
                    PasteCase{"CommasQuoted",
                              "\"Tap, kitchen\",sample,\nS,standard,4\n",
                              {{"Tap, kitchen", "sample", "", ""}, {"S", "standard", "4", ""}}},
                    PasteCase{"NameAlone",
                              "River A\nRiver B",
                              {{"River A", "", "", ""}, {"River B", "", "", ""}}},
                    PasteCase{"Nothing", "\r\n", {}}),
    [](const auto& info) { return std::string(info.param.name); });

SampleList ThreeRows() {
    SampleList list;
    list.unit = "mg/L";
    list.rows = {{"S1", SampleType::standard, 1.0, false},
                 {"S2", SampleType::standard, 2.0, false},
                 {"A", SampleType::sample, std::nullopt, false}};
    return list;
}

TEST(SampleListDialog, AddRemoveMoveAndPasteThenOk) {
    SampleListDialog dialog(ThreeRows());
    ScriptedDialog d;
    const int result = d.run(dialog, [&] {
        EXPECT_EQ(d.tables[samplelist::table], (Rows{{"S1", "standard", "1", ""},
                                                     {"S2", "standard", "2", ""},
                                                     {"A", "sample", "", ""}}));
        EXPECT_EQ(d.text(samplelist::unitField), "mg/L");
        // A new row after S2 takes its type.
        d.selectRow(samplelist::table, 1);
        d.press(samplelist::addButton);
        EXPECT_EQ(d.tables[samplelist::table][2],
                  (std::vector<std::string>{"", "standard", "", ""}));
        EXPECT_EQ(d.tableCurrentRow(samplelist::table), 2);
        d.editCell(samplelist::table, 2, 0, "S4");
        d.editCell(samplelist::table, 2, 2, "4");
        // A moves up above S4, then S1 goes.
        d.selectRow(samplelist::table, 3);
        d.press(samplelist::upButton);
        EXPECT_EQ(d.tables[samplelist::table][2][0], "A");
        d.press(samplelist::upButton);
        d.press(samplelist::downButton);
        EXPECT_EQ(d.tableCurrentRow(samplelist::table), 2);
        d.selectRow(samplelist::table, 0);
        d.press(samplelist::removeButton);
        // Two samples pasted at the end, the last row current.
        d.selectRow(samplelist::table, -1);
        d.clipboard = "B\tsample\t\nC\tsample\t\n";
        d.press(samplelist::pasteButton);
        d.type(samplelist::unitField, " \xB5g/L ");
        d.press(IDOK);
    });
    EXPECT_EQ(result, IDOK);
    SampleList expected;
    expected.unit = "\xC2\xB5g/L"; // the Latin-1 field's micro sign, as UTF-8 in the list
    expected.rows = {{"S2", SampleType::standard, 2.0, false},
                     {"A", SampleType::sample, std::nullopt, false},
                     {"S4", SampleType::standard, 4.0, false},
                     {"B", SampleType::sample, std::nullopt, false},
                     {"C", SampleType::sample, std::nullopt, false}};
    EXPECT_EQ(dialog.list(), expected);
}

TEST(SampleListDialog, ABadRowKeepsTheDialogOpenAndTheListAsItWas) {
    SampleListDialog dialog(ThreeRows());
    ScriptedDialog d;
    const int result = d.run(dialog, [&] {
        d.editCell(samplelist::table, 1, 2, "2,5");
        d.press(IDOK);
        EXPECT_FALSE(d.ended());
        ASSERT_EQ(d.messages.size(), 1u);
        EXPECT_EQ(d.messages[0].text,
                  "Row 2: '2,5' is not a number (a point as decimal separator) for the "
                  "concentration.");
        EXPECT_EQ(d.tableCurrentRow(samplelist::table), 1);
        d.editCell(samplelist::table, 1, 3, "maybe");
        d.editCell(samplelist::table, 1, 2, "2.5");
        d.press(IDOK);
        EXPECT_EQ(d.messages.back().text,
                  "Row 2: 'maybe' in the column Excluded is neither yes nor empty.");
        // A row that gives a standard's name to a sample: replicates of one solution cannot
        // be both.
        d.editCell(samplelist::table, 1, 3, "");
        d.editCell(samplelist::table, 2, 0, "S1");
        d.press(IDOK);
        EXPECT_FALSE(d.ended());
        EXPECT_EQ(d.messages.back().text,
                  "Row 3: 'S1' is a sample here but a standard of 1 on row 1; rows of one name "
                  "are replicates of one solution.");
        EXPECT_EQ(d.tableCurrentRow(samplelist::table), 2);
        // Nothing pasted from an empty clipboard.
        d.press(samplelist::pasteButton);
        EXPECT_EQ(d.messages.back().text, "The clipboard holds no rows to paste.");
        d.escape();
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(dialog.list(), ThreeRows());
}

// The main window on the scripted host, in a folder of its own with a run of four standards
// and two samples saved as run1.fia.
class QuantificationWindow : public fixture::MainWindowFolder {
protected:
    void SetUp() override {
        MainWindowFolder::SetUp();
        dir.write("run1.fia", fixture::InjectionRunFile(fixture::FourStandardsTwoSamples()));
    }
};

TEST_F(QuantificationWindow, AfterTheWorkMenusOwnItems) {
    for (const MenuPopup& popup : host.menu().popups()) {
        if (popup.text != "&Work")
            continue;
        ASSERT_GE(popup.items.size(), 5u);
        // History comes after it, with a separator of its own (app/history_wiring.cpp).
        const auto n = popup.items.size() - 2;
        EXPECT_EQ(popup.items[n - 3].command, cmd::Sequence); // the last item of the menu resource
        EXPECT_TRUE(popup.items[n - 2].separator);
        EXPECT_EQ(popup.items[n - 1].command, cmd::Quantification);
        EXPECT_EQ(popup.items[n - 1].text, "&Quantification");
        EXPECT_TRUE(popup.items[n].separator);
        EXPECT_EQ(popup.items[n + 1].command, cmd::History);
        EXPECT_EQ(popup.items[n + 1].text, "&History");
    }
}

TEST_F(QuantificationWindow, OpensWithTheRunAndItsSampleList) {
    ASSERT_FALSE(
        SaveSampleList(dir.file("run1.samples.csv"), fixture::FourStandardsTwoSamplesList()));
    Open("run1.fia");
    EXPECT_EQ(window->quantification.sampleList, fixture::FourStandardsTwoSamplesList());
    host.dialogScripts["QUANTIFICATION"] = [&](ScriptedDialog& d) {
        EXPECT_EQ(d.text(window::assignmentText), "6 peaks, 6 rows.");
        const Rows& injections = d.tables[window::injectionTable];
        ASSERT_EQ(injections.size(), 6u);
        EXPECT_EQ(injections[4][4], "A");
        EXPECT_EQ(injections[4][7], "3.000");
        EXPECT_EQ(d.headings[window::injectionTable][2], "Height [uA]");
        EXPECT_EQ(d.headings[window::injectionTable][7], "Found [umol/L]");
        // The time column as the report's table shows it.
        EXPECT_EQ(injections[0][1], "5.8");
        const Rows& results = d.tables[window::resultTable];
        ASSERT_EQ(results.size(), 6u);
        EXPECT_EQ(results[5][0], "B");
        // Found +- the half-width of its 95 % interval (the synthetic peaks lie almost exactly
        // on a line, so the interval is narrow).
        EXPECT_EQ(results[5][6].substr(0, 9), "5.000 +- ") << results[5][6];

        // The second standard was a bad injection: its peak and its row go.
        d.selectRow(window::injectionTable, 1);
        d.press(window::excludePeakButton);
        EXPECT_EQ(d.tables[window::injectionTable][1][9], "excluded");
        // Every later row took its neighbour's peak: said, and A's result flagged until the
        // operator confirms (the confirmation is only offered for an uncertain assignment).
        EXPECT_EQ(d.text(window::assignmentText),
                  "6 peaks, 6 rows. Rows without a peak: 6. Rows that took another peak: 2, 3, "
                  "4, 5. UNCERTAIN: check it, then tick Assignment confirmed.");
        EXPECT_TRUE(d.enabled[window::confirmCheck]);
        EXPECT_NE(d.tables[window::resultTable][4][9].find("assignment uncertain"),
                  std::string::npos);
        EXPECT_NE(d.text(window::figuresText).find("WARNING: The exclusions gave these rows"),
                  std::string::npos);
        d.checked[window::confirmCheck] = true;
        d.click(window::confirmCheck);
        EXPECT_EQ(d.tables[window::resultTable][4][9].find("assignment uncertain"),
                  std::string::npos);
        d.press(window::excludeRowButton); // the current line is now the peak alone
        d.selectRow(window::injectionTable, 2);
        EXPECT_EQ(d.tables[window::injectionTable][2][4], "S4");
        d.press(window::excludeRowButton);
        EXPECT_FALSE(window->quantification.quantifySettings.assignmentConfirmed);
        EXPECT_EQ(d.text(window::assignmentText), "6 peaks, 6 rows.");
        EXPECT_EQ(window->quantification.sampleList.rows[1].excluded, true);

        // The quadratic over three standards, by area above the baseline, weighted by 1/x^2.
        d.select(window::modelList, 2);
        d.select(window::weightingList, 2);
        d.select(window::responseList, 1);
        d.click(window::baselineCheck); // the double checks nothing by itself
        d.checked[window::baselineCheck] = true;
        d.click(window::baselineCheck);
        const std::string figures = d.text(window::figuresText);
        EXPECT_EQ(figures.substr(0, figures.find("\r\n")),
                  "Response: peak area above a straight baseline [uC]; model: Quadratic; "
                  "weighting: 1/x^2; 3 standards");
        EXPECT_NE(figures.find("model quadratic, weighting 1/x2;"), std::string::npos);
        // LOD from blanks, on a list without any: the curve's convention, and a warning.
        d.select(window::lodList, 1);
        EXPECT_NE(d.text(window::figuresText).find("WARNING: LOD and LOQ are from s(y/x)"),
                  std::string::npos);
        EXPECT_NE(d.text(window::figuresText).find("(3.3 and 10 s(y/x) / slope)"),
                  std::string::npos);
        EXPECT_EQ(window->quantification.quantifySettings.lodMethod,
                  quantification::LodMethod::blanks);

        d.press(window::copyButton);
        EXPECT_NE(d.clipboard.find("Name\tType\tn\tResponse [uC]"), std::string::npos)
            << d.clipboard;
        d.commonDialogs.fileAnswers.push_back(
            FileDialogResult{dir.file("out.csv"), dir.path(), "out.csv", 1});
        d.press(window::saveButton);
        EXPECT_EQ(d.commonDialogs.fileRequests.back().fileName, "run1.results.csv");
        d.press(window::closeButton);
    };
    ASSERT_TRUE(host.chooseMenu(cmd::Quantification));
    ASSERT_EQ(host.dialogs.size(), 1u);
    EXPECT_EQ(window->quantification.quantifySettings.model, Model::quadratic);
    EXPECT_EQ(window->quantification.quantifySettings.weighting,
              quantification::Weighting::inverseX2);
    EXPECT_EQ(window->quantification.quantifySettings.excludedPeaks, (std::set<std::size_t>{1}));
    // Opened again on the same run, the window keeps the exclusion; on another run it goes.
    host.dialogScripts["QUANTIFICATION"] = [&](ScriptedDialog& d) { d.press(window::closeButton); };
    ASSERT_TRUE(host.chooseMenu(cmd::Quantification));
    EXPECT_EQ(window->quantification.quantifySettings.excludedPeaks.size(), 1u);
    window->document.Clear();
    ASSERT_TRUE(host.chooseMenu(cmd::Quantification));
    EXPECT_TRUE(window->quantification.quantifySettings.excludedPeaks.empty());
    // The results file is the results CSV of what the window showed (by area: coulombs).
    const std::string results = Read("out.csv");
    EXPECT_EQ(results.substr(0, results.find(",detection,")),
              "peak,time [s],height [A],area [C],response [C],name,type,concentration [umol/L],"
              "found [umol/L],residual [%],excluded,flag,n,response mean [C],response sd [C],"
              "response rsd [%],found mean [umol/L],found sd [umol/L],found rsd [%],"
              "sx0 [umol/L],ci95 low [umol/L],ci95 high [umol/L]");
    // and the settings it was computed with on every row: by area, quadratic, peak 2 out.
    EXPECT_NE(results.find(",area,yes,quadratic,1/x2,blanks,2,no,"), std::string::npos) << results;
    EXPECT_NE(results.find(",S4,standard,4,,,yes,excluded,"), std::string::npos) << results;
    // The excluded row went into the sidecar at once.
    EXPECT_NE(Read("run1.samples.csv").find("\r\nS4,standard,4,,yes\r\n"), std::string::npos);
}

TEST_F(QuantificationWindow, TheSampleListIsSavedWithTheDataAndEditedFromTheWindow) {
    Open("run1.fia");
    EXPECT_TRUE(window->quantification.sampleList.rows.empty()) << "no sidecar, no list";
    host.dialogScripts["SAMPLE_LIST"] = [&](ScriptedDialog& d) {
        d.clipboard = "name\ttype\tconcentration\nS2\tstandard\t2\nS4\tstandard\t4\n";
        d.press(samplelist::pasteButton);
        d.type(samplelist::unitField, "umol/L");
        d.press(IDOK);
    };
    host.dialogScripts["QUANTIFICATION"] = [&](ScriptedDialog& d) {
        EXPECT_EQ(d.text(window::assignmentText),
                  "6 peaks and no sample list: make one with Sample list.");
        d.press(window::samplesButton);
        EXPECT_EQ(d.text(window::assignmentText),
                  "6 peaks, 2 rows. Peaks without a row: 3, 4, 5, 6. UNCERTAIN: check it, then "
                  "tick Assignment confirmed.");
        d.press(window::closeButton);
    };
    ASSERT_TRUE(host.chooseMenu(cmd::Quantification));
    // The data have a name: the new list is beside them already.
    EXPECT_EQ(Read("run1.samples.csv"),
              "name,type,concentration,unit\r\nS2,standard,2,umol/L\r\nS4,standard,4,\r\n");

    // Saved under a new name, the list goes with the data.
    host.common.fileAnswers.push_back(
        FileDialogResult{dir.file("run2.fia"), dir.path(), "run2.fia", 1});
    ASSERT_TRUE(host.chooseMenu(cmd::SaveAs));
    EXPECT_EQ(Read("run2.samples.csv"), Read("run1.samples.csv"));
}

TEST_F(QuantificationWindow, AListEmptiedByTheOperatorDoesNotComeBackWithTheData) {
    ASSERT_FALSE(
        SaveSampleList(dir.file("run1.samples.csv"), fixture::FourStandardsTwoSamplesList()));
    Open("run1.fia");
    ASSERT_EQ(window->quantification.sampleList.rows.size(), 6u);
    host.dialogScripts["SAMPLE_LIST"] = [&](ScriptedDialog& d) {
        while (!d.tables[samplelist::table].empty()) {
            d.selectRow(samplelist::table, 0);
            d.press(samplelist::removeButton);
        }
        d.press(IDOK);
    };
    host.dialogScripts["QUANTIFICATION"] = [&](ScriptedDialog& d) {
        d.press(window::samplesButton);
        d.press(window::closeButton);
    };
    ASSERT_TRUE(host.chooseMenu(cmd::Quantification));
    EXPECT_TRUE(window->quantification.sampleList.rows.empty());
    EXPECT_FALSE(std::filesystem::exists(dir.file("run1.samples.csv")));
    ASSERT_TRUE(host.chooseMenu(cmd::Save));
    Open("run1.fia");
    EXPECT_TRUE(window->quantification.sampleList.rows.empty()) << "the old list came back";
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(QuantificationWindow, ABadSampleListIsReportedAndTheDataStillOpen) {
    dir.write("run1.samples.csv", {'n', 'a', 'm', 'e', '\n'});
    window->quantification.sampleList =
        fixture::FourStandardsTwoSamplesList(); // from an earlier run
    Open("run1.fia");
    EXPECT_GT(window->document.points().pointCount(), 0u);
    EXPECT_TRUE(window->quantification.sampleList.rows.empty());
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(
        host.messages[0].text,
        "run1.samples.csv: the header has no column type (it must name the columns "
        "name,type,concentration,unit; read with the comma as separator it names 'name'). The "
        "data are loaded without a sample list.");
    // Saving the data leaves the unusable file alone: there is no list to write.
    ASSERT_TRUE(host.chooseMenu(cmd::Save));
    EXPECT_EQ(Read("run1.samples.csv"), "name\n");
}

TEST_F(QuantificationWindow, WithoutDataItSaysSo) {
    host.dialogScripts["QUANTIFICATION"] = [&](ScriptedDialog& d) {
        EXPECT_EQ(d.text(window::assignmentText), "No peaks: No data for analysis.");
        EXPECT_TRUE(d.tables[window::injectionTable].empty());
        d.press(window::closeButton);
    };
    ASSERT_TRUE(host.chooseMenu(cmd::Quantification));
    EXPECT_EQ(host.dialogs.size(), 1u);
}

} // namespace

// The results come back from the files alone: the run quantified with settings of its own,
// the results saved; the program started again with other working options, the run opened,
// and its results saved again give the same bytes, as velmora-tool quantify gives them.
TEST_F(QuantificationWindow, OpenGivesTheResultsSavedWithTheRun) {
    ASSERT_FALSE(
        SaveSampleList(dir.file("run1.samples.csv"), fixture::FourStandardsTwoSamplesList()));
    EditOptions(window->settings, [](OptionsRecord& o) { o.cutOffLevel = Real6::of(4); });
    Open("run1.fia");
    host.dialogScripts["QUANTIFICATION"] = [&](ScriptedDialog& d) {
        d.select(window::detectionList, 1); // as the report, at this cut-off of 4 %
        d.select(window::modelList, 2);
        d.select(window::responseList, 1);
        d.selectRow(window::injectionTable, 1);
        d.press(window::excludePeakButton); // S4's peak excluded alone: the rows after move
        d.checked[window::confirmCheck] = true;
        d.click(window::confirmCheck);
        d.commonDialogs.fileAnswers.push_back(
            FileDialogResult{dir.file("first.csv"), dir.path(), "first.csv", 1});
        d.press(window::saveButton);
        d.press(window::closeButton);
    };
    ASSERT_TRUE(host.chooseMenu(cmd::Quantification));
    const std::string first = Read("first.csv");
    ASSERT_NE(first.find(",excluded,"), std::string::npos) << first;
    const std::string sidecar = Read("run1.quantification.json");
    EXPECT_NE(sidecar.find("\"excluded_peaks\": [\n    2\n  ]"), std::string::npos) << sidecar;
    EXPECT_NE(sidecar.find("\"cut_off\": 4.0"), std::string::npos) << sidecar;

    // Started again, with the default cut-off of 10 % and another peak width.
    ScriptedWindowHost again;
    RecordingInstruments otherInstruments;
    auto restarted = std::make_unique<MainWindow>(again, otherInstruments, dir.path());
    again.attach(restarted.get());
    restarted->SetupWindow();
    EditOptions(restarted->settings, [](OptionsRecord& o) { o.peakWidth = Real6::of(6); });
    again.common.fileAnswers.push_back(
        FileDialogResult{dir.file("run1.fia"), dir.path(), "run1.fia", 1});
    ASSERT_TRUE(again.chooseMenu(cmd::Open));
    again.dialogScripts["QUANTIFICATION"] = [&](ScriptedDialog& d) {
        d.commonDialogs.fileAnswers.push_back(
            FileDialogResult{dir.file("second.csv"), dir.path(), "second.csv", 1});
        d.press(window::saveButton);
        d.press(window::closeButton);
    };
    ASSERT_TRUE(again.chooseMenu(cmd::Quantification));
    EXPECT_EQ(Read("second.csv"), first);

    // velmora-tool reads the same sidecars by default.
    const fixture::ToolOutcome tool =
        fixture::RunVelmoraTool(dir.path(), {"quantify", "run1.fia", "--format", "csv"});
    EXPECT_EQ(tool.exitCode, 0) << tool.err.toStdString();
    EXPECT_EQ(tool.out.toStdString(), first);
}

// The acceptance criteria live in velmora.ini: written with their defaults when missing, a
// stricter one taken from there, a bad one reported and replaced by its default.
TEST_F(QuantificationWindow, AcceptanceCriteriaFromVelmoraIni) {
    {
        QtProgramSettings fresh(dir.path());
        window->setProgramSettings(&fresh);
    }
    EXPECT_NE(Read("velmora.ini").find("min_r2=0.995"), std::string::npos) << Read("velmora.ini");
    QtProgramSettings ini(dir.path());
    ASSERT_TRUE(ini.setValue("quantification/max_rsd_percent", "2"));
    ASSERT_TRUE(ini.setValue("quantification/min_r2", "nine"));
    window->setProgramSettings(&ini);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "velmora.ini: quantification/min_r2 = 'nine' is not a "
                                     "number above zero; the default 0.995 is used.");
    ASSERT_FALSE(
        SaveSampleList(dir.file("run1.samples.csv"), fixture::FourStandardsTwoSamplesList()));
    Open("run1.fia");
    EXPECT_EQ(window->quantification.quantifySettings.criteria.maxRsdPercent, 2);
    EXPECT_EQ(window->quantification.quantifySettings.criteria.minR2, 0.995);
}
