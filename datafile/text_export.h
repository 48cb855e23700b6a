#pragma once
// The text export (*.txt): the run as plain text for spreadsheets. Eighteen header lines
// with the description and settings of the run and a two-line column head, then one line per
// DataPoint: time and current (with the current shift added) in the units of the graph's
// axes, tab-separated, right-aligned in at least 7 and 9 characters. Every line ends with
// CR LF; texts are written as the bytes the ParameterRecord holds. Write-only: the program
// never reads such a file back.

#include <optional>
#include <string>

#include "core/file_io.h"
#include "core/units.h"
#include "datafile/point_collection.h"
#include "settings/records.h"

// The whole file. The ranges give unitFactor, decimals and unitText of each axis.
std::string TextExportBytes(const PointCollection& points, const ParameterRecord& parameters,
                            const AxisRange& timeRange, const AxisRange& currentRange);

// Writes it to `path` through a temporary file renamed over the target when complete; gives
// the reason on failure, and an earlier file at `path` is then left whole.
std::optional<FileError> WriteTextExport(const std::string& path, const PointCollection& points,
                                         const ParameterRecord& parameters,
                                         const AxisRange& timeRange, const AxisRange& currentRange);

// The same for bytes already made by TextExportBytes (the main window measures them against
// the free space first).
std::optional<FileError> WriteTextExportBytes(const std::string& path, const std::string& bytes);
