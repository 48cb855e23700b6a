// The File commands of the main window: New, Open, Save and Save as, the unsaved-data
// question and the clearing of the data, with the window caption and the two document
// flags (dataNotSaved, noFileName).
//
// A data file is addressed by its bare name (documentName) in the current directory; the
// file dialogs make the chosen folder current and remember it in lastDirectory, where both
// dialogs open the next time. A text export is written where the operator chose it and
// leaves the name and the folder of the data alone, so a later Save still writes the data
// file where it belongs.
#include <algorithm>
#include <cstdint>

#include "app/command_ids.h"
#include "app/main_window.h"
#include "core/file_io.h"
#include "datafile/data_file.h"
#include "datafile/text_export.h"

namespace {

const FileFilter dataFileType{"Measurement data   (*.fia)", "*.fia"};
const FileFilter textFileType{"Text file data      (*.txt)", "*.txt"};
constexpr int dataFileEntry = 1;
constexpr int textFileEntry = 2;

// The free space a save asks for at the least, whatever the size of the run: 763 bytes for
// a data file, 1000 bytes plus one per point for a text export. The whole file must fit as
// well; the write itself still reports a disk that fills up meanwhile.
constexpr std::uint64_t dataFileReserve = 763;
constexpr std::uint64_t textFileReserve = 1000;

// The state field's text is kept across a save, at most this much of it.
constexpr std::size_t keptStateLength = 20;

constexpr int unsavedDataMessage = 3;
constexpr int fullDiskMessage = 4;

std::string CaptionFor(const std::string& name) {
    return std::string(MainWindow::title) + " - [" + name + "]";
}

} // namespace

bool MainWindow::ConfirmDiscard() {
    if (dataNotSaved == 0)
        return true;
    switch (ShowMessage(unsavedDataMessage)) {
    case IDYES:
        // A cancelled save dialog lets the caller go on: the operator chose not to keep the
        // data. A save that failed keeps the run, since going on would destroy its only copy.
        return SaveCurrentData() != SaveOutcome::Failed;
    case IDNO:
        return true;
    default:
        return false;
    }
}

void MainWindow::ClearData() {
    // The run ends before its collection is emptied: the sampling step appends to it.
    Stop();
    workingParameters.timeAxisLower.set("0");
    ParseTimeRange(workingParameters.timeAxisLower.str(), workingParameters.timeAxisUpper.str(),
                   timeAxis);
    points.clear();
    host_.setControlText(status::Time, "");
    host_.setControlText(status::Current, "");
    host_.setControlText(status::Points, "");
    dataNotSaved = 0;
    noFileName = 1;
    host_.setCaption(title);
}

void MainWindow::NewData() {
    if (!ConfirmDiscard())
        return;
    ClearData();
    Redraw();
}

void MainWindow::OpenData() {
    if (!ConfirmDiscard())
        return;
    // The previous data are gone from here on, whatever the dialog's outcome.
    ClearData();
    Redraw();

    FileDialogRequest request;
    request.filters = {dataFileType};
    request.filterIndex = dataFileEntry;
    request.initialDirectory = workingOptions.lastDirectory.str();
    request.confirmOverwrite = false;
    request.defaultExtension = "fia";
    if (const auto chosen = host_.openFileDialog(request)) {
        openFormatIndex = chosen->filterIndex;
        if (EnterChosenFolder(*chosen))
            LoadDataFile();
    }
    RememberDirectory(CurrentDirectory());
}

void MainWindow::LoadDataFile() {
    host_.setControlText(status::Activity, "  Loading");
    // The whole file is checked before anything of the window changes.
    DataFileLoad load = ::LoadDataFile(documentName.str());
    if (!load.ok()) {
        // The window stays as the clearing before the dialog left it.
        host_.setControlText(status::Activity, "");
        ReportFileProblem(load.error.message() + ".");
        return;
    }
    Stop();
    points = std::move(load.contents->points);
    workingParameters = load.contents->parameters;
    host_.setCaption(CaptionFor(documentName.str()));
    // The axes, the shift and the potential are the run's own from now on.
    DeriveAxes();
    host_.setControlText(status::Activity, "");
    host_.setControlText(status::Potential, workingParameters.potentialText.str());
    dataNotSaved = 0;
    noFileName = 0;
    LoadSampleListOfDocument();
    Redraw();
}

void MainWindow::SaveData() {
    SaveCurrentData();
}

MainWindow::SaveOutcome MainWindow::SaveCurrentData() {
    if (noFileName == 1)
        return SaveDataAsChosen();
    return WriteDataFile();
}

void MainWindow::SaveDataAs() {
    SaveDataAsChosen();
}

MainWindow::SaveOutcome MainWindow::SaveDataAsChosen() {
    FileDialogRequest request;
    request.filters = {dataFileType, textFileType};
    request.filterIndex = saveFormatIndex == textFileEntry ? textFileEntry : dataFileEntry;
    request.initialDirectory = workingOptions.lastDirectory.str();
    request.confirmOverwrite = true;
    request.defaultExtension = "fia";
    const auto chosen = host_.saveFileDialog(request);
    if (!chosen) {
        RememberDirectory(CurrentDirectory());
        return SaveOutcome::Cancelled;
    }
    saveFormatIndex = chosen->filterIndex;
    RememberDirectory(chosen->directory);
    if (chosen->filterIndex == textFileEntry)
        return ExportText(*chosen);

    const std::string previousDirectory = CurrentDirectory();
    const FixedText<80> previousName = documentName;
    if (!EnterChosenFolder(*chosen))
        return SaveOutcome::Failed;
    const SaveOutcome outcome = WriteDataFile();
    if (outcome != SaveOutcome::Saved) {
        // The data keep the name and folder they had, so that a later Save writes where the
        // caption says and never under a name whose save failed.
        documentName = previousName;
        if (!previousDirectory.empty())
            ChangeDirectory(previousDirectory);
    }
    return outcome;
}

MainWindow::SaveOutcome MainWindow::WriteDataFile() {
    const std::uint64_t size = datafile::FileSizeFor(points.pointCount());
    if (!RoomToWrite(".", std::max(dataFileReserve, size)))
        return SaveOutcome::Failed;
    const std::string kept = host_.controlText(status::Activity).substr(0, keptStateLength);
    host_.setControlText(status::Activity, "   Saving");
    // The working parameters of this moment travel with the points: a description edited
    // after the run is saved with it.
    const auto error = ::WriteDataFile(documentName.str(), points, workingParameters);
    host_.setControlText(status::Activity, kept);
    if (error) {
        // Nothing is marked as saved, and an earlier file of that name is still whole.
        ReportFileProblem(error->message() + ".");
        return SaveOutcome::Failed;
    }
    host_.setCaption(CaptionFor(documentName.str()));
    noFileName = 0;
    dataNotSaved = 0;
    // The data are saved whatever becomes of their sample list (a failure is reported).
    SaveSampleListOfDocument();
    Redraw();
    return SaveOutcome::Saved;
}

MainWindow::SaveOutcome MainWindow::ExportText(const FileDialogResult& chosen) {
    const std::string text = TextExportBytes(points, workingParameters, timeAxis, currentAxis);
    if (!RoomToWrite(chosen.directory,
                     std::max<std::uint64_t>(textFileReserve + points.pointCount(), text.size())))
        return SaveOutcome::Failed;
    const std::string kept = host_.controlText(status::Activity).substr(0, keptStateLength);
    host_.setControlText(status::Activity, "  Writting");
    const auto error = WriteTextExportBytes(chosen.path, text);
    host_.setControlText(status::Activity, kept);
    if (error) {
        ReportFileProblem(error->message() + ".");
        return SaveOutcome::Failed;
    }
    // Exported data still count as unsaved: flags and caption stay.
    Redraw();
    return SaveOutcome::Saved;
}

bool MainWindow::RoomToWrite(const std::string& directory, std::uint64_t bytes) {
    // Free space that cannot be found out counts as none.
    const auto free = FreeSpace(directory);
    if (free && *free >= bytes)
        return true;
    ShowMessage(fullDiskMessage);
    return false;
}

bool MainWindow::EnterChosenFolder(const FileDialogResult& chosen) {
    // A name cut to fit documentName would read or write another file.
    if (chosen.fileName.size() > documentName.capacity) {
        ReportFileProblem(FileError{chosen.fileName, "the name is longer than the 79 characters "
                                                     "a data file's name may have"}
                              .message() +
                          ".");
        return false;
    }
    if (const auto error = ChangeDirectory(chosen.directory)) {
        ReportFileProblem(error->path + ": cannot be made the current folder: " + error->reason +
                          ".");
        return false;
    }
    documentName.set(chosen.fileName);
    return true;
}

void MainWindow::RememberDirectory(const std::string& directory) {
    // lastDirectory holds 67 characters; a folder cut to fit would open the dialogs in
    // another folder, or in none. A longer one is not kept: the dialogs then open in the
    // current directory, the folder the last confirmed dialog made current.
    workingOptions.lastDirectory.set(
        directory.size() <= workingOptions.lastDirectory.capacity ? directory : "");
}
