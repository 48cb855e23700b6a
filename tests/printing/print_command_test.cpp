// The Print command of the main window: the print dialog with its settings kept for the
// program's life, "  Printing" in the status strip and the wait cursor while the job runs,
// one page (the copies asked in the dialog are the print service's to make), and nothing at
// all after a cancelled dialog.
#include <gtest/gtest.h>

#include "app/shell_fixture.h" // tests/app: a main window on the scripted host
#include "framework/command_ids.h"
#include "print_fixture.h"

namespace {

class PrintCommand : public ShellTest<> {
protected:
    // The print dialog answers with a recording job, which sees the window while it runs.
    void AnswerWithJob(bool selection = false) {
        host.common.printAnswer = [this, selection](PrintRequest& request) {
            requestsSeen.push_back(request);
            request.selectionRange = selection;
            request.copies = 3;
            auto job = std::make_unique<RecordingPrintJob>(record);
            job->onStart = [this] {
                statusDuringJob = host.controlText(status::Activity);
                waitCursorDuringJob = host.waitCursor;
            };
            job->failAtEnd = failNext;
            return job;
        };
    }

    PrintRecord record;
    std::vector<PrintRequest> requestsSeen;
    std::string statusDuringJob = "(no job)";
    bool waitCursorDuringJob = false;
    bool failNext = false;
};

TEST_F(PrintCommand, PrintsOnePageWithPrintingInTheStatusStripAndTheWaitCursor) {
    Start();
    AnswerWithJob();
    host.setControlText(status::Activity, "");
    ASSERT_TRUE(host.chooseMenu(cmd::Print));
    EXPECT_EQ(statusDuringJob, "  Printing");
    EXPECT_TRUE(waitCursorDuringJob);
    EXPECT_EQ(host.controlText(status::Activity), "");
    EXPECT_FALSE(host.waitCursor);
    // One document named "Velmora" of one page.
    EXPECT_EQ(record.titles, std::vector<std::string>{"Velmora"});
    EXPECT_EQ(record.newPages, 0);
    EXPECT_EQ(record.ends, 1);
    // Frame, texts and curve; "File:" alone, since the data have no file name yet.
    EXPECT_EQ(Calls(record.log, "rectangle"),
              std::vector<std::string>{"rectangle 236 118 2126 2953"});
    EXPECT_EQ(Calls(record.log, "textOut")[1], "textOut 299 426 File:");
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(PrintCommand, ToolButtonAndF5PrintToo) {
    Start();
    AnswerWithJob();
    host.clickButton(cmd::Print);
    EXPECT_TRUE(host.pressKey("F5"));
    EXPECT_EQ(requestsSeen.size(), 2u);
}

TEST_F(PrintCommand, CancelledDialogPrintsNothingAndChangesNothing) {
    Start();
    host.common.printAnswer = [this](PrintRequest& r) {
        requestsSeen.push_back(r);
        return nullptr;
    };
    host.setControlText(status::Activity, "");
    const int cursorChanges = host.waitCursorChanges;
    ASSERT_TRUE(host.chooseMenu(cmd::Print));
    EXPECT_EQ(requestsSeen.size(), 1u);
    EXPECT_EQ(host.waitCursorChanges, cursorChanges);
    EXPECT_EQ(host.controlText(status::Activity), "");
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(PrintCommand, DialogSettingsStayFromOnePrintToTheNext) {
    Start();
    AnswerWithJob(true);
    ASSERT_TRUE(host.chooseMenu(cmd::Print));
    ASSERT_TRUE(host.chooseMenu(cmd::Print));
    ASSERT_EQ(requestsSeen.size(), 2u);
    // The selection range is offered; the second dialog opens as the first was left.
    EXPECT_TRUE(requestsSeen[0].allowSelection);
    EXPECT_FALSE(requestsSeen[0].selectionRange);
    EXPECT_TRUE(requestsSeen[1].selectionRange);
    EXPECT_EQ(requestsSeen[1].copies, 3);
    // Three copies asked stay asked for the next dialog, which hands them to the print
    // service; the page is drawn once, and the selection range meant the curve alone.
    EXPECT_TRUE(Calls(record.log, "rectangle").empty());
    EXPECT_TRUE(Calls(record.log, "textOut").empty());
}

TEST_F(PrintCommand, StatusFieldGetsBackWhatItShowed) {
    Start();
    AnswerWithJob();
    host.setControlText(status::Activity, "Measuring");
    ASSERT_TRUE(host.chooseMenu(cmd::Print));
    EXPECT_EQ(statusDuringJob, "  Printing");
    EXPECT_EQ(host.controlText(status::Activity), "Measuring");
}

TEST_F(PrintCommand, FailedJobIsReported) {
    Start();
    failNext = true;
    AnswerWithJob();
    ASSERT_TRUE(host.chooseMenu(cmd::Print));
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "Cannot write the file graph.pdf.");
    EXPECT_EQ(host.messages[0].caption, "Velmora");
    EXPECT_EQ(host.messages[0].icon, MessageIcon::Stop);
    EXPECT_FALSE(host.waitCursor);
}

TEST_F(PrintCommand, PrintsTheRunsPointsWithTheWorkingShift) {
    Start();
    AnswerWithJob(true);
    window->document.AddMeasuredPoint({Real6::of(10), Real6()});
    window->document.AddMeasuredPoint({Real6::of(20), Real6()});
    window->settings.SetCurrentShift(Real6::of(0.05e-6));
    ASSERT_TRUE(host.chooseMenu(cmd::Print));
    EXPECT_EQ(record.log,
              (std::vector<std::string>{"setPen 0 1 0,0,0", "setClip 236 1535 2126 2953",
                                        "moveTo 425 2209", "lineTo 614 2209", "clearClip"}));
}

} // namespace

namespace {

TEST_F(PrintCommand, ThePrintDialogProposesAPdfNamedAfterTheDataFile) {
    Start();
    AnswerWithJob();
    ASSERT_TRUE(host.chooseMenu(cmd::Print));
    window->document.Rename("first.fia");
    window->document.MarkSaved();
    ASSERT_TRUE(host.chooseMenu(cmd::Print));
    ASSERT_EQ(requestsSeen.size(), 2u);
    EXPECT_EQ(requestsSeen[0].proposedFileName, "velmora.pdf"); // no file name yet
    EXPECT_EQ(requestsSeen[1].proposedFileName, "first.pdf");
}

TEST(ProposedPdfName, TakesTheDataFilesNameWithoutItsLastExtension) {
    const struct {
        bool noFileName;
        const char* documentName;
        const char* proposed;
    } cases[] = {
        {false, "first.fia", "first.pdf"}, {false, "first", "first.pdf"},
        {false, "run.2.fia", "run.2.pdf"}, {false, "FIRST.FIA", "FIRST.pdf"},
        {false, ".fia", ".fia.pdf"},       {true, "first.fia", "velmora.pdf"},
        {false, "", "velmora.pdf"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(printing::ProposedPdfName(c.noFileName, c.documentName), c.proposed)
            << c.documentName;
}

} // namespace
