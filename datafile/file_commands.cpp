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
#include <filesystem>

#include "core/file_io.h"
#include "datafile/data_file.h"
#include "datafile/file_commands.h"
#include "datafile/text_export.h"
#include "framework/command_ids.h"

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

std::string CaptionFor(const std::string& name) {
    return std::string(programTitle) + " - [" + name + "]";
}

} // namespace

namespace datafile {

bool FileCommands::ConfirmDiscard() {
    if (!d_.dataNotSaved())
        return true;
    switch (ShowMessage(host_, MessageCode::DataNotSaved)) {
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

void FileCommands::ClearData() {
    // The run ends before its collection is emptied: the sampling step appends to it.
    followUp_.Stop();
    s_.StartTimeAxisAtZero();
    d_.Clear();
    status_.ReadingsCleared();
    host_.setCaption(programTitle);
    followUp_.DataSavedOrCleared();
}

void FileCommands::RestoreRun(const ParameterRecord& parameters,
                              const std::vector<DataPoint>& points) {
    followUp_.Stop();
    d_.Restore(points);
    // The run's own axes, shift and potential, as when it was measured.
    s_.AdoptParameters(parameters);
    host_.setCaption(programTitle);
    status_.PotentialChanged();
    followUp_.Redraw();
}

void FileCommands::NewData() {
    if (!ConfirmDiscard())
        return;
    ClearData();
    followUp_.Redraw();
}

void FileCommands::OpenData() {
    if (!ConfirmDiscard())
        return;
    // The previous data are gone from here on, whatever the dialog's outcome.
    ClearData();
    followUp_.Redraw();

    FileDialogRequest request;
    request.filters = {dataFileType};
    request.filterIndex = dataFileEntry;
    request.initialDirectory = s_.options().lastDirectory.str();
    request.confirmOverwrite = false;
    request.defaultExtension = "fia";
    if (const auto chosen = host_.openFileDialog(request)) {
        d_.ChooseOpenFormat(chosen->filterIndex);
        if (EnterChosenFolder(*chosen))
            LoadDataFile();
    }
    RememberDirectory(CurrentDirectory());
}

void FileCommands::OpenPath(const std::string& path) {
    if (!ConfirmDiscard())
        return;
    ClearData();
    followUp_.Redraw();
    const std::filesystem::path file(path);
    if (EnterChosenFolder(
            {path, file.parent_path().string(), file.filename().string(), dataFileEntry}))
        LoadDataFile();
    RememberDirectory(CurrentDirectory());
}

void FileCommands::LoadDataFile() {
    status_.WorkBegins(StatusEvents::Work::Loading);
    // The whole file is checked before anything of the window changes.
    DataFileLoad load = ::LoadDataFile(d_.documentName().str());
    if (!load.ok()) {
        // The window stays as the clearing before the dialog left it.
        status_.WorkEnds();
        ReportProblem(host_, load.error.message() + ".");
        return;
    }
    followUp_.Stop();
    d_.Load(std::move(load.contents->points));
    // The axes, the shift and the potential are the run's own from now on.
    s_.AdoptParameters(load.contents->parameters);
    host_.setCaption(CaptionFor(d_.documentName().str()));
    status_.WorkEnds();
    status_.PotentialChanged();
    followUp_.DataOpened();
    followUp_.Redraw();
}

void FileCommands::SaveData() {
    SaveCurrentData();
}

FileCommands::SaveOutcome FileCommands::SaveCurrentData() {
    if (d_.noFileName())
        return SaveDataAsChosen();
    return WriteDataFile();
}

void FileCommands::SaveDataAs() {
    SaveDataAsChosen();
}

FileCommands::SaveOutcome FileCommands::SaveDataAsChosen() {
    FileDialogRequest request;
    request.filters = {dataFileType, textFileType};
    request.filterIndex = d_.saveFormatIndex() == textFileEntry ? textFileEntry : dataFileEntry;
    request.initialDirectory = s_.options().lastDirectory.str();
    request.confirmOverwrite = true;
    request.defaultExtension = "fia";
    const auto chosen = host_.saveFileDialog(request);
    if (!chosen) {
        RememberDirectory(CurrentDirectory());
        return SaveOutcome::Cancelled;
    }
    d_.ChooseSaveFormat(chosen->filterIndex);
    RememberDirectory(chosen->directory);
    if (chosen->filterIndex == textFileEntry)
        return ExportText(*chosen);
    return WriteInChosenFolder(*chosen);
}

bool FileCommands::SaveDataNamed(const std::string& directory, const std::string& fileName) {
    const std::filesystem::path path = std::filesystem::path(directory) / fileName;
    return WriteInChosenFolder({path.string(), directory, fileName, dataFileEntry}) ==
           SaveOutcome::Saved;
}

FileCommands::SaveOutcome FileCommands::WriteInChosenFolder(const FileDialogResult& chosen) {
    const std::string previousDirectory = CurrentDirectory();
    const FixedText<80> previousName = d_.documentName();
    if (!EnterChosenFolder(chosen))
        return SaveOutcome::Failed;
    const SaveOutcome outcome = WriteDataFile();
    if (outcome != SaveOutcome::Saved) {
        // The data keep the name and folder they had, so that a later Save writes where the
        // caption says and never under a name whose save failed.
        d_.Rename(previousName);
        if (!previousDirectory.empty())
            ChangeDirectory(previousDirectory);
    }
    return outcome;
}

FileCommands::SaveOutcome FileCommands::WriteDataFile() {
    const std::uint64_t size = datafile::FileSizeFor(d_.points().pointCount());
    if (!RoomToWrite(".", std::max(dataFileReserve, size)))
        return SaveOutcome::Failed;
    status_.WorkBegins(StatusEvents::Work::Saving);
    // The working parameters of this moment travel with the points: a description edited
    // after the run is saved with it.
    const auto error = d_.WriteDataFile(d_.documentName().str(), s_.parameters());
    status_.WorkEnds();
    if (error) {
        // Nothing is marked as saved, and an earlier file of that name is still whole.
        ReportProblem(host_, error->message() + ".");
        return SaveOutcome::Failed;
    }
    host_.setCaption(CaptionFor(d_.documentName().str()));
    d_.MarkSaved();
    // The data are saved whatever becomes of the files that go with them.
    followUp_.DataSaved();
    followUp_.DataSavedOrCleared();
    followUp_.Redraw();
    return SaveOutcome::Saved;
}

FileCommands::SaveOutcome FileCommands::ExportText(const FileDialogResult& chosen) {
    const std::string text =
        TextExportBytes(d_.points(), s_.parameters(), s_.timeAxis(), s_.currentAxis());
    if (!RoomToWrite(
            chosen.directory,
            std::max<std::uint64_t>(textFileReserve + d_.points().pointCount(), text.size())))
        return SaveOutcome::Failed;
    status_.WorkBegins(StatusEvents::Work::Writing);
    const auto error = WriteTextExportBytes(chosen.path, text);
    status_.WorkEnds();
    if (error) {
        ReportProblem(host_, error->message() + ".");
        return SaveOutcome::Failed;
    }
    // Exported data still count as unsaved: flags and caption stay.
    followUp_.Redraw();
    return SaveOutcome::Saved;
}

bool FileCommands::RoomToWrite(const std::string& directory, std::uint64_t bytes) {
    // Free space that cannot be found out counts as none.
    const auto free = FreeSpace(directory);
    if (free && *free >= bytes)
        return true;
    ShowMessage(host_, MessageCode::FullDisk);
    return false;
}

bool FileCommands::EnterChosenFolder(const FileDialogResult& chosen) {
    // A name cut to fit documentName would read or write another file.
    if (chosen.fileName.size() > FixedText<80>::capacity) {
        ReportProblem(host_, FileError{chosen.fileName, "the name is longer than the 79 characters "
                                                        "a data file's name may have"}
                                     .message() +
                                 ".");
        return false;
    }
    if (const auto error = ChangeDirectory(chosen.directory)) {
        ReportProblem(host_,
                      error->path + ": cannot be made the current folder: " + error->reason + ".");
        return false;
    }
    d_.Rename(chosen.fileName);
    return true;
}

void FileCommands::RememberDirectory(const std::string& directory) {
    s_.RememberDirectory(directory);
}

} // namespace datafile
