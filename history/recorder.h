#pragma once
// What the program tells its history, at the moment it happens: a data file saved (or its
// run quantified), a printout or PDF made, a calibration saved, a Config write. The program
// holds a Recorder when its history is on (program_history.h) and nothing otherwise; every
// call hands a record to the history's own thread and returns.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "calibration/calibration_table.h"
#include "quantification/quantify.h"
#include "settings/records.h"

namespace history {

struct InstrumentInfo {
    std::string instrument, port, firmware;
};

// What the status strip says of the records that wait for the laboratory's server
// (Recorder::Waiting): "" when none wait, "1 record waits for the server", "12 records wait
// for the server".
// Inline: the program's window, which shows it, does not link the history's library.
inline std::string WaitingText(std::int64_t waiting) {
    if (waiting <= 0)
        return {};
    return waiting == 1 ? "1 record waits for the server"
                        : std::to_string(waiting) + " records wait for the server";
}

class Recorder {
public:
    virtual ~Recorder() = default;

    // The data file at `path` was just written, its sidecars beside it; `quantified` is the
    // run's quantification when the operator made one. `action`: "run saved", or "run
    // quantified" for results made after the file was saved. Gives the record's key; empty
    // when the file could not be read back (said through Problem()).
    virtual std::string RunSaved(const std::string& path, const InstrumentInfo& instrument,
                                 const quantification::Quantification* quantified,
                                 const std::string& action) = 0;
    // A printout went to `target` (the printer's name, or the PDF file's path when `pdf`);
    // `runPath` is the data file printed, empty for unsaved data.
    virtual void Printed(bool pdf, const std::string& target, const std::string& title,
                         const std::string& runPath) = 0;
    virtual void CalibrationSaved(const std::string& path, const CalibrationTable& before,
                                  const CalibrationTable& after) = 0;
    virtual void ConfigWritten(const std::string& path, const ConfigRecord& before,
                               const ConfigRecord& after) = 0;

    // A failure not said yet ("velmora-history.sqlite: disk I/O error"), once.
    virtual std::optional<std::string> Problem() = 0;
    // The records that wait for the laboratory's server.
    virtual std::int64_t Waiting() const = 0;
    // Work > History: the window on the history, which opens a run's data file through
    // `openRun`; false where there is no window.
    virtual bool ShowWindow(std::function<void(const std::string&)> /*openRun*/) { return false; }
};

} // namespace history
