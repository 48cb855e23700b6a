// The File menu's "Page set&up" and "&Print" (also the key F5 and the tool button "Print").
#include "app/command_ids.h"
#include "app/main_window.h"
#include "printing/graph_printout.h"
#include "printing/page_setup.h"

void MainWindow::PageSetup() {
    // The dialog works on the transfer block and writes it back only with OK; copying the
    // block back after Cancel therefore changes nothing. The page setup reaches
    // quentaro.ini only with "Config write".
    printing::PageSetupBlock transfer = printing::TakePageSetup(workingOptions);
    printing::PageSetupDialog dialog(transfer);
    host().runDialog(dialog);
    printing::PutPageSetup(workingOptions, transfer);
}

void MainWindow::PrintGraph() {
    // The dialog's choices (printer, its settings, the selection range) stay in
    // printRequest from one print to the next while the program runs.
    printRequest.proposedFileName = printing::ProposedPdfName(noFileName != 0, documentName.str());
    std::unique_ptr<PrintJob> job = host().printDialog(printRequest);
    if (!job)
        return;

    host().setWaitCursor(true);
    // What the field showed before ("Measuring" while a run goes on) comes back afterwards.
    const std::string activity = host().controlText(status::Activity);
    host().setControlText(status::Activity, "  Printing");
    // The area behind the closed dialog is painted again before the job takes its time.
    Redraw();

    printing::GraphPrintout printout;
    printout.points = points.points();
    printout.parameters = workingParameters;
    printout.timeAxis = timeAxis;
    printout.currentAxis = currentAxis;
    printout.pageSetup = workingOptions;
    printout.noFileName = noFileName != 0;
    printout.documentName = documentName.str();
    // One copy of one page, whatever number of copies the dialog was given.
    const bool printed = printing::PrintGraphJob(*job, printout, printRequest.selectionRange);
    const std::string failure = job->errorText();
    job.reset();

    host().setControlText(status::Activity, activity);
    host().setWaitCursor(false);
    // A printout that did not come out is said so, not passed over in silence.
    if (!printed)
        host().messageBox(failure.empty() ? "The graph could not be printed." : failure, title,
                          MessageIcon::Stop, MessageButtons::Ok);
}
