#pragma once
// The File commands: New, Open, Save and Save as, the unsaved-data question and the clearing
// of the data, with the window caption and the two document flags.

#include <cstdint>
#include <string>

#include "datafile/document.h"
#include "framework/messages.h"
#include "framework/status_events.h"
#include "framework/window_host.h"
#include "settings/settings.h"

namespace datafile {

// What the File commands need of the rest of the window: the run ends before its data are
// replaced, and the graph shows the new data. The files kept beside a data file (its sample
// list) follow it: read when the data are opened from it, written when they are saved to it.
class DocumentFollowUp : public Redrawer {
public:
    virtual void Stop() = 0;
    virtual void DataOpened() = 0; // documentName names the file just read
    virtual void DataSaved() = 0;  // documentName names the file just written
    // The data are saved, or cleared after the unsaved-data question: whatever kept them
    // safe until then (the run journal) may let them go.
    virtual void DataSavedOrCleared() {}

protected:
    ~DocumentFollowUp() = default;
};

class FileCommands {
public:
    FileCommands(WindowHost& host, Document& document, Settings& settings,
                 DocumentFollowUp& followUp, StatusEvents& status)
        : host_(host), d_(document), s_(settings), followUp_(followUp), status_(status) {}

    void NewData();
    void OpenData();
    // The data file at `path` opened as OpenData opens the one chosen in its dialog (the
    // unsaved-data question first).
    void OpenPath(const std::string& path);
    void SaveData();
    void SaveDataAs();
    // The data saved as Save as saves them into `directory` under `fileName` (a plain name
    // the caller has checked), without a dialog: the data file, every file that goes with
    // it, the caption and the flags. A failure is said (the file and why) and leaves the
    // data unsaved with the name and folder they had; true once saved.
    bool SaveDataNamed(const std::string& directory, const std::string& fileName);
    // The unsaved-data question. Yes/No: true, Cancel: false.
    bool ConfirmDiscard();
    void ClearData();
    // A run the journal kept after the program ended: its points and parameters become the
    // window's data, unsaved and without a name, as they were when the program ended.
    void RestoreRun(const ParameterRecord& parameters, const std::vector<DataPoint>& points);

private:
    // A save ends one of three ways, and the unsaved-data question must tell a cancelled
    // dialog (go on) from a failed write (keep the run).
    enum class SaveOutcome { Saved, Cancelled, Failed };
    SaveOutcome SaveCurrentData();  // SaveData, with how it ended
    SaveOutcome SaveDataAsChosen(); // SaveDataAs, with how it ended
    SaveOutcome WriteDataFile();    // the data to documentName in the current directory
    // Into the chosen folder under the chosen name; a failure keeps the old name and folder.
    SaveOutcome WriteInChosenFolder(const FileDialogResult& chosen);
    SaveOutcome ExportText(const FileDialogResult& chosen);
    void LoadDataFile(); // the file documentName of the current directory
    bool RoomToWrite(const std::string& directory, std::uint64_t bytes);
    bool EnterChosenFolder(const FileDialogResult& chosen);
    void RememberDirectory(const std::string& directory);

    WindowHost& host_;
    Document& d_;
    Settings& s_;
    DocumentFollowUp& followUp_;
    StatusEvents& status_;
};

} // namespace datafile
