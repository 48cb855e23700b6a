#include "printing/report_printer.h"
#include "printing/printed.h"

#include "core/file_io.h"

#include <filesystem>

namespace printing {

namespace {
// The abort flag, shared by the cancel dialog and the abort procedure of the running job.
bool printAborted = false;

constexpr int cancelButton = 102;
} // namespace

bool PrintAborted() {
    return printAborted;
}

std::string SpoolerErrorText(std::int16_t jobStatus) {
    switch (jobStatus) {
    case spoolerError:
        return "General Printer Error";
    case spoolerOutOfDisk:
        return "No disk space for spooling";
    case spoolerOutOfMemory:
        return "No memory space for spooling";
    case spoolerUserAbort:
        return "Printing Terminated by User";
    default:
        return "Printing Halted";
    }
}

std::int16_t SpoolerStatus(PrintFailure failure) {
    switch (failure) {
    case PrintFailure::NoDiskSpace:
        return spoolerOutOfDisk;
    case PrintFailure::NoMemory:
        return spoolerOutOfMemory;
    case PrintFailure::Cancelled:
        return spoolerUserAbort;
    case PrintFailure::Halted:
        return spoolerAppAbort;
    case PrintFailure::General:
        break;
    }
    return spoolerError;
}

PrinterSetting SplitPrinterSetting(const std::string& setting) {
    PrinterSetting s;
    std::string* items[] = {&s.deviceName, &s.driverName, &s.portName};
    std::size_t start = 0;
    for (int k = 0; k < 3 && start <= setting.size(); ++k) {
        const std::size_t comma = k < 2 ? setting.find(',', start) : std::string::npos;
        const std::size_t end = comma == std::string::npos ? setting.size() : comma;
        *items[k] = setting.substr(start, end - start);
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return s;
}

void PrintAbortDialog::setup(DialogHost& host) {
    printAborted = false;
    host.setFocus(cancelButton);
}

void PrintAbortDialog::command(DialogHost&, int, Notification notification) {
    // Every command counts, the Cancel button's and those of Enter and Escape alike; the
    // dialog stays up until the job ends and closes it.
    if (notification == Notification::Clicked)
        printAborted = true;
}

ReportPrinter::ReportPrinter(PrinterHost& host, PrintRequest request)
    : host_(host), request_(std::move(request)) {
    job_ = host_.defaultPrinter(request_);
    if (job_)
        setting_ = SplitPrinterSetting(job_->deviceName());
    // Without a printer the job says why: none at all, none set as the default, or a print
    // service that does not answer.
    if (job_ && job_->deviceName().empty())
        whyNoPrinter_ = job_->errorText();
    if (whyNoPrinter_.empty())
        whyNoPrinter_ = "There is no printer";
}

ReportPrinter::~ReportPrinter() {
    // A printer object dropped in the middle of a job gives the job up rather than leaving
    // a half-written document behind.
    if (documentStarted_ && job_)
        job_->abortDocument();
}

void ReportPrinter::StartJob(const std::string& title) {
    title_ = title;
    jobStatus_ = 0;
    reported_ = false;
    if (job_ && job_->deviceName().empty() && request_.outputFile.empty()) {
        // No printer on this machine: the report goes into a PDF file named after the job in
        // the current directory, and the operator is told where once it is written. An
        // earlier report there is kept: the new one takes the first free name
        // ("FIA report 2.pdf"), which the message names.
        fallbackFile_ = FreeFileName("", title, ".pdf");
        PrintRequest pdf = request_;
        pdf.outputFile = fallbackFile_;
        job_ = host_.defaultPrinter(pdf);
    }
    if (!PrinterReady())
        return;
    // The cancel dialog first: its set-up clears the abort flag of an earlier job.
    abortDialog_ = host_.openModeless(abortLogic_);
    if (!abortDialog_)
        printAborted = false;
    if (!job_) {
        // Nothing to print on at all. The operator hears of it at EndPage like of every
        // other failure.
        jobStatus_ = spoolerError;
        return;
    }
    if (job_->startDocument(title))
        documentStarted_ = true;
    else
        Fail(job_->failure());
}

DrawContext* ReportPrinter::printDC() {
    return documentStarted_ && jobStatus_ >= 0 ? &job_->page() : nullptr;
}

bool ReportPrinter::PrinterReady() {
    if (!job_ || job_->deviceName().empty())
        return true;
    const std::string warning = PrinterStateWarning(setting_.deviceName, job_->printerState());
    if (warning.empty() || host_.question(warning, "Report printing"))
        return true;
    // The operator keeps the report back: nothing is sent, and nothing more is said.
    jobStatus_ = spoolerUserAbort;
    reported_ = true;
    return false;
}

bool ReportPrinter::AbortProcedure() {
    // The only place where the program yields during a job: its windows repaint and the
    // cancel dialog receives its button. Without a cancel dialog nothing can cancel.
    if (!abortDialog_)
        return true;
    host_.pumpMessages();
    return !printAborted;
}

void ReportPrinter::Fail(PrintFailure failure) {
    if (jobStatus_ >= 0)
        jobStatus_ = SpoolerStatus(failure);
}

void ReportPrinter::Report() {
    if (jobStatus_ >= 0 || reported_)
        return;
    reported_ = true;
    // What the print service said of the job (a refusal, a lost job) follows the spooler's
    // message, so that the operator knows which printer and why.
    const std::string service = job_ ? job_->serviceReport() : std::string();
    host_.notice(SpoolerErrorText(jobStatus_) + (service.empty() ? "" : "\n\n" + service), "Error",
                 MessageIcon::Stop);
}

void ReportPrinter::SayWhereTheReportWent(const std::string& why) {
    std::error_code error;
    const auto where = std::filesystem::absolute(fallbackFile_, error);
    const std::string written = why + ": the report was written to the file " +
                                (error ? fallbackFile_ : where.string()) + ".";
    // A print service that does not answer is the spooler's failure, the file its detail;
    // without a printer at all the file is simply where the report goes.
    if (why == printServiceSilent)
        host_.notice(SpoolerErrorText(spoolerError) + "\n\n" + written, "Error", MessageIcon::Stop);
    else
        host_.notice(written, "Report printing", MessageIcon::Information);
}

void ReportPrinter::EndPage() {
    // The page is complete on the job; it goes out as the document ends. Before that the
    // operator gets the chance to cancel.
    if (jobStatus_ >= 0 && !AbortProcedure())
        jobStatus_ = spoolerUserAbort;
    Report();
}

void ReportPrinter::EndJob() {
    if (jobStatus_ >= 0 && documentStarted_) {
        documentStarted_ = false;
        if (!job_->endDocument()) {
            // A service that said nothing to the hand-over (it hangs, or has gone) may never
            // print it: the finished report goes where it goes without a printer.
            const std::string fallback = job_->serviceSilent() && request_.outputFile.empty()
                                             ? FreeFileName("", title_, ".pdf")
                                             : std::string();
            const std::string notKept = fallback.empty() ? "" : job_->keepDocument(fallback);
            if (!fallback.empty() && notKept.empty()) {
                fallbackFile_ = fallback;
                SayWhereTheReportWent(printServiceSilent);
                SayPrinted({true, fallback, title_});
            } else if (!fallback.empty()) {
                // Neither printed nor kept: both reasons are said.
                Fail(job_->failure());
                reported_ = true;
                host_.notice(SpoolerErrorText(jobStatus_) + "\n\n" + printServiceSilent +
                                 ": the report could not be written to the file " + fallback +
                                 " either: " + notKept + ".",
                             "Error", MessageIcon::Stop);
            } else {
                // The print service reports most of its failures only once the document is
                // finished; they are shown here, once, with the same texts.
                Fail(job_->failure());
                Report();
            }
        } else {
            if (!fallbackFile_.empty())
                SayWhereTheReportWent(whyNoPrinter_);
            const std::string& file = fallbackFile_.empty() ? request_.outputFile : fallbackFile_;
            SayPrinted({!file.empty(), file.empty() ? job_->deviceName() : file, title_});
        }
    }
    if (documentStarted_) {
        // A cancelled or failed job leaves no partial document behind.
        documentStarted_ = false;
        job_->abortDocument();
    }
    abortDialog_.reset();
}

} // namespace printing
