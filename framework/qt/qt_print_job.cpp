#include "framework/qt/qt_print_job.h"

#include <QFile>
#include <QPageLayout>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

#include "core/file_io.h"
#include "framework/qt/print_service.h"
#include "framework/qt/qt_convert.h"

QtPrintJob::QtPrintJob(std::unique_ptr<QPrinter> printer) : printer_(std::move(printer)) {
    if (!printer_)
        return;
    if (!printer_->fullPage()) {
        // Qt's default margins (10 pt) would move the whole page right and down inside the
        // printable area; the origin is the printable area's corner, as the page setup means.
        QPageLayout layout = printer_->pageLayout();
        layout.setMargins(layout.minimumMargins());
        printer_->setPageLayout(layout);
    }
    // The printer's own PDF output would drop a write error, and its hand-over to the print
    // service waits on the service without a bound: it only lends its layout. The pages are
    // drawn into a PDF in memory, written into the file or handed to the service by us.
    queue_ = printer_->outputFormat() == QPrinter::NativeFormat;
    if (!queue_)
        pdfTarget_ = QFile::encodeName(printer_->outputFileName()).toStdString();
    pdfWriter_ = std::make_unique<QPdfWriter>(&pdfBytes_);
    pdfWriter_->setPageLayout(printer_->pageLayout());
    pdfWriter_->setResolution(printer_->resolution());
    pdfWriter_->setCreator(printer_->creator());
}

QtPrintJob::QtPrintJob(std::string failure) : error_(std::move(failure)) {}

QtPrintJob::~QtPrintJob() {
    if (started_)
        abortDocument();
}

std::unique_ptr<QtPrintJob> QtPrintJob::pdfWithoutPrintService(const std::string& path) {
    auto job = std::make_unique<QtPrintJob>(std::string());
    job->pdfTarget_ = path;
    job->pdfWriter_ = std::make_unique<QPdfWriter>(&job->pdfBytes_);
    QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF());
    layout.setMode(QPageLayout::FullPageMode); // margins from the sheet's edges
    job->pdfWriter_->setPageLayout(layout);
    job->pdfWriter_->setResolution(1200);
    return job;
}

std::unique_ptr<QtPrintJob> QtPrintJob::pdf(const std::string& path) {
    // Making a QPrinter asks the print service; one that takes the connection and answers
    // nothing would hold the window (and a run) for minutes.
    if (print_service::Probe() == print_service::ServiceAnswer::Silent)
        return pdfWithoutPrintService(path);
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    // A PDF sheet is printable to its edges: the page's origin is the sheet's corner, so
    // the page setup's margins are measured from the paper's edges, not from Qt's default
    // margins inside them.
    printer->setFullPage(true);
    printer->setOutputFileName(QFile::decodeName(path.c_str()));
    // A PDF page has no unprintable border: its dots count from the paper's corner, where
    // the page setup's margins are measured from.
    printer->setFullPage(true);
    return std::make_unique<QtPrintJob>(std::move(printer));
}

std::string QtPrintJob::deviceName() const {
    if (!printer_ && !pdfWriter_)
        return {};
    if (!pdfTarget_.empty())
        return "PDF file " + FromQString(QFile::decodeName(pdfTarget_.c_str()));
    return FromQString(printer_->printerName());
}

bool QtPrintJob::onQueue() const {
    return queue_;
}

std::vector<std::pair<std::string, std::string>> QtPrintJob::queueOptions() const {
    // What Qt's own hand-over asks of the service for the same printer settings.
    std::vector<std::pair<std::string, std::string>> options;
    const QPageLayout layout = printer_->pageLayout();
    options.emplace_back("media", FromQString(layout.pageSize().key()));
    const int copies = printer_->copyCount();
    if (copies > 1) {
        options.emplace_back("copies", std::to_string(copies));
        if (printer_->collateCopies())
            options.emplace_back("Collate", "True");
    }
    const bool portrait = layout.orientation() == QPageLayout::Portrait;
    switch (printer_->duplex()) {
    case QPrinter::DuplexNone:
        options.emplace_back("sides", "one-sided");
        break;
    case QPrinter::DuplexAuto:
        options.emplace_back("sides", portrait ? "two-sided-long-edge" : "two-sided-short-edge");
        break;
    case QPrinter::DuplexLongSide:
        options.emplace_back("sides", "two-sided-long-edge");
        break;
    case QPrinter::DuplexShortSide:
        options.emplace_back("sides", "two-sided-short-edge");
        break;
    }
    if (!portrait)
        options.emplace_back("landscape", "");
    return options;
}

std::string QtPrintJob::keepDocument(const std::string& path) {
    const QByteArray& bytes = pdfBytes_.data();
    if (!serviceSilent_ || bytes.isEmpty())
        return "the document is not at hand";
    if (const auto error =
            WriteFileAtomically(path, bytes.constData(), static_cast<std::size_t>(bytes.size())))
        return error->reason;
    return {};
}

PrinterState QtPrintJob::printerState() const {
    if (!onQueue())
        return {};
    return print_service::QueueState(FromQString(printer_->printerName())).value_or(PrinterState{});
}

QPagedPaintDevice* QtPrintJob::device() const {
    if (pdfWriter_)
        return pdfWriter_.get();
    return printer_.get();
}

// "Cannot write the file NAME: REASON." with the name as the file system has it.
bool QtPrintJob::failToWrite(const std::string& reason) {
    return fail("Cannot write the file " + pdfTarget_ + ": " + reason + ".");
}

bool QtPrintJob::fail(const std::string& text) {
    if (error_.empty())
        error_ = text;
    return false;
}

bool QtPrintJob::startDocument(const std::string& title) {
    if (!printer_ && !pdfWriter_)
        return fail(error_.empty() ? "No printer is installed." : error_);
    if (started_)
        return fail("A document is already being printed.");
    if (printer_)
        printer_->setDocName(ToQString(title));
    title_ = title;
    serviceReport_.clear();
    failure_ = PrintFailure::General;
    if (onQueue())
        newestJobBefore_ = print_service::NewestJob(FromQString(printer_->printerName()));
    if (!pdfTarget_.empty()) {
        // A folder that is not there is known before anything is drawn.
        const auto slash = pdfTarget_.find_last_of('/');
        const std::string folder = slash == std::string::npos ? "."
                                   : slash == 0               ? "/"
                                                              : pdfTarget_.substr(0, slash);
        struct stat st {};
        if (::stat(folder.c_str(), &st) != 0)
            return failToWrite(std::strerror(errno));
        if (!S_ISDIR(st.st_mode))
            return failToWrite(std::strerror(ENOTDIR));
    }
    serviceSilent_ = false;
    pdfWriter_->setTitle(ToQString(title));
    pdfBytes_.setData(QByteArray());
    if (!pdfBytes_.open(QIODevice::WriteOnly))
        return fail("The document cannot be held in memory.");
    if (!painter_.begin(device())) {
        pdfBytes_.close();
        if (queue_)
            return fail("The printer " + deviceName() + " cannot be opened.");
        return failToWrite("the PDF document cannot be started");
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
    if (!device()->newPage())
        return fail("The printer refused a new page.");
    return true;
}

bool QtPrintJob::endDocument() {
    if (!started_)
        return fail(error_.empty() ? "No document has been started." : error_);
    started_ = false;
    page_.reset();
    const bool ended = painter_.end();
    pdfBytes_.close();
    const QByteArray& bytes = pdfBytes_.data();
    if (queue_) {
        if (!ended || bytes.isEmpty())
            return fail("The document could not be printed.");
        print_service::Document document;
        document.printer = FromQString(printer_->printerName());
        document.title = title_;
        document.options = queueOptions();
        document.bytes =
            std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        document.newestBefore = newestJobBefore_;
        const print_service::JobOutcome outcome = print_service::Submit(document);
        if (outcome.accepted)
            return true;
        // A service that said nothing leaves the document here, for keepDocument.
        serviceSilent_ = outcome.silent;
        failure_ = outcome.failure;
        serviceReport_ = outcome.report;
        return fail(outcome.report);
    }
    if (!ended || bytes.isEmpty())
        return failToWrite("the PDF document could not be completed");
    if (const auto error = WriteFileAtomically(pdfTarget_, bytes.constData(),
                                               static_cast<std::size_t>(bytes.size()))) {
        // The report names a full disk as the print service did: "No disk space for spooling".
        if (error->reason == std::strerror(ENOSPC))
            failure_ = PrintFailure::NoDiskSpace;
        return failToWrite(error->reason);
    }
    return true;
}

void QtPrintJob::abortDocument() {
    if (!started_)
        return;
    started_ = false;
    page_.reset();
    if (painter_.isActive())
        painter_.end();
    pdfBytes_.close();
    pdfBytes_.setData(QByteArray()); // nothing of it reaches the disk
    fail("Printing Terminated by User");
}
