// What the report printer says of the print service beyond the spooler's messages: a
// stopped or rejecting printer before the job, the service's account of a lost job after it,
// and why there was no printer when the report went into a PDF file.
#include <gtest/gtest.h>

#include "analysis/report/fake_print_job.h"
#include "printing/report_printer.h"

using namespace printing;

namespace {

TEST(PrinterStateWarning, ReadyPrintersAreNotMentionedTheOthersAreAskedAbout) {
    struct Case {
        PrinterState state;
        const char* text;
    };
    const Case cases[] = {
        {{false, true, ""}, ""},
        {{false, true, "warming up"}, ""}, // a message alone does not stop a job
        {{true, true, ""},
         "The printer Lab is stopped; the job waits in its queue until the printer is started "
         "again.\n\nPrint anyway?"},
        {{true, true, "out of toner"},
         "The printer Lab is stopped (out of toner); the job waits in its queue until the "
         "printer is started again.\n\nPrint anyway?"},
        {{false, false, ""},
         "The printer Lab does not accept jobs; it will refuse this one.\n\nPrint anyway?"},
        // Refusing says more than stopped: the job would not even wait.
        {{true, false, "paper jam"},
         "The printer Lab does not accept jobs (paper jam); it will refuse this one.\n\nPrint "
         "anyway?"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PrinterStateWarning("Lab", c.state), c.text) << c.state.message;
}

void RunJob(FakePrinterHost& host) {
    ReportPrinter printer(host);
    printer.StartJob("FIA report");
    if (DrawContext* dc = printer.printDC())
        dc->textOut(0, 0, "page");
    printer.EndPage();
    printer.EndJob();
}

TEST(ReportPrinterState, AStoppedPrinterIsAskedAboutAndNoKeepsTheReportBack) {
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        FakePrinterHost host;
        JobScript stopped;
        stopped.printerState.stopped = true;
        host.jobs = {stopped};
        host.answerYes = yes;
        RunJob(host);
        ASSERT_EQ(host.questions.size(), 1u);
        EXPECT_NE(host.questions[0].find("The printer Office Laser is stopped"), std::string::npos);
        // No: no document, no cancel dialog, and no message after the operator's own answer.
        const std::vector<std::string> calls =
            yes ? std::vector<std::string>{"start FIA report", "end"} : std::vector<std::string>{};
        EXPECT_EQ(host.records[0].calls, calls);
        EXPECT_EQ(host.modelessShown, yes ? 1 : 0);
        EXPECT_TRUE(host.messages.empty());
    }
}

TEST(ReportPrinterState, AReadyPrinterIsNotAskedAbout) {
    FakePrinterHost host;
    host.jobs = {JobScript{}};
    RunJob(host);
    EXPECT_TRUE(host.questions.empty());
}

TEST(ReportPrinterState, TheServicesAccountFollowsTheSpoolersMessage) {
    FakePrinterHost host;
    JobScript refused;
    refused.endFails = PrintFailure::General;
    refused.serviceReport = "The printer Office Laser refused the job: not accepting jobs.";
    host.jobs = {refused};
    RunJob(host);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text,
              "General Printer Error\n\nThe printer Office Laser refused the job: not "
              "accepting jobs.");
    EXPECT_EQ(host.messages[0].caption, "Error");
}

TEST(ReportPrinterState, TheFallbackPdfIsAnnouncedWithWhyThereWasNoPrinter) {
    // A print service that does not answer is the spooler's failure, said as an error; the
    // file is then its detail.
    struct Case {
        const char* why;
        const char* said;
        const char* caption;
    };
    const Case cases[] = {
        {"", "There is no printer", "Report printing"},
        {"No default printer is set", "No default printer is set", "Report printing"},
        {"The print service does not answer",
         "General Printer Error\n\nThe print service does not answer", "Error"},
    };
    for (const auto& [why, said, caption] : cases) {
        FakePrinterHost host;
        JobScript none, pdf;
        none.deviceName = "";
        none.errorText = why;
        pdf.deviceName = "PDF file FIA report.pdf";
        host.jobs = {none, pdf};
        RunJob(host);
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0].text.rfind(
                      std::string(said) + ": the report was written to the file ", 0),
                  0u)
            << host.messages[0].text;
        EXPECT_EQ(host.messages[0].caption, caption);
        EXPECT_TRUE(host.questions.empty());
    }
}

} // namespace
