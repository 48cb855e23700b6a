/*
 * Opens the quantification window on the current data and keeps the sample list in step with its
 * file. Opening data replaces the list and remembers its file in listFile_; saving the data, or
 * changing the list in the window, goes through SaveSampleList, which writes the file or removes
 * it.
 */
#include "quantification/quantification_commands.h"

#include <filesystem>

#include "analysis/report_dialog.h"
#include "framework/messages.h"
#include "quantification/quantification_dialog.h"

namespace quantification {

void QuantificationCommands::ShowQuantification() {
    const ParameterRecord& p = s_.workingParameters;
    const std::string run =
        p.dateText.str() + " " + p.timeText.str() + " " + std::to_string(d_.points.pointCount());
    // Exclusions are peak numbers, so they survive reopening the window on the same run but are
    // cleared once date, time or point count differ.
    if (run != quantifiedRun_)
        quantifySettings.excludedPeaks.clear();
    quantifiedRun_ = run;

    QuantificationInputs in;
    in.peaks.points = d_.points.points();
    in.peaks.currentShift = p.currentShift;
    in.peaks.timeRange = s_.timeAxis;
    in.peaks.currentRange = s_.currentAxis;
    in.peaks.peakWidth = s_.workingOptions.peakWidth;
    in.peaks.cutOffLevel = s_.workingOptions.cutOffLevel;
    in.peaks.method = static_cast<std::uint16_t>(s_.workingOptions.peakHeightMethod.get());
    in.page.caption = analysis::ReportCaption(d_);
    in.page.parameters = p;
    in.page.options = s_.workingOptions;
    in.page.timeAxis = s_.timeAxis;
    in.page.currentAxis = s_.currentAxis;
    if (!d_.noFileName)
        in.dataFileName = d_.documentName.str();
    // The dialog's constructor already measures all the peaks, so the wait cursor covers its
    // construction.
    host_.setWaitCursor(true);
    QuantificationDialog dialog(in, sampleList, quantifySettings, host_, [this](DialogHost&) {
        // Data without a name have no place for a list file; the list then stays in memory until
        // the data are saved.
        if (!d_.noFileName)
            SaveSampleList();
    });
    host_.setWaitCursor(false);
    host_.runDialog(dialog);
}

void QuantificationCommands::DataOpened() {
    SampleListLoad load = LoadSampleList(SampleListFileName(d_.documentName.str()));
    // The list of another run does not stay with these data, even when theirs is unusable.
    sampleList = load.list ? std::move(*load.list) : SampleList{};
    // Moving the list out leaves the optional engaged, so this test still tells whether a list was
    // loaded.
    listFile_ = load.list ? SampleListFileName(d_.documentName.str()) : std::string();
    quantifySettings.excludedPeaks.clear();
    if (load.status == ReadStatus::Failed)
        ReportProblem(host_, load.error + " The data are loaded without a sample list.");
}

void QuantificationCommands::DataSaved() {
    SaveSampleList();
}

bool QuantificationCommands::SaveSampleList() {
    const std::string file = SampleListFileName(d_.documentName.str());
    if (sampleList.rows.empty()) {
        // An empty list removes only the file it is tied to. After saving under a new name, a list
        // file already beside that name is left alone.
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
    // Recorded only after a successful write, so a failed one never ties the list to a file it did
    // not reach.
    listFile_ = file;
    return true;
}

} // namespace quantification
