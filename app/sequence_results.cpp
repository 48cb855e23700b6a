// A sequence's results without a click: once its run has ended by itself (or its valve failed
// after some rows were injected), the run is saved under the name the dialog's pattern gives,
// quantified as the Quantification window quantifies it, its results written beside it and
// its quantification page printed or written as PDF. Each step that fails is said, naming
// the file and why, and the steps that need it are not done; what was done stays, and a run
// that could not be saved stays unsaved with its journal.
#include "app/main_window.h"
#include "core/file_io.h"
#include "printing/report_printer.h"
#include "quantification/quantification_dialog.h"
#include "sequence/run_name.h"

namespace {

constexpr const char* caption = "Sequence";
constexpr const char* keptUnsaved =
    " The run's points are kept unsaved: save them with File > Save as.";

} // namespace

void MainWindow::ReportAtEnd() {
    if (!sequenceResults_.enabled)
        return;
    const auto say = [this](const std::string& text) {
        host_.messageBox(text, caption, MessageIcon::Stop, MessageButtons::Ok);
    };
    const ParameterRecord& run = settings.parameters();
    const std::string base = sequence::ExpandNamePattern(
        sequenceResults_.namePattern, sequence::PartsOf(run.dateText.str(), run.timeText.str(),
                                                        quantification.sampleListSource()));
    // Checked again: the list's name is only known now.
    if (const auto problem = sequence::UnsafeNameProblem(base)) {
        say("The run was not saved: " + *problem + keptUnsaved);
        return;
    }
    // Where File > Save puts a new file: the folder its dialog opens in.
    std::string folder = settings.options().lastDirectory.str();
    if (folder.empty())
        folder = CurrentDirectory();
    const auto name = sequence::FreeRunName(folder, base);
    if (!name) {
        say("The run was not saved: " + JoinPath(folder, base) +
            ".fia and the names up to \"-99\" are taken." + keptUnsaved);
        return;
    }
    // The program's own save: the data file, then every file that goes with it; its failure
    // is said by the save, naming the file and why.
    if (!fileCommands.SaveDataNamed(folder, *name + ".fia")) {
        say("The run was not saved as " + JoinPath(folder, *name + ".fia") +
            ", so it was neither quantified nor reported." + keptUnsaved);
        return;
    }
    // The data file is in the current folder now; the messages name the files in full.
    const std::string data = document.documentName().str();
    const std::string results = quantification::ResultsFileName(data);
    const auto inFull = [](const std::string& file) { return JoinPath(CurrentDirectory(), file); };
    status.WorkBegins(StatusEvents::Work::Writing);
    const auto failed = quantification.QuantifyAndWriteResults(results);
    status.WorkEnds();
    RecordQuantification();
    graph.Redraw();
    peakTable.Refresh();
    if (failed) {
        say("The run was saved as " + inFull(data) +
            " and quantified, but its results were not written to " + inFull(results) + ": " +
            failed->reason + ". The quantification page was not printed.");
        return;
    }
    const std::string pdf = sequenceResults_.pdf
                                ? data.substr(0, data.find_last_of('.')) + ".quantification.pdf"
                                : std::string();
    // The printer's own messages (a failure, where the page went without a printer) are said
    // as the window's Print says them.
    printing::WindowPrinterHost printers(host_, [this] { return Measuring(); });
    status.WorkBegins(StatusEvents::Work::Printing);
    const std::string notPrinted = quantification.PrintResultOfThisRun(printers, pdf);
    status.WorkEnds();
    if (!notPrinted.empty())
        say("The run was saved as " + inFull(data) + " and its results written to " +
            inFull(results) + ", but its quantification page " +
            (pdf.empty() ? "was not printed: " : "was not written to " + inFull(pdf) + ": ") +
            notPrinted + (notPrinted.ends_with('.') ? "" : "."));
}
