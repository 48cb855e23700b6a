// The report dialog on the scripted dialog host, over a main window on the scripted window
// host: its fields and buttons, the settings it keeps or hands back, the table it shows and
// the page it prints.
#include <gtest/gtest.h>

#include "analysis/report_dialog.h"
#include "app/shell_fixture.h"
#include "fake_print_job.h"
#include "framework/command_ids.h"
#include "support/settings_arrange.h"

using analysis::ReportDialog;
namespace report = analysis::report;

namespace {

// One triangular injection peak at 20 s, 0.4 uA high and 16 s wide at its foot, sampled
// every second, on the default axes '0'/'100 s' and '-1'/'1 uA'. Linear between samples,
// so the trapezoids integrate it exactly: over 15..25 s it holds 2.75 uC, over 17..23 s
// (the first samples at or beyond a 5 s window) 1.95 uC.
class ReportDialogTest : public ShellTest<> {
protected:
    // Start has to run before the loop, which writes into the window's document. std::max cuts the
    // triangle off at its foot: at t = 10 the formula gives 0.4 * (1 - 10 / 8) = -0.1, stored as
    // 0, so no negative samples surround the peak.
    void SetUp() override {
        Start();
        for (int t = 0; t <= 60; ++t) {
            const double y = std::max(0.0, 0.4 * (1 - std::abs(t - 20) / 8.0));
            window->document.AddMeasuredPoint({Real6::of(t), Real6::of(y * 1e-6)});
        }
    }
    // Runs the dialog with the script; gives its result.
    int Run(const std::function<void(ScriptedDialog&)>& script) {
        // Each call builds a new dialog over the window's settings, so a second Run in one test
        // starts from what the first one handed back.
        ReportDialog dialog(window->host(), window->settings, window->document);
        return d.run(dialog, [&] { script(d); });
    }
    // Gives what follows the rule under the column heads. The result is empty both for a table
    // without peaks and for a text without that rule, such as an error message, so a test
    // expecting "" can't tell the two apart.
    std::string PeakLine() const {
        const std::string& table = d.texts.at(report::resultField);
        const std::string header = "---------\t---------\t---------\t---------\r\n";
        const auto at = table.find(header);
        return at == std::string::npos ? "" : table.substr(at + header.size());
    }
    // Outlives the dialog made in Run, which is why field texts and check marks can still be
    // examined after the run has ended.
    ScriptedDialog d;
};

// The script does nothing, so everything checked here comes from opening the dialog, without a
// press of Remake.
TEST_F(ReportDialogTest, OpensWithTheSettingsAndTheTableAlreadyMade) {
    Run([](ScriptedDialog&) {});
    EXPECT_EQ(d.texts.at(report::widthField), "10.0");
    EXPECT_EQ(d.texts.at(report::cutOffField), "10");
    EXPECT_TRUE(d.isChecked(report::maximumButton));
    EXPECT_FALSE(d.isChecked(report::calculatedButton));
    EXPECT_EQ(d.texts.at(report::resultField).substr(0, 20), "Peak\tTime\tHeight\tAre");
    EXPECT_EQ(PeakLine(), "1\t20.0\t0.400\t2.750\r\n");
}

// Half of 5 s puts the window's edges at 17.5 and 22.5 s, between samples, so each area walk runs
// on to the next one, 17 or 23 s. A side then holds (0.4 + 0.25) / 2 * 3 = 0.975 uC, both together
// 1.950.
TEST_F(ReportDialogTest, AWidthOf5AndRemakeRecomputeWithA5SecondWindowAndCloseKeepsIt) {
    const int result = Run([&](ScriptedDialog& d) {
        d.type(report::widthField, "5");
        EXPECT_EQ(PeakLine(), "1\t20.0\t0.400\t2.750\r\n"); // not before Remake
        d.press(report::remakeButton);
        EXPECT_EQ(PeakLine(), "1\t20.0\t0.400\t1.950\r\n");
        d.press(report::closeButton);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(window->settings.options().peakWidth.value(), 5);
}

// Remake is pressed before Escape on purpose: even values already used for a table must not be
// left in the settings.
TEST_F(ReportDialogTest, EscapeKeepsTheOldSettings) {
    const int result = Run([](ScriptedDialog& d) {
        d.type(report::widthField, "5");
        d.type(report::cutOffField, "20");
        d.click(report::calculatedButton);
        d.press(report::remakeButton);
        d.escape();
    });
    EXPECT_EQ(result, IDCANCEL);
    const OptionsRecord defaults = DefaultOptionsRecord();
    EXPECT_EQ(window->settings.options().peakWidth, defaults.peakWidth);
    EXPECT_EQ(window->settings.options().cutOffLevel, defaults.cutOffLevel);
    EXPECT_EQ(window->settings.options().peakHeightMethod.get(), defaults.peakHeightMethod.get());
}

// Only a positive number with nothing after it replaces the level; the last good one stays.
TEST_F(ReportDialogTest, TextsThatAreNotPositiveNumbersLeaveTheCutOffUnchanged) {
    for (const char* text : {"0", "-3", "2 s", "", "   ", "abc", "1e999", "5x"}) {
        Run([&](ScriptedDialog& d) {
            // Typing 25 first sets a good level that differs from the default 10. Finding 25
            // afterwards shows that the bad text was ignored, not that the field fell back to the
            // default.
            d.type(report::cutOffField, "25");
            d.type(report::cutOffField, text);
            d.press(report::closeButton);
        });
        EXPECT_EQ(window->settings.options().cutOffLevel.value(), 25) << "'" << text << "'";
        // Back to 10 for the next text; otherwise 25 would already be in the settings and the
        // check would pass without the dialog handing anything back.
        EditOptions(window->settings, [](OptionsRecord& o) { o.cutOffLevel = Real6::of(10); });
    }
}

TEST_F(ReportDialogTest, EveryNotificationOfAFieldReadsIt) {
    // Built here instead of through Run because the dialog's own cutOffLevel is read after the
    // run.
    ReportDialog dialog(window->host(), window->settings, window->document);
    d.run(dialog, [&] {
        d.texts[report::cutOffField] = " 50"; // changed without a Changed notification...
        dialog.command(d, report::cutOffField, Notification::Clicked); // ...read on focus loss
        d.press(report::remakeButton);
    });
    EXPECT_EQ(dialog.cutOffLevel().value(), 50);
    // Level 10 starts a peak at 12 % of the axis end, so 50 starts one at 60 %, or 0.6 uA. The
    // table is then the header alone and PeakLine finds nothing after it.
    EXPECT_EQ(PeakLine(), ""); // 60 % of 1 uA: the 0.4 uA peak no longer counts
}

TEST_F(ReportDialogTest, TheRadioButtonsChooseTheMethodAndCheckThemselvesOnlyThroughTheDialog) {
    Run([](ScriptedDialog& d) {
        d.click(report::calculatedButton);
        EXPECT_TRUE(d.isChecked(report::calculatedButton));
        EXPECT_FALSE(d.isChecked(report::maximumButton));
        d.press(report::remakeButton);
        d.press(report::closeButton);
    });
    EXPECT_EQ(window->settings.options().peakHeightMethod.get(), 981);
    // The second dialog knows the method from the settings alone, so its check mark proves that
    // 981 is read back as well as stored.
    Run([](ScriptedDialog& d) {
        EXPECT_TRUE(d.isChecked(report::calculatedButton));
        d.click(report::maximumButton);
        EXPECT_TRUE(d.isChecked(report::maximumButton));
        EXPECT_FALSE(d.isChecked(report::calculatedButton));
        d.press(report::closeButton);
    });
    EXPECT_EQ(window->settings.options().peakHeightMethod.get(), 980);
}

// Closing without touching the buttons still replaces the stored 0 by 980.
TEST_F(ReportDialogTest, AStoredMethodOfNeitherNumberIsTheMaximumValueThroughout) {
    EditOptions(window->settings, [](OptionsRecord& o) { o.peakHeightMethod.set(0); });
    Run([](ScriptedDialog& d) {
        EXPECT_TRUE(d.isChecked(report::maximumButton));
        EXPECT_FALSE(d.isChecked(report::calculatedButton));
        d.press(report::closeButton);
    });
    EXPECT_EQ(window->settings.options().peakHeightMethod.get(), 980);
}

TEST_F(ReportDialogTest, WithoutDataTheTableSaysSo) {
    window->document.Clear();
    Run([](ScriptedDialog&) {});
    EXPECT_EQ(d.texts.at(report::resultField), "No data for analysis");
}

TEST_F(ReportDialogTest, TheWaitCursorIsShownWhileTheTableIsMadeAndTakenAwayAfter) {
    Run([&](ScriptedDialog& d) {
        // Opening has already made one table, which counts two changes, cursor on and cursor off;
        // Remake adds two more.
        EXPECT_EQ(host.waitCursorChanges, 2);
        d.press(report::remakeButton);
    });
    EXPECT_EQ(host.waitCursorChanges, 4);
    EXPECT_FALSE(host.waitCursor);
}

TEST_F(ReportDialogTest, HelpOpensTheHelpAtTheReportsPage) {
    Run([](ScriptedDialog& d) { d.press(report::helpButton); });
    EXPECT_EQ(d.commonDialogs.helpShown, std::vector<std::string>{"report.html"});
    EXPECT_FALSE(d.ended());
}

TEST_F(ReportDialogTest, PrintPrintsTheResultFieldAsTheOperatorEditedIt) {
    // Declared outside the answer because the job keeps a reference to it and the record is read
    // after the job is gone.
    JobRecord record;
    host.common.printAnswer = [&](PrintRequest&) {
        return std::make_unique<FakePrintJob>(JobScript{}, record);
    };
    EditDescription(window->settings, [](ParameterRecord& p) { p.descriptionLines[0].set("R&D"); });
    Run([](ScriptedDialog& d) {
        d.type(report::resultField, "edited\tby hand");
        d.press(report::printButton);
    });
    // The text fits one page: a second would have added "newPage", a cancelled job "abort".
    EXPECT_EQ(record.calls, (std::vector<std::string>{"start FIA report", "end"}));
    EXPECT_EQ(host.modelessOpened, std::vector<std::string>{"PIABORT"});
    const auto drawn = [&](const std::string& text) {
        return std::any_of(record.drawn.begin(), record.drawn.end(), [&](const std::string& s) {
            return s.rfind("textOut", 0) == 0 && s.find(text) != std::string::npos;
        });
    };
    EXPECT_TRUE(drawn(" Velmora"));
    EXPECT_TRUE(drawn(" Date & time:  "));
    // The tab parts the typed line into two cells, so its halves are looked for separately.
    EXPECT_TRUE(drawn(" edited"));
    EXPECT_TRUE(drawn(" by hand"));
    EXPECT_TRUE(drawn(" Method of peak height analysis: maximum value"));
    // 2.750 is the area in the computed table; its absence shows that the edited field is printed
    // and not a fresh table.
    EXPECT_FALSE(drawn(" 2.750"));
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(ReportDialogTest, APrinterFailureIsReportedAndTheDialogStaysOpen) {
    JobRecord record;
    host.common.printAnswer = [&](PrintRequest&) {
        JobScript script;
        // startDocument then returns false and the job's failure() gives this value, from which
        // the message text follows.
        script.startFails = PrintFailure::NoDiskSpace;
        return std::make_unique<FakePrintJob>(script, record);
    };
    Run([](ScriptedDialog& d) { d.press(report::printButton); });
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "No disk space for spooling");
    EXPECT_FALSE(d.ended());
}

TEST_F(ReportDialogTest, TheCaptionIsTheWindowsOwn) {
    EXPECT_EQ(analysis::ReportCaption(window->document), "Velmora");
    window->document.Rename("RUN1.FIA");
    window->document.MarkSaved();
    EXPECT_EQ(analysis::ReportCaption(window->document), "Velmora - [RUN1.FIA]");
}

TEST_F(ReportDialogTest, TheReportCommandRunsTheDialogAndClosingHandsBackTheSettings) {
    // The script must be in place before the dispatch, which runs the dialog to its end before
    // returning.
    host.dialogScripts["REPORT"] = [](ScriptedDialog& d) {
        d.type(report::widthField, "7.5");
        d.press(report::closeButton);
    };
    window->dispatch(Event::command(cmd::Report));
    ASSERT_EQ(host.dialogs.size(), 1u);
    EXPECT_EQ(host.dialogs[0].templateName, "REPORT");
    EXPECT_EQ(host.dialogs[0].result, IDOK);
    EXPECT_EQ(window->settings.options().peakWidth.value(), 7.5);
}

} // namespace
