// The run history hung on the program: each data file saved (with its sample list, settings
// and quantification), each result made after the file was saved, every printout and PDF,
// every calibration saved and every Config write goes to the history's writer, which records
// it on its own thread. A history that cannot be written is said once in a note that stops
// nothing; its writer tries again, and the files themselves are saved all the same.
#include "app/main_window.h"
#include "core/file_io.h"
#include "modules/instrument_selection.h"
#include "printing/printed.h"
#include "quantification/quantification_sidecar.h"
#include "quantification/quantification_text.h"

namespace {

// What identifies a quantification once recorded: its results and its settings.
std::string QuantificationText(const quantification::Quantification* q) {
    return q ? quantification::ResultsCsv(*q) + quantification::SettingsText(q->settings) : "";
}

} // namespace

void MainWindow::setHistory(history::Recorder* recorder) {
    if (!recorder && !history_)
        return;
    history_ = recorder;
    if (!recorder) {
        printing::SetPrintoutListener({});
        return;
    }
    printing::SetPrintoutListener([this](const printing::Printout& printout) {
        if (!history_)
            return;
        history_->Printed(printout.pdf, printout.target, printout.title,
                          document.noFileName() ? "" : document.documentName().str());
        SayHistoryProblem();
    });
}

void MainWindow::DataSaved() {
    quantification.DataSaved(); // the sidecars first: the history reads them with the file
    RecordRun("run saved");
}

void MainWindow::RecordRun(const std::string& action) {
    if (!history_)
        return;
    history::InstrumentInfo instrument;
    if (instrumentSelection_) {
        const InstrumentChoice& used = instrumentSelection_->inUse();
        const InstrumentDriver* driver = instrumentSelection_->drivers().Find(used.driver);
        instrument.instrument = driver ? driver->Describe().name : used.driver;
        instrument.port = used.port;
    }
    const std::string path = JoinPath(CurrentDirectory(), document.documentName().str());
    const quantification::Quantification* q = quantification.ResultOfThisRun();
    if (!history_->RunSaved(path, instrument, q, action).empty())
        recordedQuantification_ = path + "\n" + QuantificationText(q);
    SayHistoryProblem();
}

void MainWindow::RecordQuantification() {
    // Results of a run that is saved, and not yet recorded as they are now: the run again,
    // with them. A run still unsaved takes its results with it when it is saved.
    const quantification::Quantification* q = quantification.ResultOfThisRun();
    if (!history_ || !q || document.noFileName() || document.dataNotSaved())
        return;
    const std::string path = JoinPath(CurrentDirectory(), document.documentName().str());
    if (recordedQuantification_ != path + "\n" + QuantificationText(q))
        RecordRun("run quantified");
}

void MainWindow::CalibrationSaved(const std::string& path, const CalibrationTable& before,
                                  const CalibrationTable& after) {
    if (!history_)
        return;
    history_->CalibrationSaved(path, before, after);
    SayHistoryProblem();
}

void MainWindow::ConfigWritten(const std::string& path, const ConfigRecord& before,
                               const ConfigRecord& after) {
    if (!history_)
        return;
    history_->ConfigWritten(path, before, after);
    SayHistoryProblem();
}

void MainWindow::ShowHistory() {
    // A run opened from the history is opened as File > Open opens it.
    if (history_ &&
        history_->ShowWindow([this](const std::string& path) { fileCommands.OpenPath(path); }))
        return;
    host_.messageBox("The run history has no window here; velmora-tool history list shows it.",
                     title, MessageIcon::Information, MessageButtons::Ok);
}

std::string MainWindow::HistoryWaitingText() const {
    return history_ ? history::WaitingText(history_->Waiting()) : std::string();
}

void MainWindow::SayHistoryProblem() {
    if (!history_)
        return;
    if (const auto problem = history_->Problem())
        ShowNotice("The run history cannot be written: " + *problem +
                   ". It is tried again; the files themselves are saved.");
}
