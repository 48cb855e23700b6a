#include "report_print.h"

#include <QFileInfo>

#include "analysis/peak_analysis.h"
#include "analysis/report_dialog.h"
#include "data_file_input.h"
#include "draw_command.h"
#include "framework/qt/qt_print_job.h"
#include "printing/report_printout.h"

namespace tool {

namespace {

// No windows here: no cancel dialog, nothing to pump, and the printer object's messages go
// to standard error as the tool's one line.
class ToolPrinterHost : public printing::PrinterHost {
public:
    std::unique_ptr<PrintJob> defaultPrinter(const PrintRequest& request) override {
        auto job = QtPrintJob::pdf(request.outputFile);
        job_ = job.get(); // lives as long as the printing it serves
        return job;
    }
    std::unique_ptr<ModelessDialog> openModeless(Dialog&) override { return nullptr; }
    void pumpMessages() override {}
    // The printer object's texts are the print service's ("General Printer Error"); the PDF
    // job knows which file failed and why, and that is what a command line should say.
    void messageBox(const std::string& text, const std::string&, MessageIcon) override {
        if (!failed) {
            if (job_ && !job_->errorText().empty())
                InputError(QString::fromLocal8Bit(job_->errorText().c_str()));
            else
                InputError(QString::fromLatin1(text.c_str()) + ".");
        }
        failed = true;
    }
    // A PDF file is always ready: there is nothing to ask about.
    bool question(const std::string&, const std::string&) override { return true; }
    bool failed = false;

private:
    QtPrintJob* job_ = nullptr;
};

} // namespace

int PrintReportFile(const QString& dataFile, const QString& pdfFile, const PeakOptions& peaks,
                    const OptionsRecord& options) {
    std::optional<LoadedRun> run;
    if (const auto failed = LoadRun(dataFile.toLocal8Bit().toStdString(), run))
        return *failed;
    const analysis::PeakInputs in = PeakInputsFor(*run, peaks);

    printing::ReportPage page;
    // The caption the program shows once this file is open.
    page.caption = "Velmora - [" + QFileInfo(dataFile).fileName().toLatin1().toStdString() + "]";
    page.parameters = run->contents.parameters;
    page.method = in.method;
    page.table = analysis::AnalysePeaks(in);
    page.options = options;

    ToolPrinterHost host;
    PrintRequest request;
    request.outputFile = pdfFile.toLocal8Bit().toStdString();
    printing::PrintReport(host, page, request);
    return host.failed ? exitBadInput : exitOk;
}

} // namespace tool
