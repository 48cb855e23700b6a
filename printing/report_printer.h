#pragma once
// The report's printer object: one print job on the system's default printer, with the
// modeless cancel dialog "PIABORT", the program's messages pumped while the page goes out,
// and the spooler's failures turned into one message each job.
//
// Calling order, as the report printout uses it:
//   ReportPrinter printer(host);       // reads the default printer
//   printer.StartJob("FIA report");    // opens the cancel dialog and the document
//   if (DrawContext* dc = printer.printDC()) ... draw the page ...
//   printer.EndPage();                 // lets the operator cancel; reports a failure
//   printer.EndJob();                  // finishes the document, closes the cancel dialog
//
// The first failure stops every later print operation of the job (each one looks at
// jobStatus first), so after an error or a cancel the remaining steps only clean up. Job
// statuses keep the spooler's numbers: 0 and above is fine, below 0 failed.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "framework/dialog.h"
#include "framework/print_job.h"
#include "framework/window_host.h"

namespace printing {

// Spooler results as the old print service numbered them.
constexpr std::int16_t spoolerError = -1;     // "General Printer Error"
constexpr std::int16_t spoolerAppAbort = -2;  // the job was halted
constexpr std::int16_t spoolerUserAbort = -3; // "Printing Terminated by User"
constexpr std::int16_t spoolerOutOfDisk = -4; // "No disk space for spooling"
constexpr std::int16_t spoolerOutOfMemory = -5;

// The message for a failed job status (any negative value).
std::string SpoolerErrorText(std::int16_t jobStatus);
// The job status a failure of the print service stands for.
std::int16_t SpoolerStatus(PrintFailure failure);

// The default-printer setting 'printer name,driver,port' in its three items; a missing or
// empty item is an empty text, and commas after the third item belong to the port.
struct PrinterSetting {
    std::string deviceName, driverName, portName;
};
PrinterSetting SplitPrinterSetting(const std::string& setting);

// What the printer object needs of the window system. The main window's WindowHost serves
// (WindowPrinterHost); velmora-tool has one of its own without windows.
class PrinterHost {
public:
    virtual ~PrinterHost() = default;
    virtual std::unique_ptr<PrintJob> defaultPrinter(const PrintRequest& request) = 0;
    // nullptr when the dialog cannot be made: the job then runs without a way to cancel it.
    virtual std::unique_ptr<ModelessDialog> openModeless(Dialog& dialog) = 0;
    virtual void pumpMessages() = 0;
    virtual void messageBox(const std::string& text, const std::string& caption,
                            MessageIcon icon) = 0;
    // What the printer says of a job on its own, after it (a failure, where the report
    // went): while a run measures it must stop nothing, so a host may show it as a note.
    virtual void notice(const std::string& text, const std::string& caption, MessageIcon icon) {
        messageBox(text, caption, icon);
    }
    // A question with Yes and No; true for Yes.
    virtual bool question(const std::string& text, const std::string& caption) = 0;
};

class WindowPrinterHost : public PrinterHost {
public:
    // `measuring` tells whether a run measures now: its notices are then notes beside the
    // window (WindowHost::showNote), never a modal box.
    explicit WindowPrinterHost(WindowHost& host, std::function<bool()> measuring = {})
        : host_(host), measuring_(std::move(measuring)) {}
    std::unique_ptr<PrintJob> defaultPrinter(const PrintRequest& request) override {
        return host_.defaultPrinter(request);
    }
    std::unique_ptr<ModelessDialog> openModeless(Dialog& dialog) override {
        return host_.openModeless(dialog);
    }
    void pumpMessages() override { host_.pumpMessages(); }
    void messageBox(const std::string& text, const std::string& caption,
                    MessageIcon icon) override {
        host_.messageBox(text, caption, icon, MessageButtons::Ok);
    }
    void notice(const std::string& text, const std::string& caption, MessageIcon icon) override {
        if (measuring_ && measuring_())
            host_.showNote(text, caption, icon);
        else
            messageBox(text, caption, icon);
    }
    bool question(const std::string& text, const std::string& caption) override {
        return host_.messageBox(text, caption, MessageIcon::Question, MessageButtons::YesNo) ==
               IDYES;
    }

private:
    WindowHost& host_;
    std::function<bool()> measuring_;
};

// Set when the operator cancels the running job in the cancel dialog; read by the abort
// procedure while the page goes out. One job at a time runs in the program.
bool PrintAborted();

// The cancel dialog "PIABORT" ("Report printing"): a label and a Cancel button. Any command
// it receives (its button, Enter, Escape, the close box) cancels the job.
class PrintAbortDialog : public Dialog {
public:
    std::string templateName() const override { return "PIABORT"; }
    void setup(DialogHost& host) override;
    void command(DialogHost& host, int id, Notification notification) override;
};

class ReportPrinter {
public:
    // Create: the default printer, or the PDF file request.outputFile names. Without any
    // printer the job goes into "TITLE.pdf" in the current directory, or the first free
    // "TITLE 2.pdf", "TITLE 3.pdf", ... when there is one (see StartJob).
    explicit ReportPrinter(PrinterHost& host, PrintRequest request = {});
    ~ReportPrinter();

    ReportPrinter(const ReportPrinter&) = delete;
    ReportPrinter& operator=(const ReportPrinter&) = delete;

    void StartJob(const std::string& title);
    // The page to draw on; nullptr when the job could not be started.
    DrawContext* printDC();
    void EndPage();
    void EndJob();

    const std::string& deviceName() const { return setting_.deviceName; }
    const std::string& driverName() const { return setting_.driverName; }
    const std::string& portName() const { return setting_.portName; }
    std::int16_t jobStatus() const { return jobStatus_; }
    // After a failed job: the print job's own words on why ("Cannot write the file ...");
    // empty when it gave none.
    std::string jobError() const { return job_ && jobStatus_ < 0 ? job_->errorText() : ""; }

private:
    // Pumps the program's messages until none is left or the operator cancels; true to go on.
    bool AbortProcedure();
    // Tells where the report went for want of an answering printer.
    void SayWhereTheReportWent(const std::string& why);
    // Tells of a stopped or rejecting printer before the job; false when the operator
    // keeps the report back.
    bool PrinterReady();
    void Fail(PrintFailure failure);
    void Report();

    PrinterHost& host_;
    PrintRequest request_;
    PrinterSetting setting_;
    std::unique_ptr<PrintJob> job_;
    std::string fallbackFile_; // the PDF written because there is no printer
    std::string title_;
    std::string whyNoPrinter_; // "There is no printer", "No default printer is set", ...
    bool documentStarted_ = false;
    bool reported_ = false;
    std::int16_t jobStatus_ = 0;
    PrintAbortDialog abortLogic_;
    std::unique_ptr<ModelessDialog> abortDialog_;
};

} // namespace printing
