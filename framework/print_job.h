#pragma once
// A print job on a real printer (through the system's print service) or into a PDF file.

#include <memory>
#include <string>

#include "framework/draw_context.h"

class PrintJob {
public:
    virtual ~PrintJob() = default;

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
};

// What the print dialog asks and answers.
struct PrintRequest {
    bool selectionRange = false;  // the operator chose "Selection"
    bool allowSelection = true;
    int copies = 1;
    std::string outputFile;       // non-empty: print into this PDF file
    // The printer and paper chosen in the dialog last, so that the next dialog opens with
    // them; empty and zero until the operator has chosen.
    std::string printerName;
    bool landscape = false;
    double paperWidthMm = 0, paperHeightMm = 0;
};
