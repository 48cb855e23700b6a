/*
 * Turns what the program reports into run and file records on the caller's thread and queues them
 * with the writer. A saved run is read back from disk, and its key is remembered under the file's
 * normalized path, so a later printout of the same data file carries that key; a save must
 * therefore come before the printouts that refer to it. The mutex guards this map and the one
 * pending problem text, which is handed out before any problem of the writer's.
 */
#include "history/program_history.h"

#include <filesystem>
#include <nlohmann/json.hpp>

#include "core/file_io.h"
#include "history/changes.h"
#include "history/run_import.h"
#include "history/run_results.h"
#include "history/settings_file.h"

namespace history {

namespace {

WriterOptions OptionsFor(const std::string& workingFolder) {
    WriterOptions options;
    options.localPath = LocalHistoryPath(workingFolder);
    // A missing entry gives an empty server, which means the local store alone.
    options.server =
        IniValue(JoinPath(workingFolder, "velmora.ini"), "history/server").value_or("");
    return options;
}

} // namespace

// Works on the text of the path and resolves no symbolic links: with /work as the current folder,
// "data/../run1" becomes "/work/run1". Run keys are stored and looked up by this form, so both
// sides must pass through here.
std::string HistoryPath(const std::string& path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return (error ? std::filesystem::path(path) : absolute).lexically_normal().string();
}

ProgramHistory::ProgramHistory(const std::string& workingFolder)
    : ProgramHistory(OptionsFor(workingFolder)) {}

// The writer is built from options_, not from the parameter, which has been moved from by then;
// this relies on options_ being declared before writer_.
ProgramHistory::ProgramHistory(WriterOptions options)
    : options_(std::move(options)), writer_(options_) {}

std::string ProgramHistory::RunSaved(const std::string& path, const InstrumentInfo& instrument,
                                     const quantification::Quantification* quantified,
                                     const std::string& action) {
    const std::string full = HistoryPath(path);
    std::string error;
    std::optional<RunEntry> run = RunFromFile(full, error);
    if (!run) {
        std::lock_guard lock(mutex_);
        problem_ = "The run " + full + " is not in the history: " + error;
        return {};
    }
    // The time of the save is now; the file's own time may be a coarse file system's.
    run->savedAt = UtcNow();
    run->instrument = instrument.instrument;
    run->port = instrument.port;
    run->firmware = instrument.firmware;
    if (quantified)
        AddQuantification(*run, *quantified);
    const std::string key = writer_.Record(std::move(*run), action);
    std::lock_guard lock(mutex_);
    // A file saved again points to its newest run from here on.
    runOfPath_[full] = key;
    return key;
}

void ProgramHistory::File(const std::string& kind, const std::string& action,
                          const std::string& path, const std::string& runPath,
                          std::string details) {
    FileEntry file;
    file.kind = kind;
    file.path = path;
    file.details = std::move(details);
    // The run key stays empty for unsaved data and for a file whose run was not recorded by this
    // object, since the map starts empty with each one.
    if (!runPath.empty()) {
        std::lock_guard lock(mutex_);
        const auto found = runOfPath_.find(HistoryPath(runPath));
        if (found != runOfPath_.end())
            file.runId = found->second;
    }
    writer_.Record(std::move(file), action);
}

void ProgramHistory::Printed(bool pdf, const std::string& target, const std::string& title,
                             const std::string& runPath) {
    nlohmann::json details{{"title", title}};
    if (!pdf)
        details["printer"] = target;
    if (!runPath.empty())
        details["data"] = HistoryPath(runPath);
    // A title or path that is not valid UTF-8 would make a strict dump throw; the replace handler
    // substitutes the bad bytes. A printer's name is no path, so only a PDF's target is
    // normalized.
    File(pdf ? "pdf" : "printout", pdf ? "PDF written" : "printed",
         pdf ? HistoryPath(target) : target, runPath,
         details.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void ProgramHistory::CalibrationSaved(const std::string& path, const CalibrationTable& before,
                                      const CalibrationTable& after) {
    File("calibration", "calibration saved", HistoryPath(path), {},
         CalibrationDetails(before, after));
}

void ProgramHistory::ConfigWritten(const std::string& path, const ConfigRecord& before,
                                   const ConfigRecord& after) {
    File("config", "config written", HistoryPath(path), {}, ConfigDetails(before, after));
}

std::optional<std::string> ProgramHistory::Problem() {
    {
        // The inner block releases the lock before the writer is asked, and the exchange empties
        // the text so that it is said once.
        std::lock_guard lock(mutex_);
        if (!problem_.empty())
            return std::exchange(problem_, std::string());
    }
    return writer_.Problem();
}

} // namespace history
