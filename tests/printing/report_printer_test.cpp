// The report printer: the default-printer setting, the cancel dialog and the abort flag, and
// every failure of the print service turned into one message, after which the job only
// cleans up.
#include <gtest/gtest.h>

#include "analysis/report/fake_print_job.h"
#include "core/file_io.h"
#include "printing/report_printer.h"
#include "support/case_name.h"
#include "support/temp_dir.h"

using namespace printing;

namespace {

// Runs ReportPrinter against a FakePrinterHost that plays back one JobScript for each job opened,
// and checks what is left behind afterwards. A test queues scripts in host.jobs, takes the printer
// through StartJob, drawing, EndPage and EndJob, then reads the calls each job saw, the messages
// shown and the counters of the cancel dialog. The host must outlive the printer, since the
// expectations are read from it after the printer is gone. The first tests check the plain
// functions below this, which split the printer setting and turn failures into status numbers and
// texts.
struct SettingCase {
    std::string setting;
    PrinterSetting expected;
};

class PrinterSettingSplit : public testing::TestWithParam<SettingCase> {};

TEST_P(PrinterSettingSplit, ThreeItemsInOrder) {
    const auto& c = GetParam();
    const PrinterSetting s = SplitPrinterSetting(c.setting);
    EXPECT_EQ(s.deviceName, c.expected.deviceName);
    EXPECT_EQ(s.driverName, c.expected.driverName);
    EXPECT_EQ(s.portName, c.expected.portName);
}

// Only the first two commas separate, so the port keeps any later one: "A,B,FILE:,more" gives "A",
// "B" and "FILE:,more". Items that are missing or blank come out empty rather than failing, and
// "Office Laser,,LPT2:" keeps the port in third place although the driver is blank.
INSTANTIATE_TEST_SUITE_P(
    Settings, PrinterSettingSplit,
    testing::Values(SettingCase{"Office Laser,LASERDRV,LPT1:",
                                {"Office Laser", "LASERDRV", "LPT1:"}},
                    SettingCase{",,", {"", "", ""}}, SettingCase{"", {"", "", ""}},
                    SettingCase{"Office Laser", {"Office Laser", "", ""}},
                    SettingCase{"Office Laser,,LPT2:", {"Office Laser", "", "LPT2:"}},
                    SettingCase{"A,B,FILE:,more", {"A", "B", "FILE:,more"}}),
    [](const auto& info) { return case_name::Of(info.param.setting); });

// The value -7 has no text of its own and reads like -2, so a status outside the listed ones still
// gives the operator a message.
TEST(SpoolerErrors, EachStatusHasItsText) {
    const std::pair<std::int16_t, const char*> cases[] = {{-1, "General Printer Error"},
                                                          {-4, "No disk space for spooling"},
                                                          {-5, "No memory space for spooling"},
                                                          {-3, "Printing Terminated by User"},
                                                          {-2, "Printing Halted"},
                                                          {-7, "Printing Halted"}};
    for (const auto& [status, text] : cases)
        EXPECT_EQ(SpoolerErrorText(status), text) << status;
}

// Goes through both conversions, so only their agreement is fixed here: a status number changed in
// one of them alone makes the text come out wrong.
TEST(SpoolerErrors, EveryFailureOfTheServiceHasItsStatus) {
    EXPECT_EQ(SpoolerErrorText(SpoolerStatus(PrintFailure::General)), "General Printer Error");
    EXPECT_EQ(SpoolerErrorText(SpoolerStatus(PrintFailure::NoDiskSpace)),
              "No disk space for spooling");
    EXPECT_EQ(SpoolerErrorText(SpoolerStatus(PrintFailure::NoMemory)),
              "No memory space for spooling");
    EXPECT_EQ(SpoolerErrorText(SpoolerStatus(PrintFailure::Cancelled)),
              "Printing Terminated by User");
    EXPECT_EQ(SpoolerErrorText(SpoolerStatus(PrintFailure::Halted)), "Printing Halted");
}

// Runs one job as the report printout does.
void RunJob(FakePrinterHost& host, bool draw = true) {
    // The printer is local, so its destructor has already run when a test checks the host, and a
    // count such as modelessOpen includes that clean-up.
    ReportPrinter printer(host);
    printer.StartJob("FIA report");
    // A job that failed to start gives no drawing context, so the pointer is tested first. EndPage
    // and EndJob follow in either case, because the message and the clean-up are expected from
    // them after a failure too.
    if (DrawContext* dc = printer.printDC(); dc && draw)
        dc->textOut(0, 0, "page");
    printer.EndPage();
    printer.EndJob();
}

// The three names can be read right after construction, before any StartJob.
TEST(ReportPrinter, ReadsTheDefaultPrintersThreeItems) {
    FakePrinterHost host;
    host.jobs = {JobScript{}};
    ReportPrinter printer(host);
    EXPECT_EQ(printer.deviceName(), "Office Laser");
    EXPECT_EQ(printer.driverName(), "LASERDRV");
    EXPECT_EQ(printer.portName(), "LPT1:");
}

TEST(ReportPrinter, AJobThatGoesThroughShowsNoMessageAndClosesItsCancelDialog) {
    FakePrinterHost host;
    host.jobs = {JobScript{}};
    RunJob(host);
    ASSERT_EQ(host.records.size(), 1u);
    // Drawing is recorded apart in drawn, so calls holds the document operations alone and can be
    // compared as a whole.
    EXPECT_EQ(host.records[0].calls, (std::vector<std::string>{"start FIA report", "end"}));
    EXPECT_EQ(host.records[0].drawn.back(), "textOut 0 0 page");
    EXPECT_TRUE(host.messages.empty());
    // Shown once and none open at the end: the first count proves there was a dialog, without
    // which the second would hold trivially.
    EXPECT_EQ(host.modelessShown, 1);
    EXPECT_EQ(host.modelessOpen, 0);
    EXPECT_GE(host.pumps, 1); // the program's windows were served while the page went out
}

TEST(ReportPrinter, CancelWhileThePageGoesOutEndsTheJobWithoutFinishingTheDocument) {
    FakePrinterHost host;
    host.jobs = {JobScript{}};
    // The host runs this hook while it pumps messages for the cancel dialog, which places the
    // click in the middle of the job, between StartJob and the end of the page.
    host.whilePumping = [](Dialog& dialog, ScriptedDialog& d) {
        EXPECT_EQ(dialog.templateName(), "PIABORT");
        dialog.command(d, 102, Notification::Clicked); // "&Cancel"
    };
    RunJob(host);
    // The abort flag is read through a free function and is still set although the printer that
    // raised it has been destroyed. The next job therefore has to clear it.
    EXPECT_TRUE(PrintAborted());
    // RunJob still calls EndPage and EndJob after the cancel, yet the job sees one "abort" and no
    // "end".
    EXPECT_EQ(host.records[0].calls, (std::vector<std::string>{"start FIA report", "abort"}));
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "Printing Terminated by User");
    EXPECT_EQ(host.messages[0].icon, MessageIcon::Stop);
    EXPECT_EQ(host.modelessOpen, 0);
}

TEST(ReportPrinter, EscapeInTheCancelDialogCancelsToo) {
    FakePrinterHost host;
    host.jobs = {JobScript{}};
    host.whilePumping = [](Dialog& dialog, ScriptedDialog& d) {
        // Escape reaches the dialog as IDCANCEL and not as the button's 102, so the dialog has to
        // treat both commands as a cancel.
        dialog.command(d, IDCANCEL, Notification::Clicked);
    };
    RunJob(host);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "Printing Terminated by User");
}

// The first job is cancelled to leave the abort flag set. A second printer on the same host must
// then finish with "end", which it could not do if the flag carried over.
TEST(ReportPrinter, ANewJobStartsUncancelled) {
    FakePrinterHost host;
    host.jobs = {JobScript{}, JobScript{}};
    host.whilePumping = [](Dialog& dialog, ScriptedDialog& d) {
        dialog.command(d, 102, Notification::Clicked);
    };
    RunJob(host);
    // Without removing the hook the second job would be cancelled as well, and without clearing
    // the messages the last check would find the first job's.
    host.whilePumping = nullptr;
    host.messages.clear();
    RunJob(host);
    EXPECT_FALSE(PrintAborted());
    EXPECT_EQ(host.records[1].calls, (std::vector<std::string>{"start FIA report", "end"}));
    EXPECT_TRUE(host.messages.empty());
}

// The name becomes the suffix of the test's name, so it must be unique and made of letters, digits
// or underscores.
struct FailureCase {
    const char* name;
    JobScript script;
    std::vector<std::string> calls; // what the job saw
    const char* message;
};

class PrintFailures : public testing::TestWithParam<FailureCase> {};

// The first failure is reported once, and no print operation follows it.
TEST_P(PrintFailures, ReportedOnceAndNothingFollows) {
    const auto& c = GetParam();
    FakePrinterHost host;
    host.jobs = {c.script};
    RunJob(host);
    // Comparing the whole list also proves what did not happen: after a failed start there is
    // neither "end" nor "abort", and after a failed end no "abort".
    EXPECT_EQ(host.records[0].calls, c.calls);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, c.message);
    EXPECT_EQ(host.messages[0].caption, "Error");
    EXPECT_EQ(host.messages[0].icon, MessageIcon::Stop);
    EXPECT_EQ(host.modelessOpen, 0);
}

// An empty optional lets that step succeed, so Failing({}, PrintFailure::Halted) starts normally
// and fails only when the document ends.
JobScript Failing(std::optional<PrintFailure> start, std::optional<PrintFailure> end) {
    JobScript s;
    s.startFails = start;
    s.endFails = end;
    return s;
}

// A cancel made in the print service arrives as a failure of the end call, and gives the same text
// as a click in the program's own cancel dialog.
INSTANTIATE_TEST_SUITE_P(Failures, PrintFailures,
                         testing::Values(FailureCase{"NoDiskAtStart",
                                                     Failing(PrintFailure::NoDiskSpace, {}),
                                                     {"start FIA report"},
                                                     "No disk space for spooling"},
                                         FailureCase{"NoMemoryAtStart",
                                                     Failing(PrintFailure::NoMemory, {}),
                                                     {"start FIA report"},
                                                     "No memory space for spooling"},
                                         FailureCase{"RefusedAtStart",
                                                     Failing(PrintFailure::General, {}),
                                                     {"start FIA report"},
                                                     "General Printer Error"},
                                         FailureCase{"NoDiskAtEnd",
                                                     Failing({}, PrintFailure::NoDiskSpace),
                                                     {"start FIA report", "end"},
                                                     "No disk space for spooling"},
                                         FailureCase{"CancelledInTheService",
                                                     Failing({}, PrintFailure::Cancelled),
                                                     {"start FIA report", "end"},
                                                     "Printing Terminated by User"},
                                         FailureCase{"HaltedAtEnd",
                                                     Failing({}, PrintFailure::Halted),
                                                     {"start FIA report", "end"},
                                                     "Printing Halted"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Makes the calls one by one, since RunJob would hide when the message appears. StartJob only
// leaves a negative status behind, and EndPage turns it into the message.
TEST(ReportPrinter, NoPageToDrawOnWhenTheJobDidNotStart) {
    FakePrinterHost host;
    host.jobs = {Failing(PrintFailure::General, {})};
    ReportPrinter printer(host);
    printer.StartJob("FIA report");
    EXPECT_EQ(printer.printDC(), nullptr);
    EXPECT_LT(printer.jobStatus(), 0);
    EXPECT_TRUE(host.messages.empty()); // reported by EndPage, not before
    printer.EndPage();
    EXPECT_EQ(host.messages.size(), 1u);
    printer.EndJob();
}

TEST(ReportPrinter, WithoutACancelDialogTheJobRunsAndCannotBeCancelled) {
    FakePrinterHost host;
    host.jobs = {JobScript{}};
    host.modelessAvailable = false;
    RunJob(host);
    // Messages are pumped only on behalf of the cancel dialog, so without one there is no pumping
    // at all and the job still ends normally.
    EXPECT_EQ(host.pumps, 0);
    EXPECT_EQ(host.records[0].calls, (std::vector<std::string>{"start FIA report", "end"}));
    EXPECT_TRUE(host.messages.empty());
}

TEST(ReportPrinter, WithoutAnyPrinterTheReportGoesIntoAPdfNamedAfterTheJob) {
    FakePrinterHost host;
    JobScript none;
    // An empty device name is how a job says that it has no printer behind it. The printer then
    // opens a second job with an output file, which is why two scripts are queued and the first
    // job records no calls.
    none.deviceName = "";
    host.jobs = {none, JobScript{"PDF file FIA report.pdf", {}, {}, {}, {}, {}}};
    RunJob(host);
    ASSERT_EQ(host.records.size(), 2u);
    EXPECT_TRUE(host.records[0].calls.empty());
    EXPECT_EQ(host.records[1].outputFile, "FIA report.pdf");
    EXPECT_EQ(host.records[1].calls, (std::vector<std::string>{"start FIA report", "end"}));
    ASSERT_EQ(host.messages.size(), 1u);
    // The report did get written, so the message is information and not the Stop icon of a
    // failure.
    EXPECT_EQ(host.messages[0].icon, MessageIcon::Information);
    EXPECT_NE(host.messages[0].text.find("FIA report.pdf"), std::string::npos);
}

// An earlier report in the folder is never replaced without a word: the new one takes the
// first free name, and the message names it.
TEST(ReportPrinter, WithoutAnyPrinterAnEarlierReportIsKept) {
    TempDir dir;
    const std::string before = CurrentDirectory();
    // The fallback name is relative, so the test moves into a folder of its own to control which
    // names are taken. ChangeDirectory returns a value only on failure.
    ASSERT_FALSE(ChangeDirectory(dir.path()).has_value());
    // With the plain name and number 2 both taken, the first free name is "FIA report 3.pdf".
    for (const char* earlier : {"FIA report.pdf", "FIA report 2.pdf"}) {
        const std::string text = std::string("earlier ") + earlier;
        ASSERT_FALSE(WriteFileAtomically(dir.file(earlier), text.data(), text.size()));
    }
    FakePrinterHost host;
    JobScript none;
    none.deviceName = "";
    host.jobs = {none, JobScript{"PDF file FIA report 3.pdf", {}, {}, {}, {}, {}}};
    RunJob(host);
    // Goes back before the checks, as a failed ASSERT leaves the test at once, and before TempDir
    // goes out of scope while its folder is still the current one.
    ASSERT_FALSE(ChangeDirectory(before).has_value());
    ASSERT_EQ(host.records.size(), 2u);
    EXPECT_EQ(host.records[1].outputFile, "FIA report 3.pdf");
    ASSERT_EQ(host.messages.size(), 1u);
    // The job is given the bare name, but the message shows the full path, so the operator can
    // find the file whatever the current folder is.
    EXPECT_EQ(host.messages[0].text, "There is no printer: the report was written to the file " +
                                         dir.file("FIA report 3.pdf") + ".");
    const ReadResult first = ReadWholeFile(dir.file("FIA report.pdf"));
    EXPECT_EQ(std::string(first.bytes.begin(), first.bytes.end()), "earlier FIA report.pdf");
}

TEST(ReportPrinter, AFileTheCallerNamedIsNotAnnounced) {
    FakePrinterHost host;
    JobScript pdf;
    // The same empty device name as in the fallback tests. Here the request already names a file,
    // so no second job is opened and no message appears.
    pdf.deviceName = "";
    host.jobs = {pdf};
    PrintRequest request;
    request.outputFile = "out.pdf";
    ReportPrinter printer(host, request);
    printer.StartJob("FIA report");
    printer.EndPage();
    printer.EndJob();
    EXPECT_EQ(host.records.size(), 1u);
    EXPECT_EQ(host.records[0].outputFile, "out.pdf");
    EXPECT_TRUE(host.messages.empty());
}

// With host.jobs empty, neither the printer nor the fallback file yields a job, and the whole
// sequence of calls must still run through to one message.
TEST(ReportPrinter, NothingToPrintOnIsAGeneralError) {
    FakePrinterHost host; // no job at all
    RunJob(host);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "General Printer Error");
    EXPECT_EQ(host.modelessOpen, 0);
}

TEST(ReportPrinter, DroppedInTheMiddleOfAJobGivesTheDocumentUp) {
    FakePrinterHost host;
    host.jobs = {JobScript{}};
    {
        // The inner block destroys the printer before the check, with neither EndPage nor EndJob
        // called, so the "abort" can only come from its destructor.
        ReportPrinter printer(host);
        printer.StartJob("FIA report");
    }
    EXPECT_EQ(host.records[0].calls, (std::vector<std::string>{"start FIA report", "abort"}));
}

} // namespace
