// The Quantification window on a run with its injections file: each row its own injection's
// peak (one injection that gave none empties only its row), the file kept beside the data
// when they are saved under another name, and a bad file reported with time order used. A row
// injected three times shows as the list with the row written three times.
#include <gtest/gtest.h>

#include <filesystem>

#include "analysis/live_peak_table.h"
#include "core/file_io.h"
#include "framework/command_ids.h"
#include "injection_sequence.h"
#include "main_window_folder.h"
#include "quantification/quantification_dialog.h"
#include "replicated_sequence.h"
#include "support/temp_dir.h"

namespace {

using namespace quantification;

class InjectionsWindow : public fixture::MainWindowFolder {
protected:
    void SetUp() override {
        MainWindowFolder::SetUp();
        // The second injection of A (row 6) gave no peak.
        sequence = fixture::StandardsAndTriplicates(5);
        dir.write("run1.fia", fixture::SequenceFile(sequence));
        ASSERT_FALSE(SaveSampleList(dir.file("run1.samples.csv"), sequence.list));
    }
    fixture::Sequence sequence;
};

TEST_F(InjectionsWindow, EachRowItsOwnInjectionsPeak) {
    ASSERT_FALSE(SaveInjections(dir.file("run1.injections.csv"), sequence.injections));
    Open("run1.fia");
    ASSERT_TRUE(window->quantification.injections);
    EXPECT_EQ(*window->quantification.injections, sequence.injections);
    bool shown = false;
    host.dialogScripts["QUANTIFICATION"] = [&](ScriptedDialog& d) {
        shown = true;
        EXPECT_EQ(d.text(window::assignmentText),
                  "9 peaks, 10 rows, each row its own injection's peak. Rows without a peak: 6.");
        const auto& lines = d.tables[window::injectionTable];
        ASSERT_EQ(lines.size(), 10u);
        EXPECT_EQ(lines[5][4], "A");
        EXPECT_EQ(lines[5][9], "no peak");
        EXPECT_EQ(lines[6][4], "A");
        EXPECT_EQ(lines[6][7].substr(0, 4), "3.00") << lines[6][7];
        EXPECT_EQ(lines[7][4], "B");
        EXPECT_EQ(lines[7][7].substr(0, 4), "5.00") << lines[7][7];
        EXPECT_FALSE(d.enabled[window::confirmCheck]);
        d.press(window::closeButton);
    };
    ASSERT_TRUE(host.chooseMenu(cmd::Quantification));
    EXPECT_TRUE(shown);

    // Saved under a new name, the injections go with the data.
    host.common.fileAnswers.push_back(
        FileDialogResult{dir.file("run2.fia"), dir.path(), "run2.fia", 1});
    ASSERT_TRUE(host.chooseMenu(cmd::SaveAs));
    EXPECT_EQ(Read("run2.injections.csv"), Read("run1.injections.csv"));
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(InjectionsWindow, ABadInjectionsFileIsReportedAndTimeOrderUsed) {
    dir.write("run1.injections.csv", {'r', 'o', 'w', ',', 'n', 'a', 'm', 'e', '\n'});
    Open("run1.fia");
    EXPECT_GT(window->document.points().pointCount(), 0u);
    EXPECT_FALSE(window->quantification.injections);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_NE(host.messages[0].text.find("run1.injections.csv: the first line is not the header "
                                         "'row,name,time [s]'. The peaks go to the rows in time "
                                         "order."),
              std::string::npos)
        << host.messages[0].text;
    host.dialogScripts["QUANTIFICATION"] = [&](ScriptedDialog& d) {
        EXPECT_EQ(d.text(window::assignmentText).rfind("9 peaks, 10 rows. ", 0), 0u)
            << d.text(window::assignmentText);
        d.press(window::closeButton);
    };
    ASSERT_TRUE(host.chooseMenu(cmd::Quantification));
    // The unusable file is left as it was.
    ASSERT_TRUE(host.chooseMenu(cmd::Save));
    EXPECT_EQ(Read("run1.injections.csv"), "row,name\n");
}

// The standards and samples each injected three times, the second of A giving no peak: the
// window's tables and the live peak table show what they show for the rows written out three
// times, one injection each; only the window's account of the assignment differs.
TEST_F(InjectionsWindow, ReplicateInjectionsShowAsTheRowsWrittenOut) {
    const fixture::Replicated s =
        fixture::ReplicatedSequence(fixture::ThreeStandardsTwoSamples(), 3, 10);
    struct Seen {
        std::string assignment;
        DialogHost::TableRows lines, results;
        std::vector<std::vector<std::string>> peakTable;
    };
    const auto look = [&](const std::string& name) {
        Open(name + ".fia");
        Seen seen;
        host.dialogScripts["QUANTIFICATION"] = [&](ScriptedDialog& d) {
            seen.assignment = d.text(window::assignmentText);
            seen.lines = d.tables[window::injectionTable];
            seen.results = d.tables[window::resultTable];
            d.press(window::closeButton);
        };
        EXPECT_TRUE(host.chooseMenu(cmd::Quantification));
        if (!window->peakTable.isOpen()) {
            EXPECT_TRUE(host.pressKey("T"));
        }
        window->peakTable.Refresh();
        seen.peakTable = analysis::CellsOfPeakTable(window->peakTable.shownText()).rows;
        return seen;
    };
    for (const bool written : {false, true}) {
        const std::string name = written ? "written" : "replicated";
        dir.write(name + ".fia", fixture::PointsFile(s.points));
        ASSERT_FALSE(SaveSampleList(dir.file(name + ".samples.csv"), written ? s.written : s.list));
        ASSERT_FALSE(SaveInjections(dir.file(name + ".injections.csv"),
                                    written ? s.writtenInjections : s.injections));
    }
    const Seen replicated = look("replicated"), written = look("written");
    EXPECT_EQ(replicated.assignment,
              "14 peaks, 5 rows injected 15 times, each injection its own window's peak, a "
              "reading of its row. Rows without a peak: 4.");
    EXPECT_EQ(written.assignment,
              "14 peaks, 15 rows, each row its own injection's peak. Rows without a peak: 11.");
    ASSERT_EQ(replicated.lines.size(), 15u);
    EXPECT_EQ(replicated.lines, written.lines);
    EXPECT_EQ(replicated.lines[10][4], "A");
    EXPECT_EQ(replicated.lines[10][9], noPeakFlag);
    ASSERT_EQ(replicated.results.size(), 5u);
    EXPECT_EQ(replicated.results, written.results);
    // A's figures: two readings, and the loss said.
    EXPECT_EQ(replicated.results[3][0], "A");
    EXPECT_EQ(replicated.results[3][2], "2");
    EXPECT_EQ(replicated.results[3][9], replicateWithoutPeakFlag);
    EXPECT_EQ(replicated.peakTable, written.peakTable);
    // Each of A's two peaks named A, B's three B.
    for (const auto& [name, peaks] : {std::pair{"A", 2}, std::pair{"B", 3}})
        EXPECT_EQ(std::count_if(replicated.peakTable.begin(), replicated.peakTable.end(),
                                [&](const auto& row) { return row.size() == 6 && row[4] == name; }),
                  peaks)
            << name;
}

} // namespace
