#pragma once
// A data file named on the command line, loaded as the program opens one, with the two axis
// ranges derived from its own axis texts: what every command that shows or prints a stored
// run needs first.
#include <QString>
#include <optional>

#include "command.h"
#include "core/units.h"
#include "datafile/data_file.h"

namespace tool {

struct LoadedRun {
    DataFileContents contents;
    AxisRange timeAxis;
    AxisRange currentAxis;
};

// The run, or the exit status after one line on standard error naming the file and why.
inline std::optional<int> LoadRun(const QString& file, std::optional<LoadedRun>& run) {
    DataFileLoad load = LoadDataFile(file.toLocal8Bit().toStdString());
    if (!load.ok())
        return InputError(QString::fromLocal8Bit(load.error.message()) + ".");
    const ParameterRecord& p = load.contents->parameters;
    AxisRange time, current;
    if (!ParseTimeRange(p.timeAxisLower.str(), p.timeAxisUpper.str(), time))
        return InputError(file + ": the time axis texts '" +
                          QString::fromLatin1(p.timeAxisLower.str()) + "' and '" +
                          QString::fromLatin1(p.timeAxisUpper.str()) + "' are not a valid range.");
    if (!ParseCurrentRange(p.currentAxisLower.str(), p.currentAxisUpper.str(), current))
        return InputError(
            file + ": the current axis texts '" + QString::fromLatin1(p.currentAxisLower.str()) +
            "' and '" + QString::fromLatin1(p.currentAxisUpper.str()) + "' are not a valid range.");
    run.emplace(LoadedRun{std::move(*load.contents), time, current});
    return std::nullopt;
}

} // namespace tool
