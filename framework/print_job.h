#pragma once
// A print job on a real printer (through the system's print service) or into a PDF file.

#include <memory>
#include <string>

#include "framework/draw_context.h"

// Why a job failed, as the print service reports it.
enum class PrintFailure {
    General,     // the printer or the output file refused, for no more specific reason
    NoDiskSpace, // the spooler or the PDF file ran out of disk space
    NoMemory,    // the spooler ran out of memory
    Cancelled,   // the job was cancelled (by the operator or in the print service)
    Halted,      // the print service stopped the job for another reason
};

class PrintJob {
public:
    virtual ~PrintJob() = default;

    // Empty when there is no printer to print on (none installed or none set as default).
    virtual std::string deviceName() const = 0;
    // Starts the document; false with errorText() when the printer refuses.
    virtual bool startDocument(const std::string& title) = 0;
    // The current page; valid between startDocument and endDocument.
    virtual DrawContext& page() = 0;
    virtual bool newPage() = 0;
    // Finishes the document: false with errorText() when it could not be printed.
    virtual bool endDocument() = 0;
    virtual void abortDocument() = 0;
    virtual std::string errorText() const = 0;
    // After a failed startDocument or endDocument: what kind of failure it was.
    virtual PrintFailure failure() const { return PrintFailure::General; }
};

// What the print dialog asks and answers.
struct PrintRequest {
    bool selectionRange = false;  // the operator chose "Selection"
    bool allowSelection = true;
    int copies = 1;
    std::string outputFile;       // non-empty: print into this PDF file
    // The PDF file a print dialog proposes where it offers one, in the current directory;
    // empty: "velmora.pdf".
    std::string proposedFileName;
    // The printer and paper chosen in the dialog last, so that the next dialog opens with
    // them; empty and zero until the operator has chosen.
    std::string printerName;
    bool landscape = false;
    double paperWidthMm = 0, paperHeightMm = 0;
};
