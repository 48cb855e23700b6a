#pragma once
// A print job on a real printer (through the system's print service) or into a PDF file.

#include <memory>
#include <string>

#include "framework/draw_context.h"

// Why there is no printer, or why a job was not printed, when the print service takes the
// connection and answers nothing (it hangs), or takes none at all.
constexpr const char* printServiceSilent = "The print service does not answer";

// Why a job failed, as the print service reports it.
enum class PrintFailure {
    General,     // the printer or the output file refused, for no more specific reason
    NoDiskSpace, // the spooler or the PDF file ran out of disk space
    NoMemory,    // the spooler ran out of memory
    Cancelled,   // the job was cancelled (by the operator or in the print service)
    Halted,      // the print service stopped the job for another reason
};

// The printer as the print service sees it just before a job, so that the operator can be
// told of a queue that will hold or refuse the job before anything is sent.
struct PrinterState {
    bool stopped = false;      // the queue is paused: a job waits in it until it is started
    bool acceptingJobs = true; // false: the print service refuses every new job
    std::string message;       // the service's own words on the printer's state, if any
};

// The question to ask before printing on a printer in `state`; empty when the printer is
// ready. Both printouts ask it ("Print anyway?"), the answer Yes printing all the same.
std::string PrinterStateWarning(const std::string& printerName, const PrinterState& state);

class PrintJob {
public:
    virtual ~PrintJob() = default;

    // Empty when there is no printer to print on; errorText() then says why ("There is no
    // printer", "No default printer is set", "The print service does not answer").
    virtual std::string deviceName() const = 0;
    // The printer's state before the job; a PDF file is always ready.
    virtual PrinterState printerState() const { return {}; }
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
    // After a failed endDocument: the print service's own account of what became of the job
    // (it refused it, lost it or does not answer), naming the printer; empty when the
    // failure was not the print service's.
    virtual std::string serviceReport() const { return {}; }
    // After a failed endDocument: true when the print service said nothing to the document's
    // hand-over (it hangs, or has gone); the finished document is still at hand.
    virtual bool serviceSilent() const { return false; }
    // Writes that finished document into the PDF file `path`; the reason when it cannot.
    virtual std::string keepDocument(const std::string&) { return "the document is not at hand"; }
};

// What the print dialog asks and answers.
struct PrintRequest {
    bool selectionRange = false; // the operator chose "Selection"
    bool allowSelection = true;
    int copies = 1;
    std::string outputFile; // non-empty: print into this PDF file
    // The PDF file a print dialog proposes where it offers one, in the current directory;
    // empty: "velmora.pdf".
    std::string proposedFileName;
    // The printer and paper chosen in the dialog last, so that the next dialog opens with
    // them; empty and zero until the operator has chosen.
    std::string printerName;
    bool landscape = false;
    double paperWidthMm = 0, paperHeightMm = 0;
};
