#pragma once
// A print job over a QPrinter: a real printer (CUPS) or a PDF file. A PDF is drawn into
// memory with the printer's page layout and resolution and written by the program's atomic
// writer only when the document is complete, so a failed or cancelled printout never leaves
// half a file behind, and a full disk or a failed sync is reported, never taken for success.

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <memory>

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

    std::string deviceName() const override;
    bool startDocument(const std::string& title) override;
    DrawContext& page() override;
    bool newPage() override;
    bool endDocument() override;
    void abortDocument() override;
    std::string errorText() const override { return error_; }
    PrintFailure failure() const override { return failure_; }

    QPrinter* printer() const { return printer_.get(); }

private:
    bool fail(const std::string& text);
    bool failToWrite(const std::string& reason);
    QPagedPaintDevice* device() const;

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
    PrintFailure failure_ = PrintFailure::General;
    bool started_ = false;
};
