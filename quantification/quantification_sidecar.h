#pragma once
// The quantification's settings kept with the run, so that the data file and its sidecars
// give the same results again, in the window after Open and in velmora-tool quantify:
// run1.fia -> run1.quantification.json (beside run1.samples.csv, which keeps the rows and
// their exclusions).
//
//   {
//     "detection": "baseline",          "baseline" or "report"
//     "peak_width": 10,                 seconds
//     "cut_off": 10,                    percent, the report's detection
//     "height_method": "maximum",       or "calculated", the report's detection
//     "response": "height",             or "area"
//     "above_baseline": true,
//     "model": "linear",                "origin", "quadratic"
//     "excluded_peaks": [2, 7],         numbered from 1, as the tables show them
//     "assignment_confirmed": false,
//     "criteria": {"min_r2": 0.995, "back_calculation_percent": 15,
//                  "lowest_back_calculation_percent": 20, "max_rsd_percent": 15}
//   }
//
// Every key is optional when read (a missing one keeps its default); a key of the wrong kind
// or an unknown word is refused with its name. Written whole or not at all.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/file_io.h"
#include "quantification/quantify.h"

namespace quantification {

// "run1.fia" -> "run1.quantification.json".
std::string SettingsFileName(const std::string& dataFileName);

std::string SettingsText(const QuantifySettings& settings);
// The settings of a sidecar's text over `defaults`, or nullopt with the reason.
std::optional<QuantifySettings> ParseSettings(std::string_view text,
                                              const QuantifySettings& defaults, std::string& error);

struct SettingsLoad {
    ReadStatus status = ReadStatus::Failed;
    std::optional<QuantifySettings> settings;
    std::string error; // names the file
};
SettingsLoad LoadSettings(const std::string& path, const QuantifySettings& defaults);
std::optional<FileError> SaveSettings(const std::string& path, const QuantifySettings& settings);

// Every setting as a column of the results CSV: its heading (with its unit) and its value,
// the same on every row, so that any CSV reader takes them with the results and no reader
// meets a line that is not a row. Excluded peaks are numbered from 1, separated by spaces.
struct SettingColumn {
    std::string heading;
    std::string value;
};
std::vector<SettingColumn> SettingColumns(const QuantifySettings& settings);

// Every setting as one line for the printout and the figures ("Detection: ...; width 10 s;
// ...").
std::string SettingsLine(const QuantifySettings& settings);

} // namespace quantification
