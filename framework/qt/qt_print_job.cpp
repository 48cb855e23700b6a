#include "framework/qt/qt_print_job.h"

#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <cstdio>

#include "framework/qt/print_service.h"
#include "framework/qt/qt_convert.h"

namespace {
QString PartialName(const std::string& target) {
    return ToQString(target) + ".part";
}
} // namespace

QtPrintJob::QtPrintJob(std::unique_ptr<QPrinter> printer) : printer_(std::move(printer)) {
    if (!printer_)
        return;
    if (printer_->outputFormat() == QPrinter::PdfFormat) {
        pdfTarget_ = FromQString(printer_->outputFileName());
        printer_->setOutputFileName(PartialName(pdfTarget_));
    }
    if (!printer_->fullPage()) {
        // Qt's default margins (10 pt) would move the whole page right and down inside the
        // printable area; the origin is the printable area's corner, as the page setup means.
        QPageLayout layout = printer_->pageLayout();
        layout.setMargins(layout.minimumMargins());
        printer_->setPageLayout(layout);
    }
}

QtPrintJob::QtPrintJob(std::string failure) : error_(std::move(failure)) {}

QtPrintJob::~QtPrintJob() {
    if (started_)
        abortDocument();
}

std::unique_ptr<QtPrintJob> QtPrintJob::pdf(const std::string& path) {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    // A PDF sheet is printable to its edges: the page's origin is the sheet's corner, so
    // the page setup's margins are measured from the paper's edges, not from Qt's default
    // margins inside them.
    printer->setFullPage(true);
    printer->setOutputFileName(ToQString(path));
    // A PDF page has no unprintable border: its dots count from the paper's corner, where
    // the page setup's margins are measured from.
    printer->setFullPage(true);
    return std::make_unique<QtPrintJob>(std::move(printer));
}

std::string QtPrintJob::deviceName() const {
    if (!printer_)
        return {};
    if (!pdfTarget_.empty())
        return "PDF file " + pdfTarget_;
    return FromQString(printer_->printerName());
}

bool QtPrintJob::onQueue() const {
    return printer_ && pdfTarget_.empty() && printer_->outputFormat() == QPrinter::NativeFormat;
}

PrinterState QtPrintJob::printerState() const {
    if (!onQueue())
        return {};
    return print_service::QueueState(FromQString(printer_->printerName())).value_or(PrinterState{});
}

bool QtPrintJob::fail(const std::string& text) {
    if (error_.empty())
        error_ = text;
    return false;
}

bool QtPrintJob::startDocument(const std::string& title) {
    if (!printer_)
        return fail(error_.empty() ? "No printer is installed." : error_);
    if (started_)
        return fail("A document is already being printed.");
    printer_->setDocName(ToQString(title));
    title_ = title;
    serviceReport_.clear();
    failure_ = PrintFailure::General;
    if (onQueue())
        newestJobBefore_ = print_service::NewestJob(FromQString(printer_->printerName()));
    if (!painter_.begin(printer_.get())) {
        if (!pdfTarget_.empty())
            return fail("Cannot write the file " + pdfTarget_ + ".");
        return fail("The printer " + deviceName() + " cannot be opened.");
    }
    started_ = true;
    page_ = std::make_unique<PainterDrawContext>(painter_);
    return true;
}

DrawContext& QtPrintJob::page() {
    if (!page_) {
        // Drawing outside a document goes nowhere rather than crashing the program.
        if (!nowhere_) {
            nowhereImage_ = QImage(1, 1, QImage::Format_RGB32);
            nowherePainter_.begin(&nowhereImage_);
            nowhere_ = std::make_unique<PainterDrawContext>(nowherePainter_);
        }
        return *nowhere_;
    }
    return *page_;
}

bool QtPrintJob::newPage() {
    if (!started_)
        return fail("No document has been started.");
    if (!printer_->newPage())
        return fail("The printer refused a new page.");
    return true;
}

bool QtPrintJob::endDocument() {
    if (!started_)
        return fail(error_.empty() ? "No document has been started." : error_);
    started_ = false;
    page_.reset();
    const bool ended = painter_.end();
    if (onQueue()) {
        // Qt has handed the document to the print service, or tried to: the service's answer
        // is read before anything else asks it something.
        const print_service::JobOutcome outcome = print_service::CheckSubmission(
            FromQString(printer_->printerName()), title_, newestJobBefore_);
        if (!ended || printer_->printerState() == QPrinter::Error)
            return fail("The document could not be printed.");
        if (outcome.accepted)
            return true;
        failure_ = outcome.failure;
        serviceReport_ = outcome.report;
        return fail(outcome.report);
    }
    const bool written = ended && printer_->printerState() != QPrinter::Error;
    if (pdfTarget_.empty())
        return written || fail("The document could not be printed.");
    const QString partial = PartialName(pdfTarget_);
    if (!written || QFileInfo(partial).size() == 0) {
        discardPartialFile();
        return fail("Cannot write the file " + pdfTarget_ + ".");
    }
    // rename() replaces an older file of that name in one step.
    if (std::rename(QFile::encodeName(partial).constData(),
                    QFile::encodeName(ToQString(pdfTarget_)).constData()) != 0) {
        discardPartialFile();
        return fail("Cannot write the file " + pdfTarget_ + ".");
    }
    return true;
}

void QtPrintJob::abortDocument() {
    if (!started_)
        return;
    started_ = false;
    page_.reset();
    printer_->abort();
    if (painter_.isActive())
        painter_.end();
    discardPartialFile();
    fail("Printing Terminated by User");
}

void QtPrintJob::discardPartialFile() {
    if (!pdfTarget_.empty())
        QFile::remove(PartialName(pdfTarget_));
}
