// The File menu's "Page set&up" and "&Print" (also the key F5 and the tool button "Print").
#include "printing/print_commands.h"
#include "framework/command_ids.h"
#include "printing/graph_printout.h"
#include "printing/page_setup.h"
#include "printing/printed.h"

namespace printing {

void PrintCommands::PageSetup() {
    // The dialog works on the transfer block and writes it back only with OK; copying the
    // block back after Cancel therefore changes nothing. The page setup reaches
    // quentaro.ini only with "Config write".
    PageSetupBlock transfer = TakePageSetup(s_.options());
    PageSetupDialog dialog(transfer);
    host_.runDialog(dialog);
    OptionsRecord changed = s_.options();
    PutPageSetup(changed, transfer);
    s_.AdoptOptions(changed);
}

void PrintCommands::PrintGraph() {
    // The dialog's choices (printer, its settings, the selection range) stay in
    // printRequest from one print to the next while the program runs.
    printRequest.proposedFileName =
        printing::ProposedPdfName(d_.noFileName(), d_.documentName().str());
    std::unique_ptr<PrintJob> job = host_.printDialog(printRequest);
    if (!job)
        return;

    host_.setWaitCursor(true);
    // What the activity field showed before ("Measuring" while a run goes on) comes back
    // afterwards.
    status_.WorkBegins(StatusEvents::Work::Printing);
    // The area behind the closed dialog is painted again before the job takes its time.
    graph_.Redraw();

    GraphPrintout printout;
    printout.points = d_.points().points();
    printout.parameters = s_.parameters();
    printout.timeAxis = s_.timeAxis();
    printout.currentAxis = s_.currentAxis();
    printout.pageSetup = s_.options();
    printout.noFileName = d_.noFileName();
    printout.documentName = d_.documentName().str();
    if (graphOptions)
        graphOptions(printout);
    // One page; the copies set in the dialog are the print service's to make (a PDF file
    // holds the page once).
    const bool printed = PrintGraphJob(*job, printout, printRequest.selectionRange);
    const std::string failure = job->errorText();
    const std::string device = job->deviceName();
    job.reset();
    if (printed) {
        const std::string& file = printRequest.outputFile;
        SayPrinted({!file.empty() || device.empty(), !file.empty() ? file : device,
                    printout.documentName});
    }

    status_.WorkEnds();
    host_.setWaitCursor(false);
    // A printout that did not come out is said so, not passed over in silence; a print
    // service that does not answer as the spooler's failure. While a run measures it is a
    // note that stops nothing.
    if (printed)
        return;
    std::string text = failure.empty() ? "The graph could not be printed." : failure;
    if (failure == printServiceSilent)
        text = "General Printer Error\n\n" + failure + ": the graph was not printed.";
    if (measuring && measuring())
        host_.showNote(text, programTitle, MessageIcon::Stop);
    else
        host_.messageBox(text, programTitle, MessageIcon::Stop, MessageButtons::Ok);
}

} // namespace printing
