#pragma once
// The File menu's "Page set&up" and "&Print" (also the key F5 and the tool button "Print"),
// with the print dialog's settings kept from one print to the next.

#include <functional>

#include "datafile/document.h"
#include "framework/messages.h"
#include "framework/print_job.h"
#include "framework/status_events.h"
#include "framework/window_host.h"
#include "printing/graph_printout.h"
#include "settings/settings.h"

namespace printing {

class PrintCommands {
public:
    PrintCommands(WindowHost& host, Settings& settings, const Document& document, Redrawer& graph,
                  StatusEvents& status)
        : host_(host), s_(settings), d_(document), graph_(graph), status_(status) {}

    void PageSetup();
    void PrintGraph();

    // The print dialog's settings, kept from one print to the next. The dialog returns a
    // printer to draw on, offers no page numbers and no printing to a file; its selection
    // choice stays and means "the graph alone".
    PrintRequest printRequest;

private:
    WindowHost& host_;
    Settings& s_;
    const Document& d_;
    Redrawer& graph_;
    StatusEvents& status_;

public:
    // The graph's own options for the page ("Mark peaks", "Numbered grid"); the page as the
    // records describe it when unset.
    std::function<void(GraphPrintout&)> graphOptions;
    // Whether a run measures now: a failed print is then said in a note, never a modal box.
    std::function<bool()> measuring;
};

} // namespace printing
