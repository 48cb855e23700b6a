#pragma once
// The Quantification command (Work > Quantification, 206) and the sample list of the data:
// the list is kept beside the data file as NAME.samples.csv, read when the data are opened,
// written when they are saved and whenever it changes while the data have a name, so the
// list on disk always belongs to the data file beside it. The settings the run was
// quantified with go beside it too (NAME.quantification.json, quantification_sidecar.h):
// read at Open, written when the window closes and when the data are saved.

#include <functional>
#include <string>

#include "datafile/document.h"
#include "framework/program_settings.h"
#include "framework/window_host.h"
#include "printing/report_printer.h"
#include "quantification/injection_assignment.h"
#include "quantification/peak_labeller.h"
#include "quantification/quantification_dialog.h"
#include "quantification/quantify.h"
#include "quantification/sample_list.h"
#include "settings/settings.h"

namespace quantification {

class QuantificationCommands {
public:
    QuantificationCommands(WindowHost& host, const Settings& settings, const Document& document)
        : host_(host), s_(settings), d_(document) {}

    // Whether a run measures now (wired by the window): a print's trouble is then a note
    // beside the window, never a box that holds the run.
    std::function<bool()> measuring;

    // The window on the data on screen, with the report's peak settings.
    void ShowQuantification();
    // The data were read from documentName: its sample list comes with them (an empty list
    // when there is none; an unusable one is reported and not taken).
    void DataOpened();
    // The data were written to documentName: the list goes beside them when it has rows.
    // A list the operator emptied takes away the file it was read from or written to, so
    // that an old list never comes back with the data; any other file is left alone.
    void DataSaved();
    // The quantification the window made last, while the data on screen are still the run it
    // was made on; nullptr before, or for another run.
    const Quantification* ResultOfThisRun() const {
        return result_ && quantifiedRun_ == RunIdentity() ? &*result_ : nullptr;
    }

    // The window's work without the window, for a sequence that reports at its end: the run
    // on screen quantified as the window quantifies it when it opens (kept as its last
    // result, its settings kept beside the data), and the results written to `resultsFile`
    // as Save results writes them; the failure, naming the file and why, or none.
    std::optional<FileError> QuantifyAndWriteResults(const std::string& resultsFile);
    // The page of the last quantification of this run printed as the window's Print prints
    // it, or into the PDF file `pdfFile` when one is named; why it did not go out (the
    // printer has said so too), empty when it did.
    std::string PrintResultOfThisRun(printing::PrinterHost& printers, const std::string& pdfFile);
    // The file the sample list came from: the CSV "Load CSV..." read last, or the list kept
    // beside the data file opened; "" when it has none.
    const std::string& sampleListSource() const { return listSource_; }

    // The run's sample list, and how the window quantifies (for this session).
    SampleList sampleList;
    // The run's injections when it has them (NAME.injections.csv, read at Open and written
    // beside the data at every save; beside the journal while the run is unsaved): the
    // window then gives each row its own injection's peak. A new run starts without.
    std::optional<std::vector<Injection>> injections;
    QuantifySettings quantifySettings;
    // The live peak table's names and concentrations, from the two above, the list's stored
    // curve named beside the data file as the window names it.
    SampleListLabeller peakLabeller{sampleList, quantifySettings, &injections, [this] {
                                        return d_.noFileName() ? std::string()
                                                               : d_.documentName().str();
                                    }};

    // The acceptance criteria and the check standards' tolerance
    // (check_tolerance_percent) from velmora.ini (group "quantification"): a missing key is
    // written with its default, so the file shows what can be set; a value that is not a
    // number above zero is reported and the default used.
    void UseProgramSettings(ProgramSettings* settings);

    // The sample list and settings of a run that has no file yet go beside its run journal
    // (JOURNAL.samples.csv, JOURNAL.quantification.json), kept up to date while it is
    // unsaved, so that a crash loses them no more than the run: KeepUnsavedWith when the
    // journal starts, RestoreUnsaved when a journalled run comes back, ForgetUnsaved when
    // the data are saved or let go (and RemoveUnsaved for a journal discarded unopened).
    void KeepUnsavedWith(const std::string& journalPath);
    void RestoreUnsaved(const std::string& journalPath);
    void ForgetUnsaved();
    static void RemoveUnsaved(const std::string& journalPath);

private:
    void WriteUnsaved();
    bool SaveSampleList();
    void SaveInjectionsBeside(const std::string& dataFileName);
    bool SaveSettings();
    std::string RunIdentity() const;
    // The window's inputs for the data on screen, the settings made ready for this run.
    QuantificationInputs PrepareInputs();
    QuantificationPage lastPage_; // of result_, without it
    QuantifySettings defaults_;

    WindowHost& host_;
    const Settings& s_;
    const Document& d_;
    // The run the excluded peaks were chosen on (its date, time and size): another run's
    // peak numbers mean other peaks, so its exclusions go.
    std::string quantifiedRun_;
    std::optional<Quantification> result_; // of quantifiedRun_, pointing into resultPeaks_
    std::vector<MeasuredPeak> resultPeaks_;
    void KeepResult(const QuantificationDialog& dialog);
    // The sidecar this list was last read from or written to ("" when none).
    std::string listFile_;
    std::string listSource_; // sampleListSource
    // The run journal the unsaved run's list and settings are kept beside ("" when none).
    std::string unsavedJournal_;
};

} // namespace quantification
