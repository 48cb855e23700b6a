// The Quantification command (206) and the sample list beside the data file: the window is
// given the run, the report's peak settings and the program's sample list; every change of
// the list is written to NAME.samples.csv at once when the data have a name, so the list on
// disk always belongs to the data file beside it.
#include "analysis/report_dialog.h"
#include "app/main_window.h"
#include "quantification/quantification_dialog.h"

void MainWindow::ShowQuantification() {
    const std::string run = workingParameters.dateText.str() + " " +
                            workingParameters.timeText.str() + " " +
                            std::to_string(points.pointCount());
    if (run != quantifiedRun)
        quantifySettings.excludedPeaks.clear();
    quantifiedRun = run;
    quantification::QuantificationInputs in;
    in.peaks.points = points.points();
    in.peaks.currentShift = workingParameters.currentShift;
    in.peaks.timeRange = timeAxis;
    in.peaks.currentRange = currentAxis;
    in.peaks.peakWidth = workingOptions.peakWidth;
    in.peaks.cutOffLevel = workingOptions.cutOffLevel;
    in.peaks.method = static_cast<std::uint16_t>(workingOptions.peakHeightMethod.get());
    in.page.caption = analysis::ReportCaption(*this);
    in.page.parameters = workingParameters;
    in.page.options = workingOptions;
    in.page.timeAxis = timeAxis;
    in.page.currentAxis = currentAxis;
    if (noFileName == 0)
        in.dataFileName = documentName.str();
    host_.setWaitCursor(true);
    quantification::QuantificationDialog dialog(in, sampleList, quantifySettings, host_,
                                                [this](DialogHost&) {
                                                    if (noFileName == 0)
                                                        SaveSampleListOfDocument();
                                                });
    host_.setWaitCursor(false);
    host_.runDialog(dialog);
    Redraw();
}

void MainWindow::LoadSampleListOfDocument() {
    const std::string file = quantification::SampleListFileName(documentName.str());
    quantification::SampleListLoad load = quantification::LoadSampleList(file);
    // The list of another run does not stay with these data, even when theirs is unusable.
    sampleList = load.list ? std::move(*load.list) : quantification::SampleList{};
    quantifySettings.excludedPeaks.clear();
    if (load.status == ReadStatus::Failed)
        ReportFileProblem(load.error + " The data are loaded without a sample list.");
}

bool MainWindow::SaveSampleListOfDocument() {
    if (sampleList.rows.empty())
        return true;
    const std::string file = quantification::SampleListFileName(documentName.str());
    if (const auto failed = quantification::SaveSampleList(file, sampleList)) {
        ReportFileProblem(failed->message() + ".");
        return false;
    }
    return true;
}
