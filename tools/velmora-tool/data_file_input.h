#pragma once
// A data file named on the command line, loaded as the program opens one, with the two axis
// ranges derived from its own axis texts: what every command that shows or prints a stored
// run needs first.
#include <optional>
#include <string>

#include "command.h"
#include "core/units.h"
#include "datafile/data_file.h"
#include "text.h"

namespace tool {

struct LoadedRun {
    DataFileContents contents;
    AxisRange timeAxis;
    AxisRange currentAxis;
};

// The run, or the exit status after one line on standard error naming the file and why.
inline std::optional<int> LoadRun(const std::string& file, std::optional<LoadedRun>& run) {
    DataFileLoad load = LoadDataFile(file);
    if (!load.ok())
        return InputError(load.error.message() + ".");
    const ParameterRecord& p = load.contents->parameters;
    const auto quoted = [](const std::string& text) { return "'" + Latin1ToUtf8(text) + "'"; };
    AxisRange time, current;
    if (!ParseTimeRange(p.timeAxisLower.str(), p.timeAxisUpper.str(), time))
        return InputError(file + ": the time axis texts " + quoted(p.timeAxisLower.str()) +
                          " and " + quoted(p.timeAxisUpper.str()) + " are not a valid range.");
    if (!ParseCurrentRange(p.currentAxisLower.str(), p.currentAxisUpper.str(), current))
        return InputError(file + ": the current axis texts " + quoted(p.currentAxisLower.str()) +
                          " and " + quoted(p.currentAxisUpper.str()) + " are not a valid range.");
    run.emplace(LoadedRun{std::move(*load.contents), time, current});
    return std::nullopt;
}

} // namespace tool
