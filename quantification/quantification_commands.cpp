#include "quantification/quantification_commands.h"

#include <filesystem>

#include "analysis/report_dialog.h"
#include "core/csv.h"
#include "core/file_io.h"
#include "core/number_text.h"
#include "framework/messages.h"
#include "quantification/quantification_dialog.h"
#include "quantification/quantification_sidecar.h"

namespace quantification {

namespace {
// The settings a run is quantified with before the window has been opened on it: the
// operator's choices (detection, response, baseline, model, criteria) as they stand, without
// what belongs to another run (its excluded peaks, a confirmation, the peak settings its
// peaks were found with).
QuantifySettings ForAnotherRun(QuantifySettings s) {
    s.excludedPeaks.clear();
    s.assignmentConfirmed = false;
    s.peakWidth.reset();
    s.cutOffLevel.reset();
    s.method.reset();
    return s;
}
} // namespace

std::string QuantificationCommands::RunIdentity() const {
    const ParameterRecord& p = s_.parameters();
    return p.dateText.str() + " " + p.timeText.str() + " " +
           std::to_string(d_.points().pointCount());
}

QuantificationInputs QuantificationCommands::PrepareInputs() {
    const ParameterRecord& p = s_.parameters();
    const std::string run = RunIdentity();
    // Another run: its peak numbers are other peaks, and its peaks are found with the
    // working options of now.
    if (run != quantifiedRun_)
        quantifySettings = ForAnotherRun(quantifySettings);
    quantifiedRun_ = run;
    QuantifySettings& q = quantifySettings;
    if (!q.peakWidth)
        q.peakWidth = s_.options().peakWidth.value();
    if (!q.cutOffLevel)
        q.cutOffLevel = s_.options().cutOffLevel.value();
    if (!q.method)
        q.method = static_cast<std::uint16_t>(s_.options().peakHeightMethod.get());

    QuantificationInputs in;
    in.peaks.points = d_.points().points();
    in.peaks.currentShift = p.currentShift;
    in.peaks.timeRange = s_.timeAxis();
    in.peaks.currentRange = s_.currentAxis();
    in.peaks.peakWidth = Real6::of(*q.peakWidth);
    in.peaks.cutOffLevel = Real6::of(*q.cutOffLevel);
    in.peaks.method = *q.method;
    in.page.caption = analysis::ReportCaption(d_);
    in.page.parameters = p;
    in.page.options = s_.options();
    in.page.timeAxis = s_.timeAxis();
    in.page.currentAxis = s_.currentAxis();
    if (!d_.noFileName())
        in.dataFileName = d_.documentName().str();
    in.injections = injections;
    return in;
}

void QuantificationCommands::ShowQuantification() {
    const QuantificationInputs in = PrepareInputs();
    host_.setWaitCursor(true);
    QuantificationDialog dialog(in, sampleList, quantifySettings, host_, [this](DialogHost&) {
        if (!d_.noFileName())
            SaveSampleList();
        else
            WriteUnsaved();
    });
    dialog.measuring = measuring;
    host_.setWaitCursor(false);
    host_.runDialog(dialog);
    if (!dialog.listLoadedFrom().empty())
        listSource_ = dialog.listLoadedFrom();
    lastPage_ = in.page;
    KeepResult(dialog);
    if (!d_.noFileName())
        SaveSettings();
    else
        WriteUnsaved();
}

std::optional<FileError>
QuantificationCommands::QuantifyAndWriteResults(const std::string& resultsFile) {
    const QuantificationInputs in = PrepareInputs();
    // The window's own computation, on a window that is never shown.
    QuantificationDialog dialog(in, sampleList, quantifySettings, host_, {});
    dialog.Compute();
    lastPage_ = in.page;
    KeepResult(dialog);
    if (!d_.noFileName())
        SaveSettings();
    const std::string text = dialog.ResultsFileText();
    return WriteFileAtomically(resultsFile, text.data(), text.size());
}

std::string QuantificationCommands::PrintResultOfThisRun(printing::PrinterHost& printers,
                                                         const std::string& pdfFile) {
    const Quantification* result = ResultOfThisRun();
    if (!result)
        return "the run has not been quantified";
    QuantificationPage page = lastPage_;
    page.result = result;
    PrintRequest request;
    request.outputFile = pdfFile;
    return PrintQuantification(printers, page, request);
}

void QuantificationCommands::KeepResult(const QuantificationDialog& dialog) {
    // The result's injections point into the window's peaks, which go with the window.
    resultPeaks_ = dialog.peaks();
    result_ = dialog.result();
    for (InjectionResult& injection : result_->injections)
        if (injection.measured)
            injection.measured =
                &resultPeaks_[static_cast<std::size_t>(injection.measured - dialog.peaks().data())];
}

void QuantificationCommands::KeepUnsavedWith(const std::string& journalPath) {
    unsavedJournal_ = journalPath;
    injections.reset(); // the data's injections are not the new run's
    WriteUnsaved();
}

void QuantificationCommands::WriteUnsaved() {
    if (unsavedJournal_.empty())
        return;
    // Like the journal itself: a failure is said, the run goes on.
    const std::string list = SampleListFileName(unsavedJournal_);
    if (sampleList.rows.empty()) {
        std::error_code ignored; // none there is as good as removed
        std::filesystem::remove(list, ignored);
    } else if (const auto failed = quantification::SaveSampleList(list, sampleList)) {
        ReportProblem(host_, failed->message() + ".");
    }
    SaveInjectionsBeside(unsavedJournal_);
    // The choices made before the run count for it too: a run that comes back after a crash
    // is quantified as it would have been.
    const QuantifySettings kept =
        quantifiedRun_ == RunIdentity() ? quantifySettings : ForAnotherRun(quantifySettings);
    if (const auto failed = quantification::SaveSettings(SettingsFileName(unsavedJournal_), kept))
        ReportProblem(host_, failed->message() + ".");
}

void QuantificationCommands::RestoreUnsaved(const std::string& journalPath) {
    unsavedJournal_ = journalPath;
    SampleListLoad list = LoadSampleList(SampleListFileName(journalPath));
    sampleList = list.list ? std::move(*list.list) : SampleList{};
    SettingsLoad settings = LoadSettings(SettingsFileName(journalPath), defaults_);
    quantifySettings = settings.settings ? *settings.settings : defaults_;
    InjectionsLoad record = LoadInjections(InjectionsFileName(journalPath));
    injections = std::move(record.injections);
    for (const std::string* problem : {&list.error, &settings.error, &record.error})
        if (!problem->empty())
            ReportProblem(host_, *problem + " The run comes back without it.");
    listFile_.clear();
    listSource_.clear();
    quantifiedRun_ = settings.settings ? RunIdentity() : std::string();
}

void QuantificationCommands::ForgetUnsaved() {
    if (!unsavedJournal_.empty())
        RemoveUnsaved(unsavedJournal_);
    unsavedJournal_.clear();
}

void QuantificationCommands::RemoveUnsaved(const std::string& journalPath) {
    std::error_code ignored; // a leftover is harmless: the next run's journal has another name
    std::filesystem::remove(SampleListFileName(journalPath), ignored);
    std::filesystem::remove(SettingsFileName(journalPath), ignored);
    std::filesystem::remove(InjectionsFileName(journalPath), ignored);
}

void QuantificationCommands::DataOpened() {
    SampleListLoad load = LoadSampleList(SampleListFileName(d_.documentName().str()));
    // The list of another run does not stay with these data, even when theirs is unusable.
    sampleList = load.list ? std::move(*load.list) : SampleList{};
    listFile_ = load.list ? SampleListFileName(d_.documentName().str()) : std::string();
    listSource_ = listFile_;
    if (load.status == ReadStatus::Failed)
        ReportProblem(host_, load.error + " The data are loaded without a sample list.");
    InjectionsLoad record = LoadInjections(InjectionsFileName(d_.documentName().str()));
    injections = std::move(record.injections);
    if (record.status == ReadStatus::Failed)
        ReportProblem(host_, record.error + " The peaks go to the rows in time order.");
    // The settings the run was quantified with come back with it; without a sidecar (or
    // with one that cannot be used) the defaults, with the working options of now.
    SettingsLoad settings = LoadSettings(SettingsFileName(d_.documentName().str()), defaults_);
    quantifySettings = settings.settings ? *settings.settings : defaults_;
    if (settings.status == ReadStatus::Failed)
        ReportProblem(host_,
                      settings.error + " The data are quantified with the default settings.");
    quantifiedRun_ = RunIdentity();
}

void QuantificationCommands::UseProgramSettings(ProgramSettings* settings) {
    if (!settings)
        return;
    AcceptanceCriteria& c = defaults_.criteria;
    const std::pair<const char*, double*> keys[] = {
        {"quantification/min_r2", &c.minR2},
        {"quantification/back_calculation_percent", &c.backCalculationPercent},
        {"quantification/lowest_back_calculation_percent", &c.lowestBackCalculationPercent},
        {"quantification/max_rsd_percent", &c.maxRsdPercent},
        {"quantification/check_tolerance_percent", &defaults_.checkTolerancePercent}};
    for (const auto& [key, value] : keys) {
        const std::string text = settings->value(key);
        if (text.empty()) {
            settings->setValue(key, CsvNumber(*value));
            continue;
        }
        const auto read = ReadPointNumber(text);
        if (read && *read > 0)
            *value = *read;
        else
            ReportProblem(host_, std::string("velmora.ini: ") + key + " = '" + text +
                                     "' is not a number above zero; the default " +
                                     CsvNumber(*value) + " is used.");
    }
    quantifySettings.criteria = c;
    quantifySettings.checkTolerancePercent = defaults_.checkTolerancePercent;
}

bool QuantificationCommands::SaveSettings() {
    const std::string file = SettingsFileName(d_.documentName().str());
    if (const auto failed = quantification::SaveSettings(file, quantifySettings)) {
        ReportProblem(host_, failed->message() + ".");
        return false;
    }
    return true;
}

void QuantificationCommands::DataSaved() {
    SaveSampleList();
    // Saved under another name, the data keep their injections beside them.
    SaveInjectionsBeside(d_.documentName().str());
    // Settings only once the run has been quantified (or came with its own): a run saved
    // without ever opening the window keeps no sidecar it never used.
    if (quantifiedRun_ == RunIdentity())
        SaveSettings();
}

void QuantificationCommands::SaveInjectionsBeside(const std::string& dataFileName) {
    if (!injections)
        return;
    if (const auto failed = SaveInjections(InjectionsFileName(dataFileName), *injections))
        ReportProblem(host_, failed->message() + ".");
}

bool QuantificationCommands::SaveSampleList() {
    const std::string file = SampleListFileName(d_.documentName().str());
    if (sampleList.rows.empty()) {
        if (file != listFile_)
            return true;
        std::error_code error;
        std::filesystem::remove(file, error);
        if (error) {
            ReportProblem(host_, file + ": the emptied sample list cannot be removed: " +
                                     error.message() + ".");
            return false;
        }
        listFile_.clear();
        return true;
    }
    if (const auto failed = quantification::SaveSampleList(file, sampleList)) {
        ReportProblem(host_, failed->message() + ".");
        return false;
    }
    listFile_ = file;
    return true;
}

} // namespace quantification
