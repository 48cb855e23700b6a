// The Quantification window on a run with its injections file: each row its own injection's
// peak (one injection that gave none empties only its row), the file kept beside the data
// when they are saved under another name, and a bad file reported with time order used.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/file_io.h"
#include "framework/command_ids.h"
#include "injection_sequence.h"
#include "main_window_folder.h"
#include "quantification/quantification_dialog.h"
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

} // namespace
