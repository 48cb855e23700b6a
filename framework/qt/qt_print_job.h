#pragma once
// A print job over a QPrinter: a real printer (CUPS) or a PDF file. A PDF is drawn into
// memory with the printer's page layout and resolution and written by the program's atomic
// writer only when the document is complete, so a failed or cancelled printout never leaves
// half a file behind, and a full disk or a failed sync is reported, never taken for success.
//
// A job on a printer is drawn into a PDF in memory too and handed to the print service by
// us (print_service::Submit), bounded and off the window's thread: Qt's own hand-over waits
// on the service without a bound. A refusal, a lost job or a service that does not answer
// fails the job with the service's words; a service that took the hand-over and then said
// nothing leaves the finished document at hand for its PDF file (keepDocument).
//
// The page's origin is the edge of the printable area on a printer and the sheet's corner
// in a PDF file (whose printable area is the whole sheet), so the page setup's margins are
// measured from the same place on paper and in PDF: the page layout's margins are the
// printer's own minimum, never Qt's default ones inside them.

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/print_job.h"
#include "framework/qt/painter_draw_context.h"

class QtPrintJob : public PrintJob {
public:
    // Takes the printer as set up by a print dialog or for a PDF file.
    explicit QtPrintJob(std::unique_ptr<QPrinter> printer);
    // A job that cannot start, with the reason (no printer installed).
    explicit QtPrintJob(std::string failure);
    ~QtPrintJob() override;

    // A job printing into the PDF file `path`.
    static std::unique_ptr<QtPrintJob> pdf(const std::string& path);
    // The same without a QPrinter, whose making asks the print service for its default
    // printer without a bound: the PDF file of a print the service did not answer. The sheet
    // is A4 at 1200 dots per inch, as a QPrinter gives it without a printer.
    static std::unique_ptr<QtPrintJob> pdfWithoutPrintService(const std::string& path);

    std::string deviceName() const override;
    PrinterState printerState() const override;
    bool startDocument(const std::string& title) override;
    DrawContext& page() override;
    bool newPage() override;
    bool endDocument() override;
    void abortDocument() override;
    std::string errorText() const override { return error_; }
    PrintFailure failure() const override { return failure_; }
    std::string serviceReport() const override { return serviceReport_; }
    bool serviceSilent() const override { return serviceSilent_; }
    std::string keepDocument(const std::string& path) override;

    QPrinter* printer() const { return printer_.get(); }

private:
    bool fail(const std::string& text);
    bool failToWrite(const std::string& reason);
    QPagedPaintDevice* device() const;
    // A queue of the print service, as opposed to a PDF file.
    bool onQueue() const;
    // The options of the hand-over to the queue, from the printer's settings.
    std::vector<std::pair<std::string, std::string>> queueOptions() const;

    std::unique_ptr<QPrinter> printer_;
    // A PDF's pages go here first, then through WriteFileAtomically into pdfTarget_.
    QBuffer pdfBytes_;
    std::unique_ptr<QPdfWriter> pdfWriter_;
    QImage nowhereImage_; // page() outside a document draws here
    QPainter nowherePainter_;
    std::unique_ptr<PainterDrawContext> nowhere_;
    QPainter painter_;
    std::unique_ptr<PainterDrawContext> page_;
    std::string pdfTarget_; // the PDF file's name in the file system's encoding; empty: printer
    std::string error_;
    std::string title_;
    std::string serviceReport_;
    PrintFailure failure_ = PrintFailure::General;
    int newestJobBefore_ = -1; // the queue's newest job before this one
    bool started_ = false;
    bool queue_ = false;         // a queue of the print service, not a PDF file
    bool serviceSilent_ = false; // the last hand-over: the service took it and said nothing
};
